/*
 * Implements TNumEdit. filterKey and applyDecimalRules sort each typed character into a KeyFate,
 * and keyPressEvent inserts only what still fits the visible width. No number is stored: Value
 * reparses the text on each call, and SetValue, SetDecimals and the entry hook write it back in
 * fixed notation. Unfocused, paintEvent draws DisplayText over the frame instead of the raw text.
 * exitCheck holds the focus while the value is out of range, and m_selectOnReturn and
 * m_mouseEntered carry a pending select-all from one focus or mouse event to the next.
 */
#include "dialogs/tnumedit.h"

#include "format/formatting.h"
#include "toolkit/beep.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace keldo::dialogs {

using namespace keldo::toolkit;

namespace {
QChar decimalSeparator()
{
    return format::formatSettings().decimalSeparator;
}

// taRightJustify and any value outside the enum fall through to right alignment.
Qt::Alignment qtAlignment(TAlignment a)
{
    switch (a) {
    case taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

TNumEdit::TNumEdit(QWidget* parent, const QString& name) : QLineEdit(parent)
{
    setObjectName(name);
    setAlignment(qtAlignment(m_alignment));
}

TNumEdit::~TNumEdit() = default;

void TNumEdit::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    setAlignment(qtAlignment(alignment));
    if (hasFocus())
        selectAll();
}

void TNumEdit::SetDecimals(int decimals)
{
    // Value is read before the rewrite, so the number is kept and only its count of places
    // changes.
    m_decimals = std::clamp(decimals, 0, 255);
    SetValue(Value());
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

// Every character other than an ASCII digit or the first decimal separator is skipped, wherever it
// stands. Example with a comma separator: -1a2,5,7 collects 012.57 and reads -12.57. A text with
// no digits leaves digits at "0" and is not negated.
double TNumEdit::Value() const
{
    const QString t = text();
    if (!objectName().isEmpty() && t == objectName())
        return 0;
    QString digits = QStringLiteral("0");
    bool separator = false;
    const QChar sep = decimalSeparator();
    for (QChar c : t) {
        if (isAsciiDigit(c)) {
            digits += c;
        } else if (c == sep && !separator) {
            separator = true;
            digits += QLatin1Char('.');
        }
    }
    double value = digits.toDouble();
    if (digits != QLatin1String("0") && t.startsWith(QLatin1Char('-')))
        value = -value;
    return value;
}

QString TNumEdit::fixedText(double value) const
{
    QString format = QStringLiteral("0");
    if (m_decimals > 0)
        format += QLatin1Char('.') + QString(m_decimals, QLatin1Char('0'));
    return format::FormatFloat(format, value);
}

void TNumEdit::SetValue(double value)
{
    setText(fixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::DisplayText() const
{
    if (!m_showSeparator)
        return fixedText(Value());
    QString format = QStringLiteral("#,0");
    if (m_decimals > 0)
        format += QLatin1Char('.') + QString(m_decimals, QLatin1Char('0'));
    return format::FormatFloat(format, Value());
}

bool TNumEdit::allSelected() const
{
    return text().isEmpty() || selectedText().size() == text().size();
}

void TNumEdit::rewriteFixed()
{
    setText(fixedText(Value()));
}

void TNumEdit::beforeEnter()
{
    rewriteFixed();
}

void TNumEdit::afterEnter()
{
    selectAll();
}

// Both bounds at 0 switch the check off. Example: with MinValue 1, MaxValue 10 and text 12,
// OnOutOfRange is called (or a beep sounds), the text is selected and false is returned.
bool TNumEdit::exitCheck()
{
    const double v = Value();
    const bool noRange = m_minValue == 0 && m_maxValue == 0;
    if (noRange || (m_minValue <= v && v <= m_maxValue)) {
        update();
        return true;
    }
    if (auto handler = OnOutOfRange)
        handler(this);
    else
        Beep();
    selectAll();
    // When the user moved the focus, it comes back after the edit has dropped its selection.
    m_selectOnReturn = !hasFocus();
    return false;
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    // The focus reason is kept for the next mouse press. A select-all left pending by exitCheck
    // runs after the base class has handled the focus.
    m_mouseEntered = event->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(event);
    if (std::exchange(m_selectOnReturn, false))
        selectAll();
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // A click that brought the focus selects the whole number.
    if (std::exchange(m_mouseEntered, false) && event->button() == Qt::LeftButton)
        selectAll();
}

QString TNumEdit::textWithInsertion(const QString& inserted) const
{
    QString t = text();
    int at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        t.remove(at, selectedText().size());
    }
    return t.insert(at, inserted);
}

// The edit does not scroll: what does not fit in the visible width cannot be typed.
bool TNumEdit::fitsWidth(const QString& newText) const
{
    // Compares the candidate's pixel width with the contents rectangle less 2 pixels each side,
    // the same area paintEvent draws in.
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect r = style()
                        ->subElementRect(QStyle::SE_LineEditContents, &opt, this)
                        .marginsRemoved(textMargins());
    const int horizontalMargin = 2; // QLineEdit's own margin on each side
    return fontMetrics().horizontalAdvance(newText) <= r.width() - 2 * horizontalMargin;
}

// A separator typed when the text already has one only moves the caret just past it. Otherwise the
// characters right of the caret beyond Decimals are cut off first: with 2 decimals and the caret
// at 2 in 12345 the text becomes 1234, and the inserted separator gives 12,34.
TNumEdit::KeyFate TNumEdit::applyDecimalRules(QChar key, bool all)
{
    const QChar sep = decimalSeparator();
    QString t = text();
    const int caret = cursorPosition();
    if (key == sep && !all) {
        const qsizetype existing = t.indexOf(sep);
        if (existing >= 0) {
            setCursorPosition(int(existing) + 1);
            return KeyFate::Discard;
        }
        if (t.size() - caret > m_decimals) {
            setText(t.left(caret + m_decimals));
            setCursorPosition(caret);
        }
        return KeyFate::Insert;
    }
    // A full decimal part: a digit typed inside it pushes the last digit out; at the end it is
    // refused.
    const qsizetype at = t.indexOf(sep);
    // Example with 2 decimals: the caret at 3 in 1,23 chops the 3, and a typed 9 then gives 1,29.
    if (isAsciiDigit(key) && at >= 0 && caret > at && !hasSelectedText() &&
        t.size() - at - 1 >= m_decimals) {
        if (caret >= t.size())
            return KeyFate::Refuse;
        t.chop(1);
        setText(t);
        setCursorPosition(caret);
    }
    return KeyFate::Insert;
}

TNumEdit::KeyFate TNumEdit::filterKey(QChar& key)
{
    const QChar sep = decimalSeparator();
    // key is a reference, so the mapped separator is what Insert later puts in.
    if (key == QLatin1Char('.') || key == QLatin1Char(','))
        key = sep;
    const ushort code = key.unicode();
    const bool clipboardKey = code == 3 || code == 22 || code == 24;
    const bool allowed =
        isAsciiDigit(key) || key == QLatin1Char('-') || key == sep || code == 8 || clipboardKey;
    if (!allowed)
        return KeyFate::Refuse;
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && key != QLatin1Char('-'))
        return KeyFate::Refuse; // nothing goes in front of the minus sign
    if (key == sep && m_decimals == 0)
        return KeyFate::Refuse;
    // Code 8 and the clipboard codes reach QLineEdit only after the minus-sign and zero-decimals
    // checks.
    if (code == 8 || clipboardKey)
        return KeyFate::Pass;
    const bool all = allSelected();
    // Unless all is selected, '-' toggles the sign in place and keeps the caret beside the same
    // digit: 12 with the caret at 1 becomes -12 with the caret at 2; a value of 0 leaves the text
    // as it is.
    if (key == QLatin1Char('-')) {
        if (all)
            return KeyFate::Insert;
        const double v = Value();
        const int caret = cursorPosition();
        const QString before = text();
        if (v > 0)
            setText(QLatin1Char('-') + before);
        else if (v < 0)
            setText(before.mid(1));
        setCursorPosition(std::max(0, caret + int(text().size() - before.size())));
        return KeyFate::Discard;
    }
    return applyDecimalRules(key, all);
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    QChar key = keyCharOf(*event);
    if (key.isNull()) {
        QLineEdit::keyPressEvent(event); // caret movement, Delete, ...
        return;
    }
    switch (filterKey(key)) {
    case KeyFate::Refuse:
        Beep();
        event->accept();
        return;
    case KeyFate::Discard:
        event->accept();
        return;
    case KeyFate::Pass:
        // A paste whose result would not fit is dropped whole.
        if (key.unicode() == 22 &&
            !fitsWidth(textWithInsertion(QGuiApplication::clipboard()->text()))) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    case KeyFate::Insert:
        // A character that would not fit is dropped without a beep; the event is still accepted so
        // QLineEdit does not insert it.
        if (fitsWidth(textWithInsertion(QString(key))))
            insert(QString(key));
        event->accept();
        return;
    }
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    // While focused the base class draws the editable text. Otherwise the frame and DisplayText
    // are drawn, using the disabled text colour when the control is disabled.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &painter, this);
    const QRect r = style()
                        ->subElementRect(QStyle::SE_LineEditContents, &opt, this)
                        .marginsRemoved(textMargins())
                        .adjusted(2, 0, -2, 0);
    painter.setClipRect(r);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(r, int(qtAlignment(m_alignment)), DisplayText());
}

} // namespace keldo::dialogs
