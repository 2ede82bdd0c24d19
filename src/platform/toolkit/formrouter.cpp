/*
 * Routes application-wide events to the registered windows. The constructor installs one filter on
 * the application and follows focus changes. eventFilter sends key presses, shortcut overrides,
 * ambiguous shortcuts and mouse presses on windows to separate steps; each step finds the owning
 * TForm and leaves events of unregistered windows alone. Handlers run through dispatch, and a
 * QPointer guard is checked after each one because a handler may destroy the form.
 */
#include "toolkit/formrouter.h"

#include "toolkit_core/dispatch.h"
#include "toolkit/tform.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTimer>
#include <QWindow>

namespace keldo::toolkit {

namespace {
// The router constructed last; the destructor clears it only while it still points at that router.
FormRouter* s_router = nullptr;

// The widget a click on `hit` gives the focus to, following Qt's click-focus rules, or null.
QWidget* clickFocusTarget(QWidget* hit)
{
    // Walks from the hit widget up to its window, resolving each focus-proxy chain. The first
    // enabled widget whose policy includes click focus, together with its proxy's policy when it
    // has a proxy, wins, and the proxy is returned.
    for (QWidget* w = hit; w; w = w->parentWidget()) {
        QWidget* proxy = w;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        const bool takes = (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus &&
                           (proxy == w || (proxy->focusPolicy() & Qt::ClickFocus));
        if (w->isEnabled() && takes)
            return proxy;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Accepts the event and returns true, so the filter ends its delivery.
bool swallow(QEvent* e)
{
    e->accept();
    return true;
}
} // namespace

FormRouter::FormRouter()
{
    s_router = this;
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FormRouter::onFocusChanged);
}

FormRouter::~FormRouter()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (s_router == this)
        s_router = nullptr;
}

FormRouter* FormRouter::instance()
{
    return s_router;
}

void FormRouter::registerForm(TForm* form)
{
    m_forms.append(form);
}

void FormRouter::unregisterForm(TForm* form)
{
    // Also drops entries whose forms are already destroyed.
    m_forms.removeIf([form](const QPointer<TForm>& f) { return !f || f == form; });
}

TForm* FormRouter::formOf(QWidget* widget) const
{
    if (!widget)
        return nullptr;
    QWidget* top = widget->window();
    for (const auto& f : m_forms) {
        if (f && f.data() == top)
            return f;
    }
    return nullptr;
}

TForm* FormRouter::formOfWindow(QWindow* window) const
{
    for (const auto& f : m_forms) {
        if (f && f->windowHandle() == window)
            return f;
    }
    return nullptr;
}

bool FormRouter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched->isWidgetType())
            return keyPress(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        break;
    case QEvent::ShortcutOverride:
        return shortcutOverride(watched, static_cast<QKeyEvent*>(event));
    case QEvent::Shortcut:
        return ambiguousShortcut(watched, static_cast<QShortcutEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched->isWindowType())
            return windowMousePress(static_cast<QWindow*>(watched),
                                    static_cast<QMouseEvent*>(event));
        break;
    default:
        break;
    }
    return false;
}

void FormRouter::onFocusChanged(QWidget* /*old*/, QWidget* now)
{
    TForm* form = formOf(now);
    if (form && form->tracksFocus())
        form->focusArrived(now);
}

bool FormRouter::keyPress(QWidget* receiver, QKeyEvent* event)
{
    // A replayed key goes straight to the widget without running the handlers again.
    if (m_replaying)
        return false;
    // The event climbs to the parents when a widget ignores it; only its first delivery counts.
    QWidget* focus = QApplication::focusWidget();
    if (receiver != (focus ? focus : receiver->window()))
        return false;
    TForm* form = formOf(receiver);
    if (!form)
        return false;
    QPointer<TForm> guard(form);
    QWidget* control = form->controlOf(receiver);
    if (keyDown(form, control, event))
        return swallow(event);
    // A key-down handler that destroyed the form also swallows the key.
    if (!guard)
        return swallow(event);
    const QChar original = keyCharOf(*event);
    // Keys that deliver no character stop here and reach the widget as usual.
    if (original.isNull())
        return false;
    QChar key = original;
    bool ok = true;
    // With key preview, the form's handler sees and may change the character first. The control's
    // handler receives whatever the form left, and a false result from dispatch swallows the key.
    if (form->m_keyPreview && form->OnKeyPress) {
        auto handler = form->OnKeyPress;
        ok = dispatch(form, [&] { handler(form, key); });
    }
    if (ok && guard && !key.isNull() && control) {
        const TControlEvents* events = form->eventsOf(control);
        if (events && events->OnKeyPress) {
            auto handler = events->OnKeyPress;
            ok = dispatch(control, [&] { handler(control, key); });
        }
    }
    if (!ok || !guard || key.isNull())
        return swallow(event);
    // A replaced character is sent to the widget as a new event and the original is swallowed. For
    // example, a handler that turns 'a' into 'A' makes the widget receive 'A'.
    if (key != original) {
        replay(receiver, *event, key);
        return swallow(event);
    }
    return false;
}

