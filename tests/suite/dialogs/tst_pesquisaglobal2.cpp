// The earlier word-search dialog over the customer fixture: "Contendo" first in its operator
// list, a single match that waits for the user, ROWID columns kept, the search text kept between
// calls without being selected, title-click ordering beside the search, and the keys that accept
// and cancel. Driven with real keys and clicks.

#include "lookupfixture.h"

#include "dialogs/c_pesquisaglobal2.h"
#include "toolkit/tapplication.h"
#include "toolkit_data/tdbgrid.h"
#include "db/tquery.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace keldo::dialogs;
using keldo::db::Variant;

namespace {

// Drives the word-search lookup dialog from inside its own modal loop and checks its operator
// list, the query text it builds, the value it returns and where focus lands. Each test calls
// open, which queues a script on a zero-delay timer and then enters Open. The timer fires once the
// modal loop runs, the script presses keys and clicks, and a dialog still waiting afterwards is
// cancelled with Esc so that Open returns. m_stayedOpen records whether the script itself left the
// dialog waiting, and init and cleanup give every test function and data row a fresh dialog from
// the application object. kClientes supplies the customer columns whose quoted aliases the
// predicates name.
const QString kClientes =
    QStringLiteral("select codigo as \"Código\", nome as \"Nome\", cidade as \"Cidade\" "
                   "from cliente");

} // namespace

class TestPesquisaGlobal2 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void defaultOperator_data();
    void defaultOperator();
    void singleMatchWaits_data();
    void singleMatchWaits();
    void rowidKept();
    void accept_data();
    void accept();
    void titleClickKeepsSearch();
    void searchTextKeptNotSelected();

private:
    // Declared outside the slots section, so QTest does not run it as a test function.
    Variant open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                 pgStyle style, const std::function<void()>& script);
    void search(const QString& text);
    QStringList gridColumn(int column) const;

    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    std::unique_ptr<LookupFixture> m_fixture;
    // Recreated by init for every test function and data row and released with Free in cleanup, so
    // state the dialog keeps between calls only carries over within one test function.
    TF_PesquisaGlobal2* m_dialog = nullptr;
    // Set by the queued script in open: true when the script ended with no modal result, in which
    // case open cancelled the dialog itself.
    bool m_stayedOpen = false;
};

void TestPesquisaGlobal2::initTestCase()
{
    // The application object is created first because init asks it for every dialog.
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    m_fixture = std::make_unique<LookupFixture>();
}

void TestPesquisaGlobal2::cleanupTestCase()
{
    // Released in reverse order of creation: the fixture before the application.
    m_fixture.reset();
    m_app.reset();
}

void TestPesquisaGlobal2::init()
{
    m_dialog = m_app->CreateForm<TF_PesquisaGlobal2>();
    m_stayedOpen = false;
}

void TestPesquisaGlobal2::cleanup()
{
    m_dialog->Free();
    m_dialog = nullptr;
}

