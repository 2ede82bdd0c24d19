#pragma once
// The error the report engine raises for a layout or device fault (unknown field, missing
// printer, unwritable file, ...). The message is meant for the user.

#include <stdexcept>

#include <QString>

namespace keldo::reporting {

class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace keldo::reporting
