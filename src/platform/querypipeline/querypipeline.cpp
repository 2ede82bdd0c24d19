/*
 * Adapts a TQuery to the engine's RowCursor. Navigation calls go straight to the query, and every
 * read checks onRow first, so a closed or empty query yields null values, Null kinds and empty
 * texts without touching Fields. value and kind map DataType identically (integer, float, date or
 * date-time, otherwise text), so the two must change together. QueryPipeline gives its base a
 * QueryCursor over the same query it keeps.
 */
#include "querypipeline/querypipeline.h"

#include "db/tfield.h"
#include "db/tquery.h"

namespace keldo::querypipeline {

using reporting::CellValue;
using reporting::Pipeline;

using namespace keldo::db;

bool QueryCursor::isOpen() const
{
    return m_query.Active();
}

void QueryCursor::open()
{
    m_query.Open();
}

void QueryCursor::close()
{
    m_query.Close();
}

void QueryCursor::first()
{
    m_query.First();
}

void QueryCursor::next()
{
    m_query.Next();
}

bool QueryCursor::eof() const
{
    // A closed query counts as ended, so a loop over an unopened pipeline stops at once.
    return !m_query.Active() || m_query.Eof();
}

bool QueryCursor::onRow() const
{
    return m_query.Active() && !m_query.IsEmpty();
}

int QueryCursor::fieldIndex(const QString& name) const
{
    // Returns -1 both for a closed query and for an unknown name.
    if (!m_query.Active())
        return -1;
    TField* field = m_query.FindField(name);
    return field ? field->Index() : -1;
}

CellValue QueryCursor::value(int index) const
{
    if (!onRow())
        return {};
    const TField& field = m_query.Fields(index);
    if (field.IsNull())
        return {};
    switch (field.DataType()) {
    case ftInteger:
        return CellValue::fromInteger(field.AsInteger());
    case ftFloat:
        return CellValue::fromFloat(field.AsFloat());
    case ftDate:
    case ftDateTime:
        return CellValue::fromDateTime(field.AsDateTime());
    // Any other type, strings included, is read through AsString.
    default:
        return CellValue::fromText(field.AsString());
    }
}

QString QueryCursor::displayText(int index) const
{
    return onRow() ? m_query.Fields(index).DisplayText() : QString();
}

void QueryCursor::displayTextTo(int index, QString& out) const
{
    if (onRow())
        m_query.Fields(index).DisplayTextTo(out);
    else
        out.resize(0);
}

CellValue::Kind QueryCursor::kind(int index) const
{
    if (!onRow())
        return CellValue::Kind::Null;
    const TField& field = m_query.Fields(index);
    if (field.IsNull())
        return CellValue::Kind::Null;
    switch (field.DataType()) {
    case ftInteger:
        return CellValue::Kind::Integer;
    case ftFloat:
        return CellValue::Kind::Float;
    case ftDate:
    case ftDateTime:
        return CellValue::Kind::DateTime;
    default:
        return CellValue::Kind::Text;
    }
}

QueryPipeline::QueryPipeline(TQuery& query, const QString& name) : Pipeline(name), m_query(query)
{
    // The cursor refers to the same query held in m_query, so both must see the same object.
    setCursor(std::make_unique<QueryCursor>(query));
}

} // namespace keldo::querypipeline
