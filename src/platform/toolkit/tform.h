#pragma once
// TForm: the window base of the module's windows, with the platform's semantics on Qt.
//
// Declaring a window: derive from TForm; the constructor builds the designed contents (widgets
// with object names, tab order, popup menus) and binds handlers (OnCreate = Bind(this,
// &TF_X::FormCreate), Events(B_Sair).OnClick = ...). A derived class binds after its base, so its
// bindings win. Create it through TApplication::CreateForm<T>() (owned by the application object)
// or MakeForm<T>() (owned by the caller): both run the creation handler after the most-derived
// constructor, so a base's creation handler sees the derived bindings.
//
// Every handler runs through the dispatch point (dispatch.h): the silent abort is swallowed, other
// errors go to the application object. Destroy a window with Free (now) or Release (after its
// pending events); both run OnDestroy while the whole object still exists. A window destroyed
// otherwise (its constructor threw, a plain delete) runs no handler: by then the derived classes
// that the handlers were bound to are gone.
//
// Focus: OnExit of a control runs when the focus moves to another control of the same window.
// Setting ActiveControl (or FocusControl) runs it synchronously and lets its exception leave
// the call, so the action that moved the focus stops; when the user moves the focus (Tab, a click)
// and the check raises, the focus goes back to the control and the click is not delivered.

#include "toolkit/controlevents.h"
#include "toolkit/modalresult.h"
#include "toolkit_core/component.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QEventLoop;
class QMenu;

namespace keldo::toolkit {

enum class TPosition
{
    poDesigned,
    poDefault,
    poScreenCenter,
    poMainFormCenter,
};
enum class TFormBorderStyle
{
    bsNone,
    bsSingle,
    bsSizeable,
    bsDialog,
};
enum TBorderIcon
{
    biSystemMenu = 0x1,
    biMinimize = 0x2,
    biMaximize = 0x4,
};
enum class TWindowState
{
    wsNormal,
    wsMinimized,
    wsMaximized,
};

class FormRouter;

class TForm : public QWidget, public TOwnedComponent
{
    Q_OBJECT
public:
    // `name` is the component name (F_Erro). Needs the application object (tapplication.h).
    explicit TForm(const QString& name);
    ~TForm() override;

    QString Name() const { return objectName(); }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientSize(int width, int height);
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    int BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(int icons);
    TWindowState WindowState() const { return m_windowState; }
    void SetWindowState(TWindowState state) { m_windowState = state; }
    // With key preview the window's key handlers see every key before the focused control's.
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool on) { m_keyPreview = on; }

    // Tab order of the window's controls; the first that can take the focus gets it on showing
    // (unless an active control was set).
    void SetTabOrder(const std::vector<QWidget*>& controls);
    const std::vector<QPointer<QWidget>>& TabOrder() const { return m_tabOrder; }

    // The control that has (or will get on showing) the focus; null for none.
    QWidget* ActiveControl() const;
    // Moves the focus to `control`, or takes it off every control when null. The exit check of
    // the control losing the focus runs first; its exception leaves this call and the focus
    // stays. Then the entry handler of the new control runs.
    void SetActiveControl(QWidget* control);
    void FocusControl(QWidget* control) { SetActiveControl(control); }
    // Moves the focus to the next (or previous) control in tab order, like Tab, with the exit
    // check run first (its exception leaves this call).
    void SelectNext(bool forward = true);

    TModalResult ModalResult() const { return m_modalResult; }
    // A non-zero result ends a modal showing (after the close-query handler agrees).
    void SetModalResult(TModalResult result);
    // Shows the window modally; returns its modal result once it closes.
    TModalResult ShowModal();
    bool Modal() const { return m_loop != nullptr; }
    void Show();
    void Hide() { hide(); }
    // Modal: ends the showing with mrCancel. Otherwise asks OnCloseQuery, then OnClose decides
    // (hide by default; caFree releases the window).
    void Close();
    bool CloseQuery();
    // Destroys the window once its pending events have been handled; returns at once.
    void Release();

    // Handlers of the window itself.
    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDestroy;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

