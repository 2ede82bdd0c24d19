#pragma once
// The one dispatch point every event handler of a module window runs through. Qt's event loop is
// not exception-safe, so nothing may leave a handler: the silent abort is swallowed, any other
// exception goes to the installed exception sink (the application object, which passes it to its
// handler of unhandled errors or shows its default error box). Without a sink the message is
// written to the warning log, so that nothing is lost and nothing crosses the event loop.

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <utility>

namespace keldo::toolkit {

// Receives every exception that escapes a handler, except the silent abort. It must not throw.
using ExceptionSink = std::function<void(QObject* sender, std::exception_ptr error)>;

// Installs the sink and returns the previous one (the application object installs itself).
ExceptionSink setExceptionSink(ExceptionSink sink);

// Passes an exception to the sink; a silent abort is dropped. Never throws.
void handleException(QObject* sender, std::exception_ptr error) noexcept;

// Runs `handler`; returns true when it returned normally, false when it raised (the exception is
// then handled as above). Never throws.
bool dispatch(QObject* sender, const std::function<void()>& handler) noexcept;

// Wraps a callable for a Qt connection so that it runs through dispatch with any signal
// arguments: connect(button, &QAbstractButton::clicked, form, guarded(button, [..]{ ... })).
template <class F> auto guarded(QObject* sender, F f)
{
    return [sender = QPointer<QObject>(sender), f = std::move(f)](auto&&... args) {
        dispatch(sender.data(), [&] { f(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace keldo::toolkit
