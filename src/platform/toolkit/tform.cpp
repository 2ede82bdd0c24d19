/*
 * Implements the window base as a parentless Qt top-level widget that registers with the router on
 * construction and runs its handlers through dispatch. Border, position and state settings are
 * only stored until prepareWindow turns them into window flags and geometry just before a hidden
 * window is shown. The window keeps its own idea of the focused control in m_focus: the router
 * reports Qt focus moves and mouse presses through focusArrived and clickMayMoveFocus, while
 * SetActiveControl and SelectNext run the exit check themselves and set the moving or moveChecked
 * flags so focusArrived does not repeat it. ShowModal nests a QEventLoop kept in m_loop, which
 * SetModalResult, hideEvent and the destructor quit; a close query then decides whether the loop
 * resumes. DoCreate must have run before Show or ShowModal.
 */
#include "toolkit/tform.h"

#include "toolkit_core/dispatch.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/formrouter.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <stdexcept>
#include <utility>

namespace keldo::toolkit {

namespace {
// Throws instead of returning null, so a window cannot be built without the application object's
// router.
FormRouter* requireRouter()
{
    FormRouter* router = FormRouter::instance();
    if (!router)
        throw std::logic_error("a window needs the application object (TApplication) to exist");
    return router;
}

// Restores a flag when the scope ends, also on an exception.
class FlagScope
{
public:
    // Saves the current value and sets the flag; the destructor puts back the saved value, so a
    // nested scope leaves an outer true in place.
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};
} // namespace

// The constructor throws before any registration when the router is missing.
TForm::TForm(const QString& name) : QWidget(nullptr, Qt::Window)
{
    setObjectName(name);
    requireRouter()->registerForm(this);
}

TForm::~TForm()
{
    // Free and Release ran OnDestroy while the whole window existed. Here the derived classes are
    // already gone (a plain delete, or a constructor that threw), and so may be what their
    // handlers were bound to: none runs.
    m_destroyed = true;
    // Setting m_destroyed first silences runDestroy and closeEvent; quitting the loop lets a
    // ShowModal running on this object return once destruction ends, where its self guard yields
    // mrCancel.
    if (m_loop)
        m_loop->quit();
    // Checked rather than required: the router may already be gone at shutdown.
    if (FormRouter* router = FormRouter::instance())
        router->unregisterForm(this);
}

void TForm::SetClientSize(int width, int height)
{
    resize(width, height);
}

// Only stored; prepareWindow applies it the next time a hidden window is shown.
void TForm::SetBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
}

void TForm::SetBorderIcons(int icons)
{
    m_borderIcons = icons;
}

