#include "hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace keldo::ui {

HourglassCursor::HourglassCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace keldo::ui
