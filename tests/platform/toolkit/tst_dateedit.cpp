// The date edit: its value as days since 30/12/1899, the day/month/four-digit-year text, typed
// input, the texts it reads as dates, the calendar by key, and dates it cannot show. (Typing and
// refusals in a window, on every date field of the filter window: tst_reportwindow.)

#include "format/tdatetime.h"
#include "toolkit/tcxdateedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTest>

using keldo::format::EncodeDate;
using keldo::format::TDateTime;
using keldo::toolkit::TcxDateEdit;

class TstDateEdit : public QObject
{
    Q_OBJECT
private slots:
    void designValueIsDayZero();
    void valueAndText_data();
    void valueAndText();
    void typedDate();
    void unshowableDateIsRefused();
    void parseDate_data();
    void parseDate();
    void calendarByKeys_data();
    void calendarByKeys();
};

// The constructor takes a parent and an object name. A fresh edit holds day zero, and day zero
// shows as 30/12/1899 because the day count starts there.
void TstDateEdit::designValueIsDayZero()
{
    TcxDateEdit edit(nullptr, QStringLiteral("cxDateEdit1"));
    QCOMPARE(edit.objectName(), QStringLiteral("cxDateEdit1"));
    QCOMPARE(edit.Date(), TDateTime(0));
    QCOMPARE(edit.Text(), QStringLiteral("30/12/1899"));
}

// Each row gives the value passed to SetDate, the date it must read back and the text it must
// show. The time of day is dropped: 45356.75 reads back as 45356, and 2.75 as 2. Day 2 is two days
// after 30/12/1899, which is 01/01/1900. Day -1 is 29/12/1899.
void TstDateEdit::valueAndText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("a day") << 45356.0 << 45356.0 << "05/03/2024";
    QTest::newRow("time of day dropped") << 45356.75 << 45356.0 << "05/03/2024";
    QTest::newRow("2.75") << 2.75 << 2.0 << "01/01/1900";
    QTest::newRow("before day zero") << -1.0 << -1.0 << "29/12/1899";
    QTest::newRow("last day of 9999")
        << EncodeDate(9999, 12, 31) << EncodeDate(9999, 12, 31) << "31/12/9999";
}

void TstDateEdit::valueAndText()
{
    QFETCH(double, value);
    QFETCH(double, date);
    QFETCH(QString, text);
    // Each row starts from a new edit, so no value carries over between rows.
    TcxDateEdit edit;
    edit.SetDate(value);
    QCOMPARE(edit.Date(), date);
    QCOMPARE(edit.Text(), text);
}

void TstDateEdit::typedDate()
{
    TcxDateEdit edit;
    edit.show();
    // Focus changes and key clicks reach the edit only once its window is active, so the test
    // waits here first.
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    // Entering the field the way Tab and Enter do selects the day; the digits fill each part
    // and move on to the next.
    edit.setFocus(Qt::TabFocusReason);
    // The eight digits fill the sections in turn: 01 becomes the day, 02 the month and 2025 the
    // four-digit year.
    QTest::keyClicks(&edit, QStringLiteral("01022025"));
    QCOMPARE(edit.Date(), EncodeDate(2025, 2, 1));
    // Up in the day section steps the day.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.Date(), EncodeDate(2025, 2, 2));
}

void TstDateEdit::unshowableDateIsRefused()
{
    TcxDateEdit edit;
    edit.SetDate(45356);
    // The day after 31/12/9999 has no four-digit year to show, so SetDate throws
    // std::out_of_range. The next check shows that the throw leaves the earlier value in place.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, edit.SetDate(EncodeDate(9999, 12, 31) + 1));
    QCOMPARE(edit.Date(), TDateTime(45356)); // unchanged
}

void TstDateEdit::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: no date
    // The rows cover separators, six- and eight-digit runs, two-digit years and year-first order.
    // They also set the lower bound: 31/12/1899 is refused even though it is day zero, while
    // 01/01/1900 is accepted.
    QTest::newRow("dd/mm/yyyy") << "01/02/2024" << QDate(2024, 2, 1);
    QTest::newRow("d/m/yyyy") << "1/2/2024" << QDate(2024, 2, 1);
    QTest::newRow("other separators") << "01-02.2024" << QDate(2024, 2, 1);
    QTest::newRow("digits only") << "01022024" << QDate(2024, 2, 1);
    QTest::newRow("two-digit year") << "01/02/24" << QDate(2024, 2, 1);
    QTest::newRow("two-digit year, last century") << "01/02/99" << QDate(1999, 2, 1);
    QTest::newRow("six digits") << "010224" << QDate(2024, 2, 1);
    QTest::newRow("yyyy-mm-dd") << "2024-02-01" << QDate(2024, 2, 1);
    QTest::newRow("blanks around") << " 01/02/2024 " << QDate(2024, 2, 1);
    QTest::newRow("31 February") << "31/02/2024" << QDate();
    QTest::newRow("29 February, leap year") << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("29 February, common year") << "29/02/2023" << QDate();
    QTest::newRow("zeros") << "00/00/0000" << QDate();
    QTest::newRow("month 13") << "01/13/2024" << QDate();
    QTest::newRow("before 1900") << "31/12/1899" << QDate();
    QTest::newRow("first of 1900") << "01/01/1900" << QDate(1900, 1, 1);
    QTest::newRow("unfinished") << "01/02/" << QDate();
    QTest::newRow("three-digit year") << "01/02/202" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("letters") << "ab/cd/efgh" << QDate();
}

void TstDateEdit::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // parseDate is static and takes a reference date. The two-digit-year rows (24 read as 2024, 99
    // as 1999) are checked only against this reference of 1 June 2025.
    const auto parsed = TcxDateEdit::parseDate(text, QDate(2025, 6, 1));
    // Comparing has_value with isValid checks both outcomes at once. The value itself is compared
    // only when there is one.
    QCOMPARE(parsed.has_value(), date.isValid());
    if (parsed)
        QCOMPARE(*parsed, date);
}

void TstDateEdit::calendarByKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("choose"); // Right and Enter in the calendar, or Escape
    QTest::newRow("Alt+Down, choose") << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
    QTest::newRow("F4, choose") << int(Qt::Key_F4) << int(Qt::NoModifier) << true;
    QTest::newRow("F4, Escape") << int(Qt::Key_F4) << int(Qt::NoModifier) << false;
}

void TstDateEdit::calendarByKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, choose);
    TcxDateEdit edit;
    edit.SetDate(EncodeDate(2024, 3, 15));
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    edit.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The calendar opens through posted events, so QTRY polls until it is shown.
    QTRY_VERIFY(edit.calendarShown());
    QCOMPARE(edit.calendar()->selectedDate(), QDate(2024, 3, 15));
    // The following clicks go to the focused widget, so the test waits until the focus is inside
    // the calendar rather than still in the edit.
    QTRY_VERIFY(QApplication::focusWidget() &&
                edit.calendar()->isAncestorOf(QApplication::focusWidget()));
    if (choose) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QTRY_VERIFY(!edit.calendarShown());
    // Right moves the selection from 15 to 16 March and Enter takes it. Escape closes the calendar
    // and keeps 15 March, and the text follows the value.
    QCOMPARE(edit.Date(), EncodeDate(2024, 3, choose ? 16 : 15));
    QCOMPARE(edit.Text(), choose ? QStringLiteral("16/03/2024") : QStringLiteral("15/03/2024"));
}

QTEST_MAIN(TstDateEdit)
#include "tst_dateedit.moc"
