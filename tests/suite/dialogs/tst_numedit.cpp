// Numeric edit: parsing, key filtering, sign toggle, decimal separator rules, caret rules, range
// check, focused and unfocused display. Keys are real key events on the offscreen platform, with
// the Brazilian separators (comma for decimals, full stop for thousands).

#include "dialogs/tnumedit.h"
#include "format/formatting.h"
#include "toolkit/beep.h"
#include "toolkit/tapplication.h"
#include "toolkit/tform.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace keldo::toolkit;
using keldo::dialogs::TNumEdit;

namespace {

// Hosts the edit between two line edits so that Tab can move into and out of it; it counts OnExit
// calls and records the text seen at OnEnter.
class HostForm : public TForm
{
public:
    HostForm() : TForm(QStringLiteral("F_Host"))
    {
        SetClientSize(240, 120);
        auto* layout = new QVBoxLayout(this);
        before = new QLineEdit(this);
        before->setObjectName(QStringLiteral("before"));
        // The control is named "edtFornecedor"; the value test checks that this name is not read
        // as a number.
        num = new TNumEdit(this, QStringLiteral("edtFornecedor"));
        num->setMinimumWidth(200);
        after = new QLineEdit(this);
        after->setObjectName(QStringLiteral("after"));
        layout->addWidget(before);
        layout->addWidget(num);
        layout->addWidget(after);
        // The order before, num, after lets a Tab from before enter num and a Tab from num leave
        // it.
        SetTabOrder({before, num, after});
        // exits counts only leaves that complete; rangeCheckHoldsTheFocus expects it to stay 0
        // while a value is refused.
        Events(num).OnExit = [this](QObject*) { ++exits; };
        // Captures the text at the moment OnEnter runs, so enteringNormalisesAndSelects can tell
        // whether the rewrite happened before the event.
        Events(num).OnEnter = [this](QObject*) { enteredText = num->text(); };
    }
    QLineEdit* before;
    TNumEdit* num;
    QLineEdit* after;
    int exits = 0;
    QString enteredText;
};

// Types `keys` into the focused edit: '\b' is Backspace, '\r' Enter, '<' Left, '>' Right.
void typeKeys(QWidget* w, const QString& keys)
{
    // Each character becomes one key click; characters not mapped here are sent as Latin-1, so
    // '-', ',', '.' and digits arrive exactly as written.
    for (QChar c : keys) {
        switch (c.unicode()) {
        case '\b':
            QTest::keyClick(w, Qt::Key_Backspace);
            break;
        case '\r':
            QTest::keyClick(w, Qt::Key_Return);
            break;
        case '<':
            QTest::keyClick(w, Qt::Key_Left);
            break;
        case '>':
            QTest::keyClick(w, Qt::Key_Right);
            break;
        default:
            QTest::keyClick(w, c.toLatin1());
            break;
        }
    }
}

} // namespace

// The application and Brazilian formatting last for the whole run, while init builds a new host
// form before each test.
class TestNumEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void value_data();
    void value();
    void setValueAndDecimals_data();
    void setValueAndDecimals();
    void displayText_data();
    void displayText();
    void typing_data();
    void typing();
    void clipboardKeysPass();
    void textCannotGrowPastTheWidth();
    void enteringNormalisesAndSelects();
    void clickSelectsAllOnlyWhenEntering();
    void rangeCheckHoldsTheFocus_data();
    void rangeCheckHoldsTheFocus();
    void unfocusedPaintingShowsTheFormattedValue();

private:
    void showHost();
    std::unique_ptr<TApplication> m_app;
    FormPtr<HostForm> m_form;
    // Counts beeps from the handler set in initTestCase; init resets it so each test sees only the
    // keys it refused itself.
    int m_beeps = 0;
};

void TestNumEdit::initTestCase()
{
    m_app = std::make_unique<TApplication>(QStringLiteral("Keldo"));
    // Brazilian settings make the comma the decimal separator and the full stop the thousands
    // separator, which every expected string below assumes.
    keldo::format::formatSettings() = keldo::format::brazilianSettings();
    // Refused input calls this handler instead of making a real beep.
    setBeepHandler([this] { ++m_beeps; });
}

void TestNumEdit::cleanupTestCase()
{
    // The handler is cleared before the form and application go, because it captures this.
    setBeepHandler(nullptr);
    m_form.reset();
    m_app.reset();
}

void TestNumEdit::init()
{
    // A new form per test keeps decimals, range, separator and handlers set by one test from
    // reaching the next.
    m_form = MakeForm<HostForm>();
    m_beeps = 0;
}

