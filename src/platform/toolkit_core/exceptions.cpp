/*
 * Implements the silent abort, the invalid-operation error and the conversion of what() from UTF-8
 * to text.
 */
#include "toolkit_core/exceptions.h"

namespace keldo::toolkit {

void Abort()
{
    throw EAbort();
}

EInvalidOperation::EInvalidOperation(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString ExceptionMessage(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace keldo::toolkit
