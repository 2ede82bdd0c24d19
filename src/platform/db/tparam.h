#pragma once
// A named query parameter. Its value is set through the typed setters (AsString("x"),
// AsFloat(1.5), ...) and read back through the getters of the same names. A parameter that was
// never given a value is refused when the query runs ("No value for parameter 'NAME'");
// Clear() gives it the value Null, which binds as SQL NULL.

#include "db/fieldtype.h"
#include "db/variant.h"

#include "keldo_db_export.h"

#include <QString>

namespace keldo::db {

class KELDO_DB_EXPORT TParam
{
public:
    explicit TParam(QString name) : m_name(std::move(name)) {}

    const QString& Name() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    // True once a value (Null included) was assigned.
    bool Bound() const { return m_bound; }
    bool IsNull() const { return m_value.isNull(); }

    void AsString(const QString& value) { assign(Variant(value), ftString); }
    void AsInteger(qint64 value) { assign(Variant(value), ftInteger); }
    void AsFloat(double value) { assign(Variant(value), ftFloat); }
    void AsDateTime(TDateTime value) { assign(Variant::fromDateTime(value), ftDateTime); }
    void AsDate(TDateTime value) { assign(Variant::fromDateTime(value), ftDate); }
    void AsBlob(const QByteArray& value) { assign(Variant(value), ftBlob); }
    void Value(const Variant& value);
    void Clear() { assign(Variant(), m_dataType); }

    QString AsString() const { return m_value.toString(); }
    qint64 AsInteger() const { return m_value.isNull() ? 0 : m_value.toInteger(); }
    double AsFloat() const { return m_value.isNull() ? 0 : m_value.toDouble(); }
    TDateTime AsDateTime() const { return m_value.isNull() ? 0 : m_value.toDateTime(); }
    const Variant& Value() const { return m_value; }

private:
    void assign(const Variant& value, TFieldType type)
    {
        m_value = value;
        m_dataType = type;
        m_bound = true;
    }

    QString m_name;
    Variant m_value;
    TFieldType m_dataType = ftUnknown;
    bool m_bound = false;
};

} // namespace keldo::db
