#pragma once
// TcxDateEdit: a masked date field, day/month/four-digit year, no time part. Its value is a
// TDateTime (whole days since 30/12/1899); the design value 0 shows 30/12/1899. Setting a value
// with a time of day keeps only the date; dates before 01/01/0100 or after 31/12/9999 cannot be
// shown and raise std::out_of_range.
//
// Typing: a click or Tab into the field selects the whole date, and what is typed over it
// starts a new one. Digits fill day, month and year in that order; the separators are put in as
// the day and the month fill up, and a separator typed after one digit completes that part
// ("1/1/2024" and "01012024" both give 01/01/2024). Typed inside the text, a digit overwrites
// the one under the cursor. A two-digit year is taken in the century around today (24: 2024).
// A date pasted as dd/mm/yyyy or yyyy-mm-dd is taken. Backspace and Delete edit; Up, Down,
// PageUp and PageDown step the part under the cursor (by one and by ten); Alt+Down and F4 open
// the calendar. The value follows the text whenever the text is a whole valid date.
//
// A text that is no date (31/02/2024, 00/00/0000, an unfinished one, a year before 1900) is
// never taken: the value stays the last valid date, and when the focus leaves, the exit check
// says so in the module's message box ("Data inválida: 31/02/2024"), selects the text and
// raises the silent abort, so the focus stays and the action that moved it stops. Meant for a
// TForm window, whose focus handling runs the check.

#include "toolkit/controlevents.h"
#include "format/tdatetime.h"

#include <QDate>
#include <QLineEdit>

#include <optional>

class QCalendarWidget;
class QFrame;

namespace keldo::toolkit {

class TcxDateEdit : public QLineEdit, public FocusHooks
{
    Q_OBJECT
public:
    explicit TcxDateEdit(QWidget* parent = nullptr, const QString& name = QString());
    ~TcxDateEdit() override;

    format::TDateTime Date() const;
    void SetDate(format::TDateTime value);

    // The text as shown: "dd/mm/yyyy" for a date, or what is being typed.
    QString Text() const { return text(); }

    // The date a text stands for (the forms typing and pasting accept), or none when it is
    // incomplete, impossible or before 1900. `today` places two-digit years.
    static std::optional<QDate> parseDate(const QString& text, QDate today);

    // Whether the calendar is open.
    bool calendarShown() const;
    QCalendarWidget* calendar() const { return m_calendar; }

    bool exitCheck() override;
    void afterEnter() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void typeCharacter(QChar key);
    void appendCharacter(QChar key);
    void overwriteCharacter(QChar key);
    void paste();
    void step(int amount, bool large);
    int partAtCursor() const;
    void showCalendar();
    void calendarChosen(QDate day);
    void followText();
    void setDay(QDate day);

    QDate m_date;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    bool m_mouseEntered = false;
};

} // namespace keldo::toolkit
