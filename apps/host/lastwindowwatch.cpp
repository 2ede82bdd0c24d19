/*
 * Installs itself as an event filter on the whole application. Whenever a top-level window hides,
 * closes or is queued for deletion, it schedules one zero-delay recheck; if no ordinary window is
 * visible by then, it emits lastWindowGone, and it never emits again after that.
 */
#include "host/lastwindowwatch.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace keldo::host {

LastWindowWatch::LastWindowWatch(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

LastWindowWatch::~LastWindowWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool LastWindowWatch::noWindowShown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const Qt::WindowType type = window->windowType();
        // Popups, tooltips, splash screens and the desktop widget do not count as windows a user
        // keeps open.
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
            type == Qt::Desktop)
            continue;
        return false;
    }
    return true;
}

bool LastWindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // m_pending keeps a burst of such events from scheduling more than one recheck, and m_gone
    // stops all rechecks after the signal.
    if ((type == QEvent::Hide || type == QEvent::DeferredDelete || type == QEvent::Close) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() && !m_pending &&
        !m_gone) {
        // Looked at once the event is over: a window that hides to show another (a dialog's
        // next step) is not the last one.
        m_pending = true;
        QTimer::singleShot(0, this, [this] { lookAgain(); });
    }
    // Returning false lets every event reach its target unchanged.
    return false;
}

void LastWindowWatch::lookAgain()
{
    m_pending = false;
    if (m_gone || !noWindowShown())
        return;
    m_gone = true;
    emit lastWindowGone();
}

} // namespace keldo::host
