#pragma once
// A field of an open query: typed reading of the current record, and writing while the query is
// in edit mode with cached updates (the value stays in the local result and never reaches the
// database). Fields belong to the query and live until it closes. Reading a Null gives the empty
// text, 0 or the date 0; reading text that is not a number as a number throws the platform's
// conversion error; writing outside edit mode throws EDatabaseError.

#include "db/fieldtype.h"
#include "db/variant.h"

#include "keldo_db_export.h"

#include <QByteArray>
#include <QString>

namespace keldo::db {

class TQuery;
class Column;

class KELDO_DB_EXPORT TField
{
public:
    TField(TQuery& query, int index, const Column& column);

    const QString& FieldName() const { return m_name; }
    // DisplayLabel when set, otherwise the field name.
    QString DisplayName() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    const QString& DisplayLabel() const { return m_displayLabel; }
    void SetDisplayLabel(const QString& label) { m_displayLabel = label; }
    // FormatFloat / FormatDateTime format used by DisplayText; empty: AsString.
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format) { m_displayFormat = format; }
    TFieldType DataType() const { return m_type; }
    int Index() const { return m_index; }

    bool IsNull() const;
    Variant Value() const;
    QString AsString() const;
    double AsFloat() const;
    // A floating-point value is rounded half to even, as the platform's Round.
    qint64 AsInteger() const;
    TDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    QString DisplayText() const;
    // The same text written over `out`, reusing its storage: a report prints every cell of a
    // large result without allocating for numbers, dates and texts.
    void DisplayTextTo(QString& out) const;

    void Value(const Variant& value);
    void AsString(const QString& value) { Value(Variant(value)); }
    void AsFloat(double value) { Value(Variant(value)); }
    void AsInteger(qint64 value) { Value(Variant(value)); }
    void AsDateTime(TDateTime value) { Value(Variant::fromDateTime(value)); }
    void Clear() { Value(Variant()); }

private:
    Variant coerce(const Variant& value) const;

    TQuery& m_query;
    int m_index;
    const Column& m_column;
    QString m_name;
    TFieldType m_type;
    QString m_displayLabel;
    QString m_displayFormat;
};

} // namespace keldo::db