void TestNumEdit::showHost()
{
    m_form->Show();
    // Key events need an active window, so every test that types calls showHost first.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestNumEdit::value_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("thousands and decimals") << "1.234,56" << 1234.56;
    // Only the first comma counts as the decimal separator and later ones are skipped: "12,3,4"
    // reads as 12.34.
    QTest::newRow("later separators skipped") << "12,3,4" << 12.34;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("no digits") << "abc" << 0.0;
    QTest::newRow("negative") << "-15" << -15.0;
    QTest::newRow("minus alone") << "-" << 0.0;
    // A minus counts only in first place; in "x-5" it is ignored and the digits give 5.
    QTest::newRow("minus not first") << "x-5" << 5.0;
    // Non-digits between digits are dropped: "1a2b3" gives 123.
    QTest::newRow("letters between digits") << "1a2b3" << 123.0;
    QTest::newRow("the control's name") << "edtFornecedor" << 0.0;
    QTest::newRow("separator last") << "7," << 7.0;
}

void TestNumEdit::value()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    m_form->num->SetText(text);
    QCOMPARE(m_form->num->Value(), value);
}

void TestNumEdit::setValueAndDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("newDecimals");
    QTest::addColumn<QString>("rewritten");
    // 1234.5 with 2 decimals becomes "1234,50" with no thousands separator in the text; switching
    // to 0 decimals rewrites it rounded to "1235".
    QTest::newRow("two decimals") << 1234.5 << 2 << "1234,50" << 0 << "1235";
    // -2.5 rounds away from zero to "-3"; switching to one decimal then rewrites that value as
    // "-3,0".
    QTest::newRow("half away from zero") << -2.5 << 0 << "-3" << 1 << "-3,0";
    QTest::newRow("zero") << 0.0 << 2 << "0,00" << 3 << "0,000";
}

void TestNumEdit::setValueAndDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(int, newDecimals);
    QFETCH(QString, rewritten);
    m_form->num->SetDecimals(decimals);
    m_form->num->SetValue(value);
    QCOMPARE(m_form->num->text(), text);
    m_form->num->SetDecimals(newDecimals);
    QCOMPARE(m_form->num->text(), rewritten);
}

void TestNumEdit::displayText_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // With the separator on, the year 2024 shows as "2.024"; turning the separator off is how a
    // year avoids that.
    QTest::newRow("year with separator") << 0 << true << "2024"
                                         << "2.024";
    QTest::newRow("year without separator") << 0 << false << "2024"
                                            << "2024";
    // An empty box still shows zero with the full decimals: "0,00".
    QTest::newRow("empty box") << 2 << true << ""
                               << "0,00";
    QTest::newRow("negative amount") << 2 << true << "-1234,5"
                                     << "-1.234,50";
    QTest::newRow("fixed notation") << 2 << false << "1234,5"
                                    << "1234,50";
}

void TestNumEdit::displayText()
{
    QFETCH(int, decimals);
    QFETCH(bool, separator);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    m_form->num->SetDecimals(decimals);
    m_form->num->SetShowSeparator(separator);
    m_form->num->SetText(text);
    QCOMPARE(m_form->num->DisplayText(), shown);
    QCOMPARE(m_form->num->text(), text); // the formatting exists only in the painting
}

