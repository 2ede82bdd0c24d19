#pragma once
// Handler types with the platform's signatures, the per-control handler table a window keeps,
// and the hooks of controls that have their own entry and exit processing.

#include "component.h"
#include "keys.h"

#include <QChar>

#include <functional>

namespace keldo::toolkit {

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
