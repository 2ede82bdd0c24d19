#pragma once
// The platform's virtual-key codes and shift state, as key handlers receive them, and their
// mapping from Qt's key events. A key without a platform code maps to 0.

#include <QFlags>
#include <QKeyEvent>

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

} // namespace keldo::toolkit