void TestNumEdit::typing_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret"); // -1: all selected
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<int>("beeps");
    // A minus toggles the sign and the caret moves with the digits: "15" with the caret at 2
    // becomes "-15" with the caret at 3, and a second minus takes the sign off again.
    QTest::newRow("minus toggles on") << 0 << "15" << 2 << "-"
                                      << "-15" << 3 << 0;
    QTest::newRow("minus toggles off") << 0 << "15" << 2 << "--"
                                       << "15" << 2 << 0;
    // Taking the sign off "-15" with the caret at 2 leaves it at 1, still after the same digit.
    QTest::newRow("minus keeps caret by its digit") << 0 << "-15" << 2 << "-"
                                                    << "15" << 1 << 0;
    // Zero takes no sign, so a minus leaves "0" as it is, without a beep.
    QTest::newRow("minus on zero does nothing") << 0 << "0" << 1 << "-"
                                                << "0" << 1 << 0;
    // With everything selected, a minus replaces the text and leaves "-" with the caret after it.
    QTest::newRow("minus replaces all selected") << 0 << "15" << -1 << "-"
                                                 << "-" << 1 << 0;
    // Nothing may go before the minus: typing at caret 0 of "-15" beeps and changes nothing.
    QTest::newRow("nothing before the minus") << 0 << "-15" << 0 << "5"
                                              << "-15" << 0 << 1;
    // With zero decimals a comma is refused with a beep.
    QTest::newRow("no separator without decimals") << 0 << "2024" << 4 << ","
                                                   << "2024" << 4 << 1;
    // A full stop is taken as the decimal comma.
    QTest::newRow("full stop becomes comma") << 2 << "12" << 2 << ".5"
                                             << "12,5" << 4 << 0;
    // A comma typed while one already exists moves the caret past the existing one: caret 1 in
    // "12,5" goes to 3, so "7" is inserted there, giving "12,75" with the caret at 4.
    QTest::newRow("comma jumps after existing one") << 2 << "12,5" << 1 << ",7"
                                                    << "12,75" << 4 << 0;
    // A comma typed at 1 in "12345" keeps only as many following digits as the decimals allow,
    // giving "1,23" with the caret at 2.
    QTest::newRow("separator cuts the tail") << 2 << "12345" << 1 << ","
                                             << "1,23" << 2 << 0;
    // Once both decimals are filled, a digit at the end is refused with a beep.
    QTest::newRow("full decimals at the end") << 2 << "1,25" << 4 << "3"
                                              << "1,25" << 4 << 1;
    // Inside full decimals a digit overwrites the next one: "1,25" with the caret at 3 plus "9"
    // gives "1,29" with the caret at 4.
    QTest::newRow("full decimals inside") << 2 << "1,25" << 3 << "9"
                                          << "1,29" << 4 << 0;
    // Backspace still works at a full end.
    QTest::newRow("Backspace at a full end") << 2 << "1,25" << 4 << "\b"
                                             << "1,2" << 3 << 0;
    QTest::newRow("letter refused") << 2 << "12" << 2 << "a"
                                    << "12" << 2 << 1;
    // Enter is refused like a letter and beeps.
    QTest::newRow("Enter refused") << 2 << "12" << 2 << "\r"
                                   << "12" << 2 << 1;
    // Arrow keys pass through: two Lefts move the caret from 2 to 0, then "3" is inserted, giving
    // "312" with the caret at 1.
    QTest::newRow("arrows move the caret") << 2 << "12" << 2 << "<<3"
                                           << "312" << 1 << 0;
}

void TestNumEdit::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, caretAfter);
    QFETCH(int, beeps);
    TNumEdit* num = m_form->num;
    num->SetDecimals(decimals);
    showHost();
    m_form->FocusControl(num);
    num->setText(start);
    // A caret of -1 in the data table selects the whole text instead of placing the caret.
    if (caret < 0)
        num->selectAll();
    else
        num->setCursorPosition(caret);
    typeKeys(num, keys);
    QCOMPARE(num->text(), text);
    QCOMPARE(num->cursorPosition(), caretAfter);
    QCOMPARE(m_beeps, beeps);
}

