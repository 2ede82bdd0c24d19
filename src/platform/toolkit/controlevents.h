#pragma once
// What the platform's key and focus handlers receive: the virtual-key codes and shift state and
// their mapping from Qt's key events (a key without a platform code maps to 0), the handler types
// with the platform's signatures, the per-control handler table a window keeps, and the hooks of
// controls that have their own entry and exit processing. Depends on Qt alone, so that the window
// base can include it without lengthening every window's include chain.

#include <QChar>
#include <QFlags>
#include <QKeyEvent>
#include <QObject>

#include <functional>

namespace keldo::toolkit {

enum TShiftFlag
{
    ssShift = 0x1,
    ssAlt = 0x2,
    ssCtrl = 0x4,
};
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

enum : int
{
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_NUMPAD0 = 96,
    VK_MULTIPLY = 106,
    VK_ADD = 107,
    VK_SUBTRACT = 109,
    VK_DECIMAL = 110,
    VK_DIVIDE = 111,
    VK_F1 = 112,
    VK_F3 = 114,
    VK_F12 = 123,
    VK_OEM_COMMA = 188,
    VK_OEM_MINUS = 189,
    VK_OEM_PERIOD = 190,
};

// The platform's code for a Qt key ('A'..'Z' and '0'..'9' are their ASCII codes).
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers);
// The character a key press delivers to key-press handlers (13 for Enter, 27 for Esc, 8 for
// Backspace), or a null character when it delivers none.
QChar keyCharOf(const QKeyEvent& event);

// The notify signature (the same type toolkit_core/component.h names for the data module).
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Key down: `Key` is the platform's virtual-key code; setting it to 0 swallows the key.
using TKeyEvent = std::function<void(QObject* Sender, int& Key, TShiftState Shift)>;
// Key press: `Key` is the character; setting it to a null character swallows it, another
// character replaces it.
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;

enum class TCloseAction
{
    caNone,
    caHide,
    caFree,
    caMinimize
};
using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

// Handlers of one control (a widget or a menu action) of a window. OnClick is fired by a button's
// or action's click; OnChange by a combo box the user changes and by an edit's text changing;
// OnEnter / OnExit when the focus enters or leaves the control within its window.
struct TControlEvents
{
    TNotifyEvent OnClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
};

// Implemented by controls with their own entry and exit processing.
class FocusHooks
{
public:
    virtual ~FocusHooks() = default;
    // Runs before the exit handler. Returning false keeps the focus in the control, without an
    // error, and the exit handler does not run. A check that has told the user why may raise
    // instead, as an exit handler does: the focus stays and the action that moved it stops.
    virtual bool exitCheck() { return true; }
    // Run when the focus enters the control within its window: before and after the entry
    // handler (not when the window merely becomes active again).
    virtual void beforeEnter() {}
    virtual void afterEnter() {}
};

} // namespace keldo::toolkit
