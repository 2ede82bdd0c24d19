/*
 * Translates Qt key events into the platform's terms: virtual-key codes, shift flags and the
 * character that a key press delivers. Each function keeps no state and reads only what it is
 * given.
 */
#include "toolkit/controlevents.h"

namespace keldo::toolkit {

int virtualKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad modifier sends digits and operator keys to their numeric-pad codes. For example,
    // keypad 7 gives VK_NUMPAD0 + 7 = 103, while the main-row 7 stays at its ASCII code 55.
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key; // Qt uses the ASCII capitals
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : key;
    // Function keys are contiguous in both schemes, so F5 is VK_F1 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return keypad ? VK_ADD : 187;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Comma:
        return keypad ? VK_DECIMAL : VK_OEM_COMMA;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : 191;
    // Keys with no platform code return 0, and the key-down step of the router skips them.
    default:
        return 0;
    }
}

TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Alt and Ctrl are mapped; Meta and Keypad set no flag.
    TShiftState s;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    return s;
}

QChar keyCharOf(const QKeyEvent& event)
{
    // Enter, Esc and Backspace are decided by the key code alone, before the modifiers or the
    // event text are read.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar(); // the window takes Tab as a dialog key
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    // Alt with a letter is a menu or accelerator key, not a character (Ctrl+Alt is AltGr).
    if ((mods & Qt::AltModifier) && !ctrl)
        return QChar();
    // Ctrl+letter delivers the control character (Ctrl+C is 3) whatever text the platform gives.
    if (ctrl && !(mods & Qt::AltModifier) && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return QChar(event.key() - Qt::Key_A + 1);
    // Any other key delivers its text only when that text is exactly one character; empty or
    // longer text gives a null character.
    const QString text = event.text();
    if (text.size() == 1)
        return text.at(0);
    return QChar();
}

} // namespace keldo::toolkit
