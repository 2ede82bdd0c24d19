/*
 * Sets Qt's application-wide wait cursor on construction and removes it on destruction; overrides
 * stack.
 */
#include "toolkit/hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace keldo::toolkit {

HourglassCursor::HourglassCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace keldo::toolkit
