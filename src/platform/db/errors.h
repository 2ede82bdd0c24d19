#pragma once
// Exceptions of the data-access layer. EDatabaseError carries the driver's own message text
// unchanged, so that callers (and the module's error window) show what the database said.
// EVariantError is raised by a Variant conversion that the platform refuses (Null to a number,
// text that is not a number, ...).

#include "keldo_db_export.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace keldo::db {

class KELDO_DB_EXPORT EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const std::string& message) : std::runtime_error(message) {}
    explicit EDatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}
    ~EDatabaseError() override;
    QString Message() const { return QString::fromUtf8(what()); }
};

class KELDO_DB_EXPORT EVariantError : public std::runtime_error
{
public:
    explicit EVariantError(const QString& message) : std::runtime_error(message.toStdString()) {}
    ~EVariantError() override;
    QString Message() const { return QString::fromUtf8(what()); }
};

} // namespace keldo::db