Variant TestPesquisaGlobal2::open(const QString& sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style,
                                  const std::function<void()>& script)
{
    // The zero-delay timer only fires after Open below has entered the dialog's modal event loop,
    // so the script runs with the dialog shown, and the references captured by [&] stay alive
    // because Open has not yet returned.
    QTimer::singleShot(0, m_dialog, [&] {
        // If the window never becomes active, the test fails and the dialog is closed with mrAbort
        // so that Open returns instead of waiting forever.
        if (!QTest::qWaitForWindowActive(m_dialog)) {
            QTest::qFail("the dialog did not become active", __FILE__, __LINE__);
            m_dialog->SetModalResult(keldo::toolkit::mrAbort);
            return;
        }
        script();
        // mrNone means no key or click in the script accepted or cancelled the dialog; Esc on the
        // focused widget then ends the loop, and the tests read the flag to tell an accept or
        // cancel from a dialog left waiting.
        m_stayedOpen = m_dialog->ModalResult() == keldo::toolkit::mrNone;
        if (m_stayedOpen)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Open blocks until the modal loop ends and yields the chosen value, or a null Variant when
    // the dialog was cancelled.
    return m_dialog->Open(sql, resultField, defaultField, defaultOperator, style);
}

void TestPesquisaGlobal2::search(const QString& text)
{
    // The click gives the box focus; select-all and Delete clear any earlier text so the typed
    // text replaces it, and Return runs the search with the column and operator currently
    // selected.
    QTest::mouseClick(m_dialog->Word_Search, Qt::LeftButton);
    m_dialog->Word_Search->selectAll();
    QTest::keyClick(m_dialog->Word_Search, Qt::Key_Delete);
    QTest::keyClicks(m_dialog->Word_Search, text);
    QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
}

QStringList TestPesquisaGlobal2::gridColumn(int column) const
{
    QStringList values;
    // Reads the grid's model row by row for the given zero-based column, so values come back as
    // the model presents them.
    const QAbstractItemModel* model = m_dialog->DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, column).data().toString();
    return values;
}

void TestPesquisaGlobal2::defaultOperator_data()
{
    // defaultOperator counts from 1 into the operator list: 1, 2 and 3 pick the three LIKE forms
    // and 9 picks the last entry, and the typed "al" reaches the query in upper case.
    QTest::addColumn<int>("defaultOperator");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("whereLine"); // after searching "al" in "Nome"
    QTest::newRow("1 is Contendo") << 1 << "Contendo"
                                   << "WHERE UPPER(\"Nome\") LIKE '%AL%'";
    QTest::newRow("2 is Iniciado") << 2 << "Iniciado"
                                   << "WHERE UPPER(\"Nome\") LIKE 'AL%'";
    QTest::newRow("3 is Finalizado") << 3 << "Finalizado"
                                     << "WHERE UPPER(\"Nome\") LIKE '%AL'";
    QTest::newRow("9 is <>") << 9 << "<>"
                             << "WHERE UPPER(\"Nome\") <> 'AL'";
}

void TestPesquisaGlobal2::defaultOperator()
{
    QFETCH(int, defaultOperator);
    QFETCH(QString, item);
    QFETCH(QString, whereLine);
    QString selected;
    QStringList lines, operators;
    // resultField 1 and defaultField 2 make the search run on the "Nome" column; pgWordSearch
    // shows the search panel.
    open(kClientes, 1, 2, defaultOperator, pgWordSearch, [&] {
        selected = m_dialog->ComboBox2->currentText();
        for (int i = 0; i < m_dialog->ComboBox2->count(); ++i)
            operators << m_dialog->ComboBox2->itemText(i);
        search(QStringLiteral("al"));
        // Captured while the dialog is still open: the statement is wrapped as a subquery, the
        // predicate goes under the WHERE marker line, and no ORDER BY line follows yet.
        lines = m_dialog->Query->SQL().lines();
    });
    QCOMPARE(selected, item);
    QCOMPARE(operators,
             (QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
    QCOMPARE(lines, (QStringList{"SELECT * FROM (", kClientes, ")", "/* Clausula WHERE */",
                                 whereLine, "/* Clausula ORDER BY */"}));
}

void TestPesquisaGlobal2::singleMatchWaits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Rows cover one, several and no matches for a Contendo search on "Nome"; all three leave the
    // dialog waiting.
    QTest::newRow("one match") << "gama" << QStringList{"Gama Peças"};
    QTest::newRow("two matches") << "ta" << QStringList{"Beta Comércio", "Delta SA", "Zeta"};
    QTest::newRow("none") << "xyz" << QStringList{};
}

void TestPesquisaGlobal2::singleMatchWaits()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QStringList shown;
    QString focus;
    const Variant result = open(kClientes, 1, 2, 1, pgWordSearch, [&] {
        search(text);
        shown = gridColumn(1);
        focus = QApplication::focusWidget()->objectName();
    });
    // Even a single match does not close the dialog here, so the result is null because open
    // cancels it afterwards.
    QVERIFY(m_stayedOpen);
    QVERIFY(result.isNull());
    QCOMPARE(shown, names);
    QCOMPARE(focus, QStringLiteral("DBGrid1")); // Enter in the search panel moves to the grid
}

void TestPesquisaGlobal2::rowidKept()
{
    QStringList items;
    bool rowidShown = false;
    // The second column is aliased ROWID; resultField 2 returns it, defaultField 2 preselects it
    // in the column list, and operator 4 is "=" in the list checked above.
    const Variant result =
        open(QStringLiteral("select nome as \"Nome\", codigo as ROWID from cliente"), 2, 2, 4,
             pgWordSearch, [&] {
                 for (int i = 0; i < m_dialog->ComboBox1->count(); ++i)
                     items << m_dialog->ComboBox1->itemText(i);
                 // Column 1 is the ROWID column, which this dialog leaves visible.
                 rowidShown = m_dialog->DBGrid1->ColumnVisible(1);
                 QCOMPARE(m_dialog->ComboBox1->currentText(), QStringLiteral("ROWID"));
                 search(QStringLiteral("4"));
                 // Return in the grid accepts the current row, the one whose ROWID equals 4, so
                 // the dialog closes with 4.
                 QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return);
             });
    QCOMPARE(items, (QStringList{"Nome", "ROWID"}));
    QVERIFY(rowidShown);
    QVERIFY(!m_stayedOpen);
    QCOMPARE(result.toInteger(), 4);
}

