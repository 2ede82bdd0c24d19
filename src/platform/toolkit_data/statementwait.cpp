#include "toolkit_data/statementwait.h"

#include "toolkit_core/dispatch.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/tform.h"

#include "db/errors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace keldo::toolkit {

namespace {

// How long an action runs before the window answers while it lasts and shows the hourglass; an
// action quicker than that is not interrupted by the handling of events.
constexpr qint64 kMomentMs = 200;
// From then on, how long the user may be left without a repaint or an answer to Esc, as during
// a report run.
constexpr qint64 kAnswerEveryMs = 50;
// The error a statement stopped on purpose fails with.
constexpr int kCancelled = 1013;

// The top-level window that a close event is for: the widget, or the window system's window of
// one. Null for anything else (a child widget's close).
QWidget* closedWindow(QObject* watched)
{
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->isWindow() ? widget : nullptr;
    if (auto* window = qobject_cast<QWindow*>(watched))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    return nullptr;
}

} // namespace

StatementWait::StatementWait(TForm* window) : m_window(window)
{
    m_sinceStart.start();
    m_sinceAnswered.start();
}

StatementWait::~StatementWait()
{
    // Other windows the user closed meanwhile close now, as if asked this moment.
    for (const QPointer<QWidget>& other : m_closeLater)
        if (other)
            QMetaObject::invokeMethod(
                other.data(),
                [other] {
                    if (other)
                        other->close();
                },
                Qt::QueuedConnection);
    if (!m_closeAsked || !m_window)
        return;
    // Closed once the handler has returned: the window must not go while its action runs.
    QMetaObject::invokeMethod(
        m_window.data(),
        [window = m_window] {
            if (window)
                dispatch(window.data(), [&] { window->Close(); });
        },
        Qt::QueuedConnection);
}

void StatementWait::run(const std::function<void()>& action)
{
    try {
        action();
    } catch (const db::EDatabaseError& e) {
        if (m_cancelled && e.NativeError() == kCancelled)
            Abort();
        throw;
    }
    if (m_cancelled)
        Abort();
}

bool StatementWait::keepGoing()
{
    if (m_cancelled)
        return false;
    // A statement of an event handled below (on another connection) asks too: it goes on.
    if (m_answering || m_sinceStart.elapsed() < kMomentMs)
        return true;
    // The first answer comes with the hourglass, the next ones at their interval.
    if (m_hourglass && m_sinceAnswered.elapsed() < kAnswerEveryMs)
        return true;
    if (!m_hourglass)
        m_hourglass.emplace();
    struct Answering
    {
        StatementWait& wait;
        explicit Answering(StatementWait& w) : wait(w)
        {
            wait.m_answering = true;
            QCoreApplication::instance()->installEventFilter(&wait);
        }
        ~Answering()
        {
            QCoreApplication::instance()->removeEventFilter(&wait);
            wait.m_answering = false;
            wait.m_sinceAnswered.restart();
        }
    } answering(*this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !m_cancelled;
}

bool StatementWait::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken as a key press (below), so that no shortcut of the window runs.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            m_cancelled = true;
        return true;
    case QEvent::Close:
        // A window closes first as the window system's (QWindow), then as the widget.
        if (m_window && (watched == m_window || watched == m_window->windowHandle())) {
            m_cancelled = true;
            m_closeAsked = true;
        } else if (QWidget* other = closedWindow(watched)) {
            // Another window (the application's main window): its close is carried out once the
            // action has ended, not lost.
            if (!m_closeLater.contains(other))
                m_closeLater.append(other);
        }
        event->ignore();
        return true;
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace keldo::toolkit