// Key-down handlers of the window (with key preview) and of the control; true swallows the key.
bool FormRouter::keyDown(TForm* form, QWidget* control, QKeyEvent* event)
{
    int key = virtualKeyOf(event->key(), event->modifiers());
    if (key == 0)
        return false;
    const TShiftState shift = shiftStateOf(event->modifiers());
    QPointer<TForm> guard(form);
    if (form->m_keyPreview && form->OnKeyDown) {
        auto handler = form->OnKeyDown;
        // The form's handler and the control's handler share `key`, so the control sees a code the
        // form has changed.
        if (!dispatch(form, [&] { handler(form, key, shift); }) || !guard || key == 0)
            return true;
    }
    if (!control)
        return false;
    const TControlEvents* events = form->eventsOf(control);
    if (!events || !events->OnKeyDown)
        return false;
    auto handler = events->OnKeyDown;
    return !dispatch(control, [&] { handler(control, key, shift); }) || !guard || key == 0;
}

void FormRouter::replay(QWidget* receiver, const QKeyEvent& original, QChar key)
{
    // Rebuilds a Qt key code for the new character. The three control codes map to their keys,
    // ASCII characters map to their uppercase code (Qt's code for letters and digits), and
    // anything else stays Key_unknown.
    int code = Qt::Key_unknown;
    switch (key.unicode()) {
    case 13:
        code = Qt::Key_Return;
        break;
    case 27:
        code = Qt::Key_Escape;
        break;
    case 8:
        code = Qt::Key_Backspace;
        break;
    default:
        if (key.toUpper().unicode() < 0x7f)
            code = key.toUpper().unicode();
        break;
    }
    QKeyEvent replacement(QEvent::KeyPress, code, original.modifiers(), QString(key));
    // sendEvent is synchronous, so the flag covers exactly the replayed delivery, which keyPress
    // then skips.
    m_replaying = true;
    QCoreApplication::sendEvent(receiver, &replacement);
    m_replaying = false;
}

bool FormRouter::shortcutOverride(QObject* receiver, QKeyEvent* event)
{
    // The override reaches either a widget or a QWindow, so the form is found by either route.
    TForm* form = nullptr;
    if (receiver->isWidgetType())
        form = formOf(static_cast<QWidget*>(receiver));
    else if (receiver->isWindowType())
        form = formOfWindow(static_cast<QWindow*>(receiver));
    if (!form || !form->popupShortcutMatches(*event, QApplication::focusWidget()))
        return false;
    // Not accepted: the control may not claim the key, so the menu's shortcut fires.
    event->ignore();
    return true;
}

// Two popup menus of a window may share a key (Enter in the search box's menu and in the window's):
// the platform takes the menu nearest to the focused control, where Qt would refuse both.
bool FormRouter::ambiguousShortcut(QObject* receiver, QShortcutEvent* event)
{
    auto* action = qobject_cast<QAction*>(receiver);
    // Only ambiguous shortcuts of actions that belong to this window's popup menus are taken over;
    // all others keep Qt's handling.
    if (!action || !event->isAmbiguous())
        return false;
    QWidget* focus = QApplication::focusWidget();
    TForm* form = formOf(focus);
    if (!form || !form->ownsPopupAction(action))
        return false;
    if (QAction* nearest = form->popupShortcutAction(event->key(), focus))
        nearest->trigger();
    // Returns true even when no nearest action is found, so Qt's own ambiguity handling does not
    // run.
    return true;
}

bool FormRouter::windowMousePress(QWindow* window, QMouseEvent* event)
{
    TForm* form = formOfWindow(window);
    // Mouse presses are filtered only while the form tracks focus and has a focused control;
    // otherwise they pass untouched.
    if (!form || !form->tracksFocus() || !form->hasFocusedControl())
        return false;
    QWidget* hit = form->childAt(event->position().toPoint());
    QWidget* target = clickFocusTarget(hit ? hit : form);
    QWidget* control = target ? form->controlOf(target) : nullptr;
    if (form->clickMayMoveFocus(control))
        return false;
    // A click whose focus move the form refuses is withheld from the widget under it.
    return swallow(event);
}

} // namespace keldo::toolkit
