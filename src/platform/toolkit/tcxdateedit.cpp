/*
 * Implements a date line edit that keeps a last valid date (m_date) apart from the text being
 * typed. Printable keys go through typeCharacter, which either appends, inserting separators as
 * day and month fill, or overwrites in place. After each edit, followText moves m_date only when
 * the text is a whole valid date. Arrow and page keys step the part under the cursor, and a lazily
 * built popup calendar offers a date. exitCheck, run when the focus leaves, normalizes a valid
 * text or shows an error and aborts.
 */
#include "toolkit/tcxdateedit.h"

#include "toolkit/beep.h"
#include "toolkit/dialogservice.h"
#include "toolkit_core/exceptions.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <stdexcept>

namespace keldo::toolkit {

namespace {

// Day 0 of the TDateTime scale: Date() counts whole days from it.
const QDate kDayZero(1899, 12, 30);
const QDate kFirstTyped(1900, 1, 1); // typed dates start here; set ones may be earlier
const QDate kLast(9999, 12, 31);
const QString kFormat = QStringLiteral("dd/MM/yyyy");
constexpr int kParts = 3;

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Places a two-digit year in the window from thisYear-50 (exclusive) to thisYear+50 (inclusive).
// With thisYear 2024: 24 gives 2024, 74 gives 2074, and 80 gives 2080, which exceeds 2074 and
// becomes 1980.
int yearNear(int twoDigits, int thisYear)
{
    int year = thisYear / 100 * 100 + twoDigits;
    if (year > thisYear + 50)
        year -= 100;
    else if (year <= thisYear - 50)
        year += 100;
    return year;
}

} // namespace

TcxDateEdit::TcxDateEdit(QWidget* parent, const QString& name) : QLineEdit(parent)
{
    setObjectName(name);
    // Ten characters is exactly "dd/MM/yyyy".
    setMaxLength(10);
    m_date = kDayZero;
    setText(m_date.toString(kFormat));
    // A trailing action inside the edit opens the calendar.
    QAction* drop =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("calendarButton"));
    drop->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(drop, &QAction::triggered, this, [this] { showCalendar(); });
}

TcxDateEdit::~TcxDateEdit() = default;

format::TDateTime TcxDateEdit::Date() const
{
    // Example: 01/01/1900 is 2 days after 30/12/1899, so the result is 2.
    return format::TDateTime(kDayZero.daysTo(m_date));
}

void TcxDateEdit::SetDate(format::TDateTime value)
{
    const QDate day = kDayZero.addDays(qint64(format::DateOf(value)));
    // Dates back to 01/01/0100 may be set here, even though typing only accepts 1900 and later.
    if (!day.isValid() || day < QDate(100, 1, 1) || day > kLast)
        throw std::out_of_range("TcxDateEdit: the date cannot be shown");
    setDay(day);
}

void TcxDateEdit::setDay(QDate day)
{
    m_date = day;
    setText(day.toString(kFormat));
}