void TestNumEdit::clipboardKeysPass()
{
    TNumEdit* num = m_form->num;
    showHost();
    m_form->FocusControl(num);
    num->setText(QStringLiteral("1234"));
    num->selectAll();
    // Ctrl+X and Ctrl+V get past the filter, so cut empties the box and paste brings "1234" back;
    // Ctrl+A is refused and gives exactly one beep.
    QTest::keyClick(num, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(num->text(), QString());
    QTest::keyClick(num, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(num->text(), QStringLiteral("1234"));
    QTest::keyClick(num, Qt::Key_A, Qt::ControlModifier); // not a clipboard key
    QCOMPARE(m_beeps, 1);
}

void TestNumEdit::textCannotGrowPastTheWidth()
{
    TNumEdit* num = m_form->num;
    num->setMinimumWidth(0);
    num->setFixedWidth(60);
    showHost();
    m_form->FocusControl(num);
    num->setText(QString());
    // 29 digits are typed into a 60-pixel edit; the text has to grow past three characters but
    // stop before all 29 fit, and its painted width must stay within the control.
    typeKeys(num, QStringLiteral("12345678901234567890123456789"));
    QVERIFY(num->text().size() > 3);
    QVERIFY(num->text().size() < 29);
    QVERIFY(num->fontMetrics().horizontalAdvance(num->text()) <= num->width());
}

void TestNumEdit::enteringNormalisesAndSelects()
{
    TNumEdit* num = m_form->num;
    num->SetText(QStringLiteral("1.234,5"));
    showHost();
    // After showHost the focus starts on before, so the Tab below is what enters num.
    QCOMPARE(QApplication::focusWidget(), m_form->before);
    QTest::keyClick(m_form->before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), num);
    QCOMPARE(m_form->enteredText, QStringLiteral("1234,50")); // rewritten before OnEnter
    // On entry "1.234,5" becomes the plain value with full decimals, "1234,50", and the whole text
    // is selected.
    QCOMPARE(num->text(), QStringLiteral("1234,50"));
    QCOMPARE(num->selectedText(), num->text());
    // Leaving keeps the text as typed.
    typeKeys(num, QStringLiteral("77"));
    QTest::keyClick(num, Qt::Key_Tab);
    // Typing replaces the selection, and leaving does not reformat "77"; OnExit fires exactly
    // once.
    QCOMPARE(num->text(), QStringLiteral("77"));
    QCOMPARE(m_form->exits, 1);
}

void TestNumEdit::clickSelectsAllOnlyWhenEntering()
{
    TNumEdit* num = m_form->num;
    num->SetText(QStringLiteral("4321"));
    showHost();
    // The first click, near the right end, enters the control and selects the whole text, which is
    // already rewritten to "4321,00".
    QTest::mouseClick(num, Qt::LeftButton, Qt::NoModifier,
                      QPoint(num->width() - 5, num->height() / 2));
    QCOMPARE(QApplication::focusWidget(), num);
    QCOMPARE(num->selectedText(), QStringLiteral("4321,00"));
    // A second click while the control has focus only places the caret, so no selection is left.
    QTest::mouseClick(num, Qt::LeftButton, Qt::NoModifier,
                      QPoint(num->width() - 5, num->height() / 2));
    QVERIFY(!num->hasSelectedText());
}

void TestNumEdit::rangeCheckHoldsTheFocus_data()
{
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QString>("leaveBy");
    QTest::newRow("Tab, with OnOutOfRange") << true << "tab";
    QTest::newRow("Tab, beep") << false << "tab";
    QTest::newRow("active control set to none") << true << "none";
}

void TestNumEdit::rangeCheckHoldsTheFocus()
{
    QFETCH(bool, handler);
    QFETCH(QString, leaveBy);
    TNumEdit* num = m_form->num;
    // The range is 1 to 100 with no decimals, and the text "0" set below falls outside it.
    num->SetDecimals(0);
    num->SetMinValue(1);
    num->SetMaxValue(100);
    int outOfRange = 0;
    if (handler) {
        // When OnOutOfRange is set it is called instead of the beep; the counts below check that
        // exactly one of the two happens.
        num->OnOutOfRange = [&](QObject* sender) {
            QCOMPARE(sender, num);
            ++outOfRange;
        };
    }
    showHost();
    m_form->FocusControl(num);
    num->setText(QStringLiteral("0"));
    auto leave = [&] {
        if (leaveBy == QLatin1String("tab"))
            QTest::keyClick(num, Qt::Key_Tab);
        else
            m_form->SetActiveControl(nullptr);
        QTest::qWait(20); // the focus is put back after the refused move
    };
    leave();
    // A refused leave puts the focus back on num, keeps it as the active control, selects "0" and
    // does not call OnExit.
    QCOMPARE(QApplication::focusWidget(), num);
    QCOMPARE(m_form->ActiveControl(), num);
    QCOMPARE(num->selectedText(), QStringLiteral("0"));
    QCOMPARE(m_form->exits, 0);
    QCOMPARE(outOfRange, handler ? 1 : 0);
    QCOMPARE(m_beeps, handler ? 0 : 1);

    // 100 lies inside the range, so this leave succeeds and OnExit runs once.
    num->setText(QStringLiteral("100"));
    leave();
    QVERIFY(QApplication::focusWidget() != num);
    QCOMPARE(m_form->exits, 1);
}

void TestNumEdit::unfocusedPaintingShowsTheFormattedValue()
{
    TNumEdit* num = m_form->num;
    num->SetDecimals(0);
    num->SetText(QStringLiteral("2024"));
    showHost();
    // While unfocused the control paints the formatted value, so the checks compare grabbed images
    // rather than text().
    QVERIFY(!num->hasFocus());
    const QImage withSeparator = num->grab().toImage();
    num->SetShowSeparator(false);
    const QImage without = num->grab().toImage();
    // Turning the separator off has to change how 2024 is painted.
    QVERIFY(withSeparator != without);
    num->SetText(QStringLiteral("2.024")); // same value, same painting
    QCOMPARE(num->grab().toImage(), without);
}

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
