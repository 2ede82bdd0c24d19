#include "errors.h"

namespace keldo::db {

// Out of line so that the type information lives in this library only and an exception thrown
// here is caught by type in the host and in the module alike.
EDatabaseError::~EDatabaseError() = default;
EVariantError::~EVariantError() = default;
ENotADate::~ENotADate() = default;

ENotADate::ENotADate(QString column, QString value)
    : EDatabaseError(message(QStringLiteral("column %1 of the result").arg(column), value)),
      m_column(std::move(column)), m_value(std::move(value))
{
}

QString ENotADate::message(const QString& where, const QString& value)
{
    return QStringLiteral("ORA-01861: literal does not match format string: %1 holds '%2', "
                          "which is not a date (YYYY-MM-DD HH:MM:SS)")
        .arg(where, value);
}

} // namespace keldo::db
