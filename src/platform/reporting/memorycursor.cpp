/*
 * Serves rows held in vectors through the row cursor interface. Nothing is read until open() is
 * called, and eof() stays true while the cursor is closed.
 */
#include "reporting/memorycursor.h"

#include "reporting/reporterror.h"

namespace keldo::reporting {

MemoryCursor::MemoryCursor(QStringList fields) : m_fields(std::move(fields)) {}

void MemoryCursor::appendRow(std::vector<CellValue> row)
{
    // The width check here lets value() index any stored row with any valid field index.
    if (int(row.size()) != m_fields.size())
        throw ReportError(QStringLiteral("Row with %1 values for %2 fields")
                              .arg(row.size())
                              .arg(m_fields.size()));
    m_rows.push_back(std::move(row));
}

void MemoryCursor::clearRows()
{
    m_rows.clear();
    m_row = 0;
}

void MemoryCursor::open()
{
    m_open = true;
    m_row = 0;
    ++m_openCount;
}

void MemoryCursor::close()
{
    m_open = false;
}

void MemoryCursor::next()
{
    // next() stops one past the last row, which eof() reports.
    if (m_row < int(m_rows.size()))
        ++m_row;
}

int MemoryCursor::fieldIndex(const QString& name) const
{
    // Field names match without regard to case, and the first match wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

CellValue MemoryCursor::value(int index) const
{
    // Reading at eof or with an out-of-range index gives a null value.
    if (eof() || index < 0 || index >= m_fields.size())
        return {};
    return m_rows[size_t(m_row)][size_t(index)];
}

QString MemoryCursor::displayText(int index) const
{
    return displayTextOf(value(index));
}

bool MemoryCursor::locate(const QString& field, const QString& text)
{
    const int index = fieldIndex(field);
    // The search leaves m_row on the match, or one past the last row so that eof() is true.
    for (m_row = 0; m_row < int(m_rows.size()); ++m_row)
        if (index >= 0 && displayTextOf(m_rows[size_t(m_row)][size_t(index)]) == text)
            return true;
    return false;
}

} // namespace keldo::reporting
