#include "db/errors.h"

#include <cctype>

namespace keldo::db {

namespace {

// The number of the first "ORA-" followed by five digits (an ODBC message puts the driver's
// prefixes before it); 0 when there is none.
int oracleNumber(const std::string& message)
{
    for (std::size_t at = message.find("ORA-"); at != std::string::npos;
         at = message.find("ORA-", at + 1)) {
        if (message.size() < at + 9)
            break;
        int number = 0;
        bool digits = true;
        for (std::size_t i = at + 4; i < at + 9 && digits; ++i) {
            digits = std::isdigit(static_cast<unsigned char>(message[i])) != 0;
            number = number * 10 + (message[i] - '0');
        }
        if (digits)
            return number;
    }
    return 0;
}

} // namespace

EDatabaseError::EDatabaseError(const std::string& message)
    : std::runtime_error(message), m_nativeError(oracleNumber(message))
{
}

EDatabaseError::EDatabaseError(const QString& message) : EDatabaseError(message.toStdString()) {}

EDatabaseError::EDatabaseError(int nativeError, const QString& message)
    : std::runtime_error(message.toStdString()), m_nativeError(nativeError)
{
}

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
