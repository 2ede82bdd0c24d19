#pragma once
// The toolkit's exception classes. Every error the module raises is a std::exception; the
// silent abort (EAbort) cancels the current action without any message and is swallowed by the
// dispatch point (dispatch.h) that every event handler runs through.

#include <QString>

#include <stdexcept>

namespace keldo::toolkit {

// The silent abort: cancels the current action; never shown, never reaches the error handler.
class EAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Raises the silent abort.
[[noreturn]] void Abort();

// An operation not allowed in the object's current state (for instance showing a visible
// window modally).
class EInvalidOperation : public std::runtime_error
{
public:
    explicit EInvalidOperation(const QString& message);
};

// The message of an exception as text (what() is UTF-8).
QString ExceptionMessage(const std::exception& e);

} // namespace keldo::toolkit