    // Handlers of a control of this window (a widget or an action); created on first use.
    TControlEvents& Events(QObject* control);
    // Runs the control's click handler directly, as the platform's Click does (errors leave).
    void Click(QObject* control);

    // The window's popup menu: shown on a context-menu request anywhere in the window without its
    // own; its shortcuts work while any control of the window has the focus and take precedence
    // over the control's own keys. With a control, the menu belongs to that control and its
    // shortcuts work while the control (or a child of it) has the focus.
    void SetPopupMenu(QMenu* menu, QWidget* control = nullptr);

    void DoCreate() override;
    void Free() override;
    QObject* asObject() override { return this; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The router (formrouter.h) sees Qt's focus and mouse events and calls these transitions;
    // it reads and writes none of the focus state itself.
    friend class FormRouter;
    // Qt moved the focus to `now`, a widget of this window: run the exit check of the control
    // that had it (unless a transition already did) and the enter handlers of the new one; a
    // refused check puts the focus back.
    void focusArrived(QWidget* now);
    // A mouse press is about to move the focus from the focused control to `control`: run the
    // exit check now, so a refused check withholds the click. True lets the press go on.
    bool clickMayMoveFocus(QWidget* control);
    // False while an exit check runs: focus changes it causes are its own business.
    bool tracksFocus() const { return !m_focus.inExitCheck; }
    bool hasFocusedControl() const { return m_focus.focused != nullptr; }
    // Puts the focus back on `control` once Qt has finished the focus change under way.
    void restoreFocusLater(QWidget* control);

    QWidget* controlOf(QWidget* widget) const;
    bool runExitCheck(QWidget* control); // throws; false when the control keeps the focus
    void runEnter(QWidget* control);     // throws
    void moveQtFocus(QWidget* target);
    void prepareWindow();
    void showWindow();
    void reactivate();
    void runDestroy();
    bool popupShortcutMatches(const QKeyEvent& key, QWidget* focus) const;
    // The enabled popup action with this shortcut nearest to `focus`: the menus of the focused
    // control first, then those of its parents, the window's last; null when none.
    QAction* popupShortcutAction(const QKeySequence& shortcut, QWidget* focus) const;
    bool ownsPopupAction(const QAction* action) const;
    void hookControl(QObject* control);
    const TControlEvents* eventsOf(QObject* control) const;

    struct EventsEntry
    {
        QPointer<QObject> object;
        std::unique_ptr<TControlEvents> events;
    };

    TPosition m_position = TPosition::poDesigned;
    TFormBorderStyle m_borderStyle = TFormBorderStyle::bsSizeable;
    int m_borderIcons = biSystemMenu | biMinimize | biMaximize;
    TWindowState m_windowState = TWindowState::wsNormal;
    bool m_keyPreview = false;
    std::vector<QPointer<QWidget>> m_tabOrder;
    std::map<QObject*, EventsEntry> m_events;
    std::vector<std::pair<QPointer<QWidget>, QPointer<QMenu>>> m_popups;

    // The focus as the window sees it. Only the window's own methods change it.
    struct FocusState
    {
        QPointer<QWidget> focused;      // control holding the focus
        QPointer<QWidget> pending;      // set while hidden: gets the focus on showing
        QPointer<QWidget> clickChecked; // a click moving the focus here passed the exit check
        bool moveChecked = false;       // the focus move under way passed the exit check
        bool inExitCheck = false;
        bool moving = false; // the window itself moves Qt's focus
    };
    FocusState m_focus;

    TModalResult m_modalResult = mrNone;
    QEventLoop* m_loop = nullptr;
    bool m_created = false;
    bool m_destroyed = false;
    bool m_shownOnce = false;
};

// Deleter that destroys a window through Free.
struct FormFree
{
    void operator()(TOwnedComponent* c) const
    {
        if (c)
            c->Free();
    }
};
template <class T> using FormPtr = std::unique_ptr<T, FormFree>;

// Creates a window owned by the caller, running both creation phases.
template <class T, class... Args> FormPtr<T> MakeForm(Args&&... args)
{
    FormPtr<T> form(new T(std::forward<Args>(args)...));
    form->DoCreate();
    return form;
}

} // namespace keldo::toolkit
