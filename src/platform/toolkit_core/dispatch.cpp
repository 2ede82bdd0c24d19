/*
 * Routes every exception that leaves a handler to one place: dispatch runs the handler and, on a
 * throw, hands the captured exception to handleException. That drops the silent abort and passes
 * anything else to the installed sink, or to the warning log when no sink is installed.
 */
#include "toolkit_core/dispatch.h"

#include "toolkit_core/exceptions.h"

#include <QDebug>

namespace keldo::toolkit {

namespace {
ExceptionSink& sinkSlot()
{
    // A function-local static, so the sink exists on the first call whatever order the globals are
    // built in.
    static ExceptionSink sink;
    return sink;
}

void logUnhandled(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Unhandled error:" << ExceptionMessage(e);
    } catch (...) {
        qWarning() << "Unhandled error of unknown type";
    }
}
} // namespace

ExceptionSink setExceptionSink(ExceptionSink sink)
{
    return std::exchange(sinkSlot(), std::move(sink));
}

void handleException(QObject* sender, std::exception_ptr error) noexcept
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    try {
        if (sinkSlot())
            sinkSlot()(sender, error);
        else
            logUnhandled(error);
    } catch (...) {
        // A sink must not throw; if it does, the error still must not reach the event loop.
        logUnhandled(std::current_exception());
    }
}

bool dispatch(QObject* sender, const std::function<void()>& handler) noexcept
{
    try {
        if (handler)
            handler();
        return true;
    } catch (...) {
        handleException(sender, std::current_exception());
        return false;
    }
}

} // namespace keldo::toolkit