// Stored as QPointers so showEvent skips deleted controls; Qt's chain is linked pairwise, so a
// list of 0 or 1 controls links nothing.
void TForm::SetTabOrder(const std::vector<QWidget*>& controls)
{
    m_tabOrder.assign(controls.begin(), controls.end());
    for (size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

QWidget* TForm::ActiveControl() const
{
    // pending only matters while hidden; showEvent clears it.
    return m_focus.focused ? m_focus.focused.data() : m_focus.pending.data();
}

void TForm::SetActiveControl(QWidget* control)
{
    if (control && control->window() != this)
        throw EInvalidOperation(QStringLiteral("Control is not on window %1").arg(objectName()));
    // target is the control carrying the handlers (a combo box for its line edit), compared with
    // m_focus.focused; control is what receives Qt's focus.
    QWidget* target = controlOf(control);
    // No exit or enter handler runs here; a null control leaves showEvent to pick the first
    // tab-order control.
    if (!isVisible()) {
        // A hidden window only remembers where the focus goes when it is shown.
        m_focus.pending = control;
        if (control)
            control->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* previous = m_focus.focused;
    // Same control: Qt's focus is refreshed, but no handler runs again.
    if (previous == target) {
        if (control)
            moveQtFocus(control);
        return;
    }
    if (previous && !runExitCheck(previous))
        return;
    // Recorded before moving Qt's focus; moveQtFocus sets the moving flag, so focusArrived just
    // records the control. A null control sends the focus to the window and leaves focused null.
    m_focus.focused = target;
    moveQtFocus(control ? control : this);
    if (target)
        runEnter(target);
}

void TForm::SelectNext(bool forward)
{
    if (m_focus.focused && !runExitCheck(m_focus.focused))
        return;
    {
        // Tells focusArrived, called during focusNextPrevChild, that the exit check already
        // passed; restored even if the move throws.
        FlagScope exitDone(m_focus.moveChecked);
        focusNextPrevChild(forward);
    }
}

void TForm::SetModalResult(TModalResult result)
{
    m_modalResult = result;
    // m_loop is set only during ShowModal; mrNone is stored without ending it, and the close query
    // may still reset the result to mrNone.
    if (m_loop && result != mrNone)
        m_loop->quit();
}

TModalResult TForm::ShowModal()
{
    if (!m_created)
        throw std::logic_error("window created outside the creation service");
    // m_loop also refuses a nested call while a hidden window's loop still runs.
    if (isVisible() || m_loop)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    m_modalResult = mrNone;
    prepareWindow();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_loop = &loop;
    QPointer<TForm> self(this);
    // Given the activation back when the modal showing ends, as the platform does.
    QPointer<QWidget> previous = QApplication::activeWindow();
    struct ActivateAgain
    {
        QPointer<QWidget>& window;
        ~ActivateAgain()
        {
            if (!window || !window->isVisible())
                return;
            window->activateWindow();
            if (auto* form = qobject_cast<TForm*>(window.data()))
                form->reactivate();
        }
    } activateAgain{previous};
    showWindow();
    // Example: an OK button sets mrOk, OnCloseQuery answers false, the action stays caNone, the
    // result returns to mrNone and the loop waits again.
    for (;;) {
        // A result already set (by an OnShow handler, say) skips the wait and goes straight to the
        // close query.
        if (m_modalResult == mrNone) {
            loop.exec(QEventLoop::DialogExec);
            if (!self)
                return mrCancel; // destroyed while shown
            if (m_modalResult == mrNone) {
                // Ended from outside (hidden, or the application quitting): no close query.
                m_modalResult = mrCancel;
                break;
            }
        }
        if (!isVisible())
            break;
        // The platform's close-modal step: the close query may keep the window open.
        try {
            TCloseAction action = TCloseAction::caNone;
            if (CloseQuery()) {
                action = TCloseAction::caHide;
                if (OnClose)
                    OnClose(this, action);
            }
            // caHide and caMinimize keep the result and end the showing; caFree also queues the
            // deletion, so the object still lives for the code below.
            if (action == TCloseAction::caNone)
                m_modalResult = mrNone;
            else if (action == TCloseAction::caFree)
                Release();
        } catch (...) {
            // A throwing query or OnClose keeps the window open and is reported instead of leaving
            // ShowModal.
            m_modalResult = mrNone;
            handleException(this, std::current_exception());
        }
        // A handler may have freed the window with Free.
        if (!self)
            return mrCancel;
        if (m_modalResult != mrNone)
            break;
    }
    // Cleared before hide, so hideEvent does not quit a finished loop and Modal() reports false.
    m_loop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void TForm::Show()
{
    if (!m_created)
        throw std::logic_error("window created outside the creation service");
    // Only a hidden window is prepared: setWindowFlags hides a visible widget.
    if (!isVisible())
        prepareWindow();
    showWindow();
}

void TForm::Close()
{
    // A modal window's close query runs in ShowModal's loop instead.
    if (m_loop) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    switch (action) {
    case TCloseAction::caNone:
        break;
    case TCloseAction::caHide:
        hide();
        break;
    case TCloseAction::caMinimize:
        showMinimized();
        break;
    case TCloseAction::caFree:
        Release();
        break;
    }
}

bool TForm::CloseQuery()
{
    // Starts true, so without a handler the window may close.
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Release()
{
    // event() sees the DeferredDelete and runs OnDestroy before the object goes.
    deleteLater();
}

void TForm::DoCreate()
{
    // m_created is set before the handler, so Show inside OnCreate works and a second call does
    // nothing; the handler is copied in case it rebinds OnCreate.
    if (m_created)
        return;
    m_created = true;
    if (auto handler = OnCreate)
        dispatch(this, [&] { handler(this); });
}

void TForm::Free()
{
    // OnDestroy runs while the derived classes still exist; the destructor then finds m_destroyed
    // set.
    runDestroy();
    delete this;
}

void TForm::runDestroy()
{
    // Free after Release, or a second deferred delete, runs OnDestroy once.
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (auto handler = OnDestroy)
        dispatch(this, [&] { handler(this); });
}

TControlEvents& TForm::Events(QObject* control)
{
    auto it = m_events.find(control);
    // The key is an address; the QPointer shows whether the object stored for it still lives, so a
    // new object at a reused address gets a fresh entry and is hooked again.
    if (it != m_events.end() && it->second.object == control)
        return *it->second.events;
    // A stale entry (an object destroyed at the same address) is replaced.
    auto& entry = m_events[control];
    entry.object = control;
    entry.events = std::make_unique<TControlEvents>();
    hookControl(control);
    return *entry.events;
}

const TControlEvents* TForm::eventsOf(QObject* control) const
{
    auto it = m_events.find(control);
    // Unlike Events, never creates an entry: unknown or stale controls give null.
    if (it == m_events.end() || !it->second.object || it->second.object != control)
        return nullptr;
    return it->second.events.get();
}

void TForm::hookControl(QObject* control)
{
    // The handler is looked up when the signal fires, so bindings made after hooking are seen; the
    // member pointer selects OnClick or OnChange.
    auto fire = [this](QObject* sender, TNotifyEvent TControlEvents::*member) {
        QPointer<QObject> guard(sender);
        dispatch(sender, [&] {
            const TControlEvents* events = eventsOf(sender);
            if (!events)
                return;
            if (auto handler = events->*member) // a copy: the handler may rebind itself
                handler(sender);
        });
    };
    // Only these four kinds fire automatically; other objects still get an entry that Click can
    // use.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::clicked, this,
                [fire, button] { fire(button, &TControlEvents::OnClick); });
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        connect(action, &QAction::triggered, this,
                [fire, action] { fire(action, &TControlEvents::OnClick); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // activated follows user choices only, while textChanged also fires on programmatic text
        // changes.
        connect(combo, &QComboBox::activated, this,
                [fire, combo] { fire(combo, &TControlEvents::OnChange); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this,
                [fire, edit] { fire(edit, &TControlEvents::OnChange); });
    }
}

void TForm::Click(QObject* control)
{
    // Called directly, not through dispatch, so a handler's exception reaches the caller.
    const TControlEvents* events = eventsOf(control);
    if (!events)
        return;
    if (auto handler = events->OnClick)
        handler(control);
}

void TForm::SetPopupMenu(QMenu* menu, QWidget* control)
{
    QWidget* scope = control ? control : this;
    m_popups.emplace_back(scope, menu);
    scope->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context, so the connection ends with the menu.
    connect(scope, &QWidget::customContextMenuRequested, menu,
            [scope, menu](const QPoint& pos) { menu->popup(scope->mapToGlobal(pos)); });
    // Only actions with shortcuts are added; a control's menu uses the widget-with-children
    // context so its keys work only under that control.
    for (QAction* action : menu->actions()) {
        if (action->shortcuts().isEmpty())
            continue;
        action->setShortcutContext(control ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
        scope->addAction(action);
    }
}

bool TForm::popupShortcutMatches(const QKeyEvent& key, QWidget* focus) const
{
    // Keypad modifier dropped: Ctrl with keypad 5 matches a Ctrl+5 shortcut. Only single-chord
    // sequences are compared.
    const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
    for (const auto& [scope, menu] : m_popups) {
        if (!scope || !menu)
            continue;
        // The window's own menus always apply; a control's menus only while the focus is on it or
        // inside it.
        const bool inScope =
            scope == this || (focus && (focus == scope || scope->isAncestorOf(focus)));
        if (!inScope)
            continue;
        for (const QAction* action : menu->actions()) {
            if (!action->isEnabled())
                continue;
            for (const QKeySequence& seq : action->shortcuts()) {
                if (seq.count() == 1 && seq[0] == pressed)
                    return true;
            }
        }
    }
    return false;
}

QAction* TForm::popupShortcutAction(const QKeySequence& shortcut, QWidget* focus) const
{
    // Walks from the focused widget outward and stops at the window, so the window's menus come
    // last; a null focus finds nothing.
    for (QWidget* scope = focus; scope; scope = scope->parentWidget()) {
        for (const auto& [owner, menu] : m_popups) {
            if (owner != scope || !menu)
                continue;
            for (QAction* action : menu->actions()) {
                if (action->isEnabled() && action->shortcuts().contains(shortcut))
                    return action;
            }
        }
        if (scope == this)
            break;
    }
    return nullptr;
}

bool TForm::ownsPopupAction(const QAction* action) const
{
    // Looks through every menu, whatever its scope.
    for (const auto& [owner, menu] : m_popups) {
        if (menu && menu->actions().contains(const_cast<QAction*>(action)))
            return true;
    }
    return false;
}

QWidget* TForm::controlOf(QWidget* widget) const
{
    if (!widget || widget == this)
        return nullptr;
    // Parts of a composite control (the line edit of a combo box) count as the control that
    // carries the handlers.
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (eventsOf(w) || dynamic_cast<FocusHooks*>(w))
            return w;
    }
    return widget;
}

bool TForm::runExitCheck(QWidget* control)
{
    if (!control || control == this)
        return true;
    // tracksFocus reports false for as long as the check runs.
    FlagScope inCheck(m_focus.inExitCheck);
    QPointer<QWidget> guard(control);
    if (auto* hooks = dynamic_cast<FocusHooks*>(control)) {
        // Only the hooks can refuse by returning false; OnExit can stop the move only by throwing.
        if (!hooks->exitCheck())
            return false;
    }
    // A control deleted by its hooks cannot keep the focus.
    if (!guard)
        return true;
    const TControlEvents* events = eventsOf(control);
    if (events && events->OnExit) {
        // Copied: the handler may rebind itself.
        auto handler = events->OnExit;
        handler(control);
    }
    return true;
}

void TForm::runEnter(QWidget* control)
{
    // beforeEnter, OnEnter and afterEnter run in that order, each skipped once the control is
    // deleted.
    QPointer<QWidget> guard(control);
    if (auto* hooks = dynamic_cast<FocusHooks*>(control))
        hooks->beforeEnter();
    if (!guard)
        return;
    const TControlEvents* events = eventsOf(control);
    if (events && events->OnEnter) {
        auto handler = events->OnEnter;
        handler(control);
    }
    if (guard) {
        if (auto* hooks = dynamic_cast<FocusHooks*>(control))
            hooks->afterEnter();
    }
}

void TForm::focusArrived(QWidget* now)
{
    QWidget* control = controlOf(now);
    // Taken on every arrival, so an approval never carries over to a later focus change.
    const QPointer<QWidget> clicked = std::exchange(m_focus.clickChecked, nullptr);
    // The window moved Qt's focus itself and has already handled the transition.
    if (m_focus.moving) {
        m_focus.focused = control;
        return;
    }
    QWidget* previous = m_focus.focused;
    if (previous == control)
        return;
    // Skipped when SelectNext or clickMayMoveFocus already ran the check for this same move.
    const bool checked = m_focus.moveChecked || (clicked && clicked == control);
    QPointer<TForm> guard(this);
    if (previous && !checked) {
        bool kept = false;
        // Run under dispatch because this is called from Qt's focus handling, so errors are
        // reported rather than thrown; a false from dispatch counts as a refusal.
        const bool ok = dispatch(previous, [&] { kept = !runExitCheck(previous); });
        if (!guard)
            return;
        if (!ok || kept) {
            restoreFocusLater(previous);
            return;
        }
    }
    m_focus.focused = control;
    if (control)
        dispatch(control, [&] { runEnter(control); });
}

bool TForm::clickMayMoveFocus(QWidget* control)
{
    QWidget* previous = m_focus.focused;
    // No focused control, no target or the same control: nothing to check.
    if (!control || !previous || control == previous)
        return true;
    bool kept = false;
    QPointer<TForm> guard(this);
    const bool ok = dispatch(previous, [&] { kept = !runExitCheck(previous); });
    // The check may have destroyed the window.
    if (!guard)
        return false;
    if (!ok || kept) {
        // The click that would have moved the focus is withheld: no focus change, no click.
        if (QApplication::focusWidget() != previous && previous)
            restoreFocusLater(previous);
        return false;
    }
    // Read by the focusArrived that follows the press, so the check runs once.
    m_focus.clickChecked = control;
    return true;
}

void TForm::restoreFocusLater(QWidget* control)
{
    // Queued: Qt is in the middle of the focus change that the check refused.
    QTimer::singleShot(0, this,
                       [form = QPointer<TForm>(this), control = QPointer<QWidget>(control)] {
                           if (!form || !control)
                               return;
                           form->moveQtFocus(control);
                           // Recorded after the move; the moving flag has already made
                           // focusArrived record only.
                           form->m_focus.focused = form->controlOf(control);
                       });
}

void TForm::moveQtFocus(QWidget* target)
{
    FlagScope moving(m_focus.moving);
    // Every caller passes a non-null widget.
    target->setFocus(Qt::OtherFocusReason);
}

void TForm::prepareWindow()
{
    // Example: bsSingle with biSystemMenu and biMinimize gives title, system menu, close and
    // minimize buttons but no maximize; bsDialog never gets minimize or maximize.
    Qt::WindowFlags flags = Qt::Window;
    if (m_borderStyle == TFormBorderStyle::bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_borderIcons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        const bool sizeable = m_borderStyle == TFormBorderStyle::bsSizeable;
        if (sizeable || m_borderStyle == TFormBorderStyle::bsSingle) {
            if (m_borderIcons & biMinimize)
                flags |= Qt::WindowMinimizeButtonHint;
            if (m_borderIcons & biMaximize)
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    // Compared first because setWindowFlags hides the widget and recreates its native window.
    if (windowFlags() != flags)
        setWindowFlags(flags);
    // Resetting the limits undoes a fixed size left by an earlier border style.
    if (m_borderStyle == TFormBorderStyle::bsSizeable)
        setMinimumSize(0, 0), setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    else
        setFixedSize(size());
    // Example: a 400 by 300 window with an area centred at (960, 540) moves to (760, 390);
    // poMainFormCenter falls back to the screen when no window is active.
    if (m_position == TPosition::poScreenCenter || m_position == TPosition::poMainFormCenter) {
        QWidget* active = QApplication::activeWindow();
        const QRect area = (m_position == TPosition::poMainFormCenter && active)
                               ? active->frameGeometry()
                               : (screen() ? screen()->availableGeometry() : QRect());
        if (area.isValid())
            move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TForm::showWindow()
{
    switch (m_windowState) {
    case TWindowState::wsMaximized:
        showMaximized();
        break;
    case TWindowState::wsMinimized:
        showMinimized();
        break;
    case TWindowState::wsNormal:
        show();
        break;
    }
    // The offscreen platform used by tests has no stacking order to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    activateWindow();
    reactivate();
}

void TForm::reactivate()
{
    // A platform that does not report a window's deactivation when it is hidden (the offscreen
    // one) still names it as the focus window when it is shown again, so its activation request
    // changes nothing and the widgets never learn that the window is active: no control would
    // have the focus. The platform's own view decides, so real window systems are unaffected.
    QWindow* handle = windowHandle();
    // Acts only when the platform names this window as focused but the widgets do not see it as
    // active.
    if (!handle || !isVisible() || QGuiApplication::focusWindow() != handle ||
        QApplication::activeWindow() == this)
        return;
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(this);
    QT_WARNING_POP
}

bool TForm::event(QEvent* e)
{
    // Reached through Release's deleteLater, while the whole object still exists.
    if (e->type() == QEvent::DeferredDelete)
        runDestroy();
    return QWidget::event(e);
}

void TForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous shows, such as a restore by the window system, run no OnShow and change no
    // focus.
    if (e->spontaneous())
        return;
    QPointer<TForm> self(this);
    if (auto handler = OnShow)
        dispatch(this, [&] { handler(this); });
    // OnShow may free the window or set an active control, which then wins.
    if (!self || m_focus.focused)
        return;
    // The first control in tab order gets the focus when the window becomes active, unless an
    // active control was chosen.
    QWidget* first = m_focus.pending;
    for (size_t i = 0; !first && i < m_tabOrder.size(); ++i) {
        QWidget* w = m_tabOrder[i];
        // Example: a hidden or disabled first entry is skipped for the next visible, enabled tab
        // stop.
        if (w && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            first = w;
    }
    m_focus.pending = nullptr;
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

void TForm::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (e->spontaneous())
        return;
    // Quits only when no result is set, so ShowModal ends with mrCancel and no close query.
    if (m_loop && m_modalResult == mrNone)
        m_loop->quit();
    if (auto handler = OnHide)
        dispatch(this, [&] { handler(this); });
}

void TForm::closeEvent(QCloseEvent* e)
{
    // The window manager's close goes the platform's way (close query, close action).
    e->ignore();
    if (!m_destroyed)
        dispatch(this, [this] { Close(); });
}

} // namespace keldo::toolkit