void TestPesquisaGlobal2::accept_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("expected"); // empty: Null
    // downs is how many times Down moves from the first row; the accepts expect that row's code
    // (3, 2 and 1), while both cancel rows move once and still expect null.
    QTest::newRow("Enter in the grid") << "enter" << 2 << "3";
    QTest::newRow("double click") << "double" << 1 << "2";
    QTest::newRow("OK button") << "ok" << 0 << "1";
    QTest::newRow("Esc") << "esc" << 1 << "";
    QTest::newRow("Cancela button") << "cancel" << 1 << "";
}

void TestPesquisaGlobal2::accept()
{
    QFETCH(QString, how);
    QFETCH(int, downs);
    QFETCH(QString, expected);
    // pgSingle hides the search panel and disables the search menu item, so only grid keys, clicks
    // and the two buttons are driven.
    const Variant result = open(kClientes, 1, 2, 1, pgSingle, [&] {
        QVERIFY(!m_dialog->Panel1->isVisible());
        QVERIFY(!m_dialog->Pesquisar1->isEnabled());
        keldo::toolkit::TDBGrid* grid = m_dialog->DBGrid1;
        // Clicking the first row's "Nome" cell focuses the grid and makes row 0 current before the
        // Down keys move on.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(grid, Qt::Key_Down);
        // The double click targets the row reached by the Down keys, so it accepts the same row
        // that Enter would.
        const QPoint cell = grid->visualRect(grid->model()->index(downs, 1)).center();
        if (how == QLatin1String("enter"))
            QTest::keyClick(grid, Qt::Key_Return);
        else if (how == QLatin1String("double"))
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        else if (how == QLatin1String("ok"))
            QTest::mouseClick(m_dialog->B_OK, Qt::LeftButton);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(grid, Qt::Key_Escape);
        else
            QTest::mouseClick(m_dialog->B_Cancela, Qt::LeftButton);
    });
    // Every row ends the dialog: accepts return the code as text and cancels return null.
    QVERIFY(!m_stayedOpen);
    if (expected.isEmpty())
        QVERIFY(result.isNull());
    else
        QCOMPARE(result.toString(), expected);
}

void TestPesquisaGlobal2::titleClickKeepsSearch()
{
    QStringList names, lines;
    open(kClientes, 1, 2, 1, pgWordSearch, [&] {
        // Searches "a" with Contendo on "Nome" first, so the title click that follows has a
        // predicate to keep.
        search(QStringLiteral("a"));
        QHeaderView* header = m_dialog->DBGrid1->horizontalHeader();
        // The centre of header section 1 in viewport coordinates, so the click lands on the "Nome"
        // title.
        const QPoint at(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        names = gridColumn(1);
        lines = m_dialog->Query->SQL().lines();
    });
    // The title click appends an ORDER BY line after its marker, and the WHERE line from the
    // search stays in place.
    QCOMPARE(lines, (QStringList{"SELECT * FROM (", kClientes, ")", "/* Clausula WHERE */",
                                 "WHERE UPPER(\"Nome\") LIKE '%A%'", "/* Clausula ORDER BY */",
                                 "ORDER BY \"Nome\""}));
    QCOMPARE(names, (QStringList{"Alfa Ltda", "Beta Comércio", "Delta SA", "Gama Peças", "Zeta"}));
}

void TestPesquisaGlobal2::searchTextKeptNotSelected()
{
    // The first call leaves the dialog waiting with "alfa" in the box and open cancels it; the
    // second call on the same dialog object sees what is left.
    open(kClientes, 1, 2, 1, pgWordSearch, [&] { search(QStringLiteral("alfa")); });
    QString text;
    bool selected = true;
    QString focus;
    open(kClientes, 1, 2, 1, pgWordSearch, [&] {
        text = m_dialog->Word_Search->text();
        selected = m_dialog->Word_Search->hasSelectedText();
        focus = QApplication::focusWidget()->objectName();
    });
    QCOMPARE(text, QStringLiteral("alfa"));
    QVERIFY(!selected);
    QCOMPARE(focus, QStringLiteral("Word_Search"));
}

QTEST_MAIN(TestPesquisaGlobal2)
#include "tst_pesquisaglobal2.moc"