// Accepts yyyy-m-d, d/m/yy(yy) with '/', '.' or '-', and ddmmyy(yy) with no separators. Examples:
// "5.3.24" in 2024 and "05032024" both give 05/03/2024.
std::optional<QDate> TcxDateEdit::parseDate(const QString& text, QDate today)
{
    static const QRegularExpression dayFirst(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    const QString t = text.trimmed();
    int day = 0, month = 0, year = 0;
    QString yearText;
    if (const auto m = yearFirst.match(t); m.hasMatch()) {
        yearText = m.captured(1);
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (const auto d = dayFirst.match(t); d.hasMatch()) {
        day = d.captured(1).toInt();
        month = d.captured(2).toInt();
        yearText = d.captured(3);
    } else if (const auto n = digitsOnly.match(t); n.hasMatch()) {
        day = n.captured(1).toInt();
        month = n.captured(2).toInt();
        yearText = n.captured(3);
    } else {
        return std::nullopt;
    }
    year = yearText.size() == 2 ? yearNear(yearText.toInt(), today.year()) : yearText.toInt();
    const QDate date(year, month, day);
    // QDate rejects impossible days such as 31/02, and dates before 1900 are refused.
    if (!date.isValid() || date < kFirstTyped || date > kLast)
        return std::nullopt;
    return date;
}

bool TcxDateEdit::calendarShown() const
{
    return m_popup && m_popup->isVisible();
}

bool TcxDateEdit::exitCheck()
{
    const QString shown = text();
    // Unchanged text passes without parsing, so a pre-1900 value set through SetDate is still
    // accepted.
    if (shown == m_date.toString(kFormat))
        return true;
    // A valid text is rewritten in the fixed format: "1/1/24" becomes "01/01/2024".
    if (const auto day = parseDate(shown, QDate::currentDate())) {
        setDay(*day);
        return true;
    }
    // An empty field is reported with the mask "__/__/____".
    MessageDlg(QStringLiteral("Data inválida: %1")
                   .arg(shown.isEmpty() ? QStringLiteral("__/__/____") : shown),
               mtError, mbOK);
    selectAll();
    Abort();
}

void TcxDateEdit::afterEnter()
{
    selectAll();
}

void TcxDateEdit::focusInEvent(QFocusEvent* event)
{
    // Remembers a click entry so the first mouse press, after Qt places the cursor, selects the
    // whole text.
    m_mouseEntered = event->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(event);
    // Entered any way but a click (whose press places the cursor first): the whole date.
    if (!m_mouseEntered)
        selectAll();
}

void TcxDateEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // std::exchange clears the flag, so only the first press after the click entry selects all.
    if (std::exchange(m_mouseEntered, false) && event->button() == Qt::LeftButton)
        selectAll();
}

void TcxDateEdit::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is dropped so numeric-keypad arrows and keys match the checks below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Down && mods == Qt::AltModifier) ||
        (key == Qt::Key_F4 && mods == Qt::NoModifier)) {
        showCalendar();
        return;
    }
    // Paste is intercepted so only date-shaped clipboard text gets in.
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Up:
            step(1, false);
            return;
        case Qt::Key_Down:
            step(-1, false);
            return;
        case Qt::Key_PageUp:
            step(1, true);
            return;
        case Qt::Key_PageDown:
            step(-1, true);
            return;
        default:
            break;
        }
    }
    // Only a single printable character without Ctrl or Alt goes to the custom typing. Backspace,
    // Delete and navigation keys reach QLineEdit, and the value then follows the edited text.
    const QString typed = event->text();
    if (typed.size() == 1 && typed[0].isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        typeCharacter(typed[0]);
        return;
    }
    QLineEdit::keyPressEvent(event);
    followText();
}

void TcxDateEdit::typeCharacter(QChar key)
{
    if (!isDigit(key) && !isSeparator(key)) {
        Beep();
        return;
    }
    if (hasSelectedText()) {
        const int at = selectionStart();
        QString t = text();
        // With the whole text selected, the field is cleared and the key starts a new date through
        // the append path.
        if (selectedText().size() == t.size()) {
            clear();
        } else {
            // Part of the text selected: the digit takes its place.
            t.remove(at, selectedText().size());
            if (isDigit(key))
                t.insert(at, key);
            setText(t);
            setCursorPosition(at + (isDigit(key) ? 1 : 0));
            followText();
            return;
        }
    }
    if (cursorPosition() >= text().size())
        appendCharacter(key);
    else
        overwriteCharacter(key);
    followText();
}

void TcxDateEdit::appendCharacter(QChar key)
{
    QString t = text();
    // The number of separators gives the part being typed: 0 is day, 1 is month, 2 is year.
    const int part = int(std::count_if(t.cbegin(), t.cend(), isSeparator));
    const qsizetype lastSeparator = [&t] {
        for (qsizetype i = t.size() - 1; i >= 0; --i) {
            if (isSeparator(t[i]))
                return i;
        }
        return qsizetype(-1);
    }();
    // The characters after the last separator, which form the part being filled.
    QString current = t.mid(lastSeparator + 1);
    if (isSeparator(key)) {
        // A separator completes a day or month of one digit; after a full part it is the one
        // already put in.
        if (part >= kParts - 1 || current.isEmpty())
            return;
        // Pads a one-digit part: "1" followed by '/' becomes "01/".
        if (current.size() == 1)
            t.insert(t.size() - 1, QLatin1Char('0'));
        t += QLatin1Char('/');
    } else if (part >= kParts - 1) {
        // The year takes up to four digits; a fifth beeps.
        if (current.size() >= 4) {
            Beep();
            return;
        }
        t += key;
    } else {
        // Puts in the missing separator when a digit follows a full part that has none.
        if (current.size() >= 2) {
            t += QLatin1Char('/');
            current.clear();
        }
        t += key;
        // The digit that completes a day or month adds the separator. Tracing "01012024": "0",
        // "01/", "01/0", "01/01/", then "01/01/2024".
        if (current.size() + 1 == 2)
            t += QLatin1Char('/');
    }
    setText(t);
    // The cursor goes to the end so the next key appends.
    setCursorPosition(int(t.size()));
}

