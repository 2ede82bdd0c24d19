// The date edit: its value as days since 30/12/1899, the day/month/four-digit-year text, typed
// input, and dates it cannot show.

#include "tdatetime.h"
#include "tcxdateedit.h"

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
};

void TstDateEdit::designValueIsDayZero()
{
    TcxDateEdit edit(nullptr, QStringLiteral("cxDateEdit1"));
    QCOMPARE(edit.objectName(), QStringLiteral("cxDateEdit1"));
    QCOMPARE(edit.Date(), TDateTime(0));
    QCOMPARE(edit.Text(), QStringLiteral("30/12/1899"));
}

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
    TcxDateEdit edit;
    edit.SetDate(value);
    QCOMPARE(edit.Date(), date);
    QCOMPARE(edit.Text(), text);
}

void TstDateEdit::typedDate()
{
    TcxDateEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    // Entering the field the way Tab and Enter do selects the day; the digits fill each part
    // and move on to the next.
    edit.setFocus(Qt::TabFocusReason);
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
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, edit.SetDate(EncodeDate(9999, 12, 31) + 1));
    QCOMPARE(edit.Date(), TDateTime(45356)); // unchanged
}

QTEST_MAIN(TstDateEdit)
#include "tst_dateedit.moc"
