#pragma once
// Exceptions of the data-access layer. EDatabaseError carries the driver's message text, so that
// callers (and the module's error window) show what the database said; an error that is one of
// the server's carries its Oracle number too (NativeError), read from the first "ORA-nnnnn" of the
// message unless given. The embedded database words its errors as Oracle does
// (internal/oracleerrors.h). ENotADate is the database error of a date column holding something
// else (ORA-01861). EVariantError is raised by a Variant conversion that the platform refuses
// (Null to a number, text that is not a number, ...).

#include "keldo_db_export.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace keldo::db {

class KELDO_DB_EXPORT EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const std::string& message);
    explicit EDatabaseError(const QString& message);
    EDatabaseError(int nativeError, const QString& message);
    ~EDatabaseError() override;
    QString Message() const { return QString::fromUtf8(what()); }
    // The Oracle error number (54 for ORA-00054); 0 when the error is none of the server's.
    int NativeError() const { return m_nativeError; }

private:
    int m_nativeError = 0;
};

// A column whose type is a date holds a value that is not one (text in another form). The
// message names the column and the value, with Oracle's code for a text that is no date.
class KELDO_DB_EXPORT ENotADate : public EDatabaseError
{
public:
    ENotADate(QString column, QString value);
    ~ENotADate() override;
    const QString& column() const { return m_column; }
    const QString& value() const { return m_value; }
    // The message naming `where` (a table's column) as the value's place.
    static QString message(const QString& where, const QString& value);

private:
    QString m_column;
    QString m_value;
};

class KELDO_DB_EXPORT EVariantError : public std::runtime_error
{
public:
    explicit EVariantError(const QString& message) : std::runtime_error(message.toStdString()) {}
    ~EVariantError() override;
    QString Message() const { return QString::fromUtf8(what()); }
};

} // namespace keldo::db
