/*
 * Sounds the beep through a replaceable handler kept in a function-local static. An empty handler
 * falls back to QApplication::beep.
 */
#include "toolkit/beep.h"

#include <QApplication>

namespace keldo::toolkit {

namespace {
std::function<void()>& handlerSlot()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void Beep()
{
    if (handlerSlot())
        handlerSlot()();
    else
        QApplication::beep();
}

std::function<void()> setBeepHandler(std::function<void()> handler)
{
    return std::exchange(handlerSlot(), std::move(handler));
}

} // namespace keldo::toolkit