void TcxDateEdit::overwriteCharacter(QChar key)
{
    QString t = text();
    int at = cursorPosition();
    if (isSeparator(key)) {
        // Moves on to the next part.
        while (at < t.size() && !isSeparator(t[at]))
            ++at;
        setCursorPosition(std::min<int>(at + 1, int(t.size())));
        return;
    }
    // A cursor resting on a separator writes into the digit after it.
    if (isSeparator(t[at]))
        ++at;
    // Past the end, the digit is appended instead.
    if (at >= t.size()) {
        setCursorPosition(int(t.size()));
        appendCharacter(key);
        return;
    }
    t[at] = key;
    setText(t);
    ++at;
    // Steps over a following separator so typing continues into the next part.
    if (at < t.size() && isSeparator(t[at]))
        ++at;
    setCursorPosition(at);
}

void TcxDateEdit::paste()
{
    // Only four-digit years are accepted here. Example: "2024-1-5" is written as "05/01/2024".
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QString pasted = dialogService().clipboardText().trimmed();
    int day = 0, month = 0;
    QString year;
    if (const auto m = dayFirst.match(pasted); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3);
    } else if (const auto y = yearFirst.match(pasted); y.hasMatch()) {
        year = y.captured(1);
        month = y.captured(2).toInt();
        day = y.captured(3).toInt();
    } else {
        Beep();
        return;
    }
    // Written in the field's own form; an impossible date is refused when the focus leaves.
    setText(QStringLiteral("%1/%2/%3")
                .arg(day, 2, 10, QLatin1Char('0'))
                .arg(month, 2, 10, QLatin1Char('0'))
                .arg(year));
    setCursorPosition(int(text().size()));
    followText();
}

int TcxDateEdit::partAtCursor() const
{
    const QString before = text().left(cursorPosition());
    // Counts the separators before the cursor, capped at 2, so the year part covers everything
    // after the second separator.
    return std::min(int(std::count_if(before.cbegin(), before.cend(), isSeparator)), kParts - 1);
}

void TcxDateEdit::step(int amount, bool large)
{
    // Steps from the date in the text when it parses, otherwise from the last valid value.
    const QDate from = parseDate(text(), QDate::currentDate()).value_or(m_date);
    const int n = large ? 10 * amount : amount;
    const int part = partAtCursor();
    const int cursor = cursorPosition();
    // Example: PageUp in the month part adds 10 months. QDate's addMonths moves a day that does
    // not exist to the end of the month, so 31/01/2024 plus one month is 29/02/2024.
    QDate to = part == 0 ? from.addDays(n) : part == 1 ? from.addMonths(n) : from.addYears(n);
    // Clamping keeps the stepped date inside the range that parseDate accepts.
    to = std::clamp(to, kFirstTyped, kLast);
    setDay(to);
    // setDay's setText moves the cursor to the end, so the cursor is put back to stay in the same
    // part.
    setCursorPosition(cursor);
}

void TcxDateEdit::showCalendar()
{
    // Built on the first use only. As a Qt::Popup frame, it closes when the user clicks outside
    // it.
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("calendarPopup"));
        m_popup->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setDateRange(kFirstTyped, kLast);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(m_calendar);
        // Both activation (Enter or double click) and a single click choose a date.
        connect(m_calendar, &QCalendarWidget::activated, this,
                [this](QDate day) { calendarChosen(day); });
        connect(m_calendar, &QCalendarWidget::clicked, this,
                [this](QDate day) { calendarChosen(day); });
    }
    const QDate shown = parseDate(text(), QDate::currentDate()).value_or(m_date);
    // Clamped because a value set through SetDate may lie outside the calendar's range.
    m_calendar->setSelectedDate(std::clamp(shown, kFirstTyped, kLast));
    m_popup->adjustSize();
    // The popup opens under the field's bottom-left corner.
    m_popup->move(mapToGlobal(rect().bottomLeft()));
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void TcxDateEdit::calendarChosen(QDate day)
{
    m_popup->hide();
    setDay(day);
    // The popup focus reason is not a mouse click, so focusInEvent selects all; selectAll also
    // runs explicitly for when the field still has the focus.
    setFocus(Qt::PopupFocusReason);
    selectAll();
}

void TcxDateEdit::followText()
{
    // Only a whole date moves the value: a two-digit year may still be on its way to four.
    static const QRegularExpression whole(
        QStringLiteral("^\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{4}$|^\\d{8}$"));
    // Six-digit entries such as "010124" do not match here, so they move the value only through
    // the exit check.
    if (!whole.match(text()).hasMatch())
        return;
    if (const auto day = parseDate(text(), QDate::currentDate()))
        m_date = *day;
}

} // namespace keldo::toolkit
