// The oldest lookup dialog over the customer fixture, and its general statement rewriter: the
// search through the "WordSearch" parameter in each mode, the rewritten text for every shape of
// statement, ascending / descending / ascending on three clicks, parameter values surviving a
// re-sort, a statement the rewriter breaks ("Erro no filtro!" and the previous statement back),
// Results and GetResults. Driven with real keys and clicks.

#include "lookupfixture.h"

#include "dialogs/c_pesquisaglobal.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tform.h"
#include "dialogs/statementreorder.h"
#include "toolkit/tapplication.h"
#include "toolkit_data/tdbgrid.h"
#include "db/tparam.h"
#include "db/tquery.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace keldo::dialogs;
using keldo::db::Variant;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// Customer search with the :WordSearch parameter; its aliases give the grid the columns CODIGO,
// NOME and CIDADE, in that order.
const QString kSearch = QStringLiteral("select codigo as CODIGO, nome as NOME, cidade as CIDADE "
                                       "from cliente where upper(nome) like :WordSearch");
// The suffixes the rewriter adds after the ordering column; the tests expect ASC on a first click,
// DESC after an ASC suffix and ASC again after DESC.
const QString kAsc = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDesc = QStringLiteral(" DESC /* ORDER DESC */");

} // namespace

// init makes a fresh dialog for each test and cleanup frees it, while the application and the
// customer fixture last for the whole run.
class TestPesquisaGlobal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void reorderedStatement_data();
    void reorderedStatement();
    void searchModes_data();
    void searchModes();
    void threeClicks_data();
    void threeClicks();
    void parameterValuesSurviveResort();
    void rewriterCannotHandle_data();
    void rewriterCannotHandle();
    void withoutWordSearch();
    void resultsKeptFromLastAcceptedRow();

private:
    Variant open(const QString& sql, bool wordSearch, int resultField,
                 const std::function<void()>& script);
    void clickTitle(int column);
    QStringList gridColumn(int column) const;

    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    std::unique_ptr<LookupFixture> m_fixture;
    // Freed explicitly through Free in cleanup.
    TF_PesquisaGlobal* m_dialog = nullptr;
    // Set by open: true when the script left the dialog with no modal result, in which case open
    // closed it with Escape.
    bool m_stayedOpen = false;
    // Counts exceptions that reach the application's OnException handler; the tests expect it to
    // stay 0.
    int m_errors = 0;
};

void TestPesquisaGlobal::initTestCase()
{
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    m_app->OnException = [this](QObject*, const std::exception&) { ++m_errors; };
    m_fixture = std::make_unique<LookupFixture>();
}

void TestPesquisaGlobal::cleanupTestCase()
{
    m_fixture.reset();
    m_app.reset();
}

void TestPesquisaGlobal::init()
{
    m_dialog = m_app->CreateForm<TF_PesquisaGlobal>();
    m_stayedOpen = false;
    m_errors = 0;
}

void TestPesquisaGlobal::cleanup()
{
    m_dialog->Free();
    m_dialog = nullptr;
}

// Runs the dialog modally and drives it from a zero-delay timer that fires inside Open's event
// loop; once the window is active the script runs, then Escape closes the dialog if the script did
// not. Returns what Open returns.
Variant TestPesquisaGlobal::open(const QString& sql, bool wordSearch, int resultField,
                                 const std::function<void()>& script)
{
    // An empty sql keeps whatever statement the query already holds.
    if (!sql.isEmpty()) {
        m_dialog->Query->SQL().Clear();
        m_dialog->Query->SQL().Add(sql);
    }
    m_dialog->WordSearch = wordSearch;
    m_dialog->ResultField = resultField;
    // The lambda captures this function's locals by reference; it runs inside Open, before this
    // function returns.
    QTimer::singleShot(0, m_dialog, [&] {
        if (!QTest::qWaitForWindowActive(m_dialog)) {
            QTest::qFail("the dialog did not become active", __FILE__, __LINE__);
            // Aborting ends the modal loop, so a failed wait does not leave the test hanging.
            m_dialog->SetModalResult(keldo::toolkit::mrAbort);
            return;
        }
        script();
        // Read before the Escape press, which sets a modal result of its own.
        m_stayedOpen = m_dialog->ModalResult() == keldo::toolkit::mrNone;
        if (m_stayedOpen)
            QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Escape);
    });
    return m_dialog->Open();
}

void TestPesquisaGlobal::clickTitle(int column)
{
    QHeaderView* header = m_dialog->DBGrid1->horizontalHeader();
    // Aims at the middle of the column's header section, in the coordinates of the header's
    // viewport.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

QStringList TestPesquisaGlobal::gridColumn(int column) const
{
    QStringList values;
    const QAbstractItemModel* model = m_dialog->DBGrid1->model();
    // Reads the grid's model row by row as text, so the list follows the order the grid shows.
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, column).data().toString();
    return values;
}

void TestPesquisaGlobal::reorderedStatement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // Each case gives the statement with its trailing CRLF, the column to order by and the
    // expected rewrite; with neither where nor order by, " order by" and the quoted name are
    // appended with the ASC suffix.
    QTest::newRow("neither where nor order by") << "select a from t\r\n"
                                                << "A"
                                                << "select a from t\r\n order by \"A\"" + kAsc;
    // The text is split at "where": the head keeps its blank and " where " adds another, which is
    // why two spaces come before "where".
    QTest::newRow("where only") << "select a from t where x = 1\r\n"
                                << "A"
                                << "select a from t  where x = 1 order by \"A\"" + kAsc;
    // An existing order by is dropped and replaced by the new column.
    QTest::newRow("order by only") << "select a from t\r\norder by b\r\n"
                                   << "A"
                                   << "select a from t\r\n order by \"A\"" + kAsc;
    // Keywords are found when written in capitals too, but are written back in lower case.
    QTest::newRow("both, keywords in capitals")
        << "SELECT a FROM t\r\nWHERE x = 1\r\nORDER BY b\r\n"
        << "A"
        << "SELECT a FROM t\r\n where x = 1 order by \"A\"" + kAsc;
    // The blank before "where" stays in the head and another comes with " where ".
    QTest::newRow("second click descends")
        << "select a from t  where x = 1 order by \"A\"" + kAsc + "\r\n"
        << "A"
        << "select a from t   where x = 1 order by \"A\"" + kDesc;
    QTest::newRow("third click ascends again")
        << "select a from t   where x = 1 order by \"A\"" + kDesc + "\r\n"
        << "A"
        << "select a from t    where x = 1 order by \"A\"" + kAsc;
    // A different column starts again at ASC.
    QTest::newRow("another column starts ascending")
        << "select a from t order by \"A\"" + kAsc + "\r\n"
        << "B"
        << "select a from t  order by \"B\"" + kAsc;
    // Ordering by exactly the same quoted name with no direction suffix leaves no order by at all.
    QTest::newRow("ordered by exactly that name: no ordering left")
        << "select a from t order by \"A\"\r\n"
        << "A"
        << "select a from t ";
    // A double quote inside the name is doubled within the quoted identifier.
    QTest::newRow("double quote in the name doubled")
        << "select a from t\r\n"
        << "x\"y"
        << "select a from t\r\n order by \"x\"\"y\"" + kAsc;
    // "where" is matched inside NOME_WHERE as well, so the alias is split there.
    QTest::newRow("where inside a name splits there")
        << "select nome as NOME_WHERE from t\r\n"
        << "A"
        << "select nome as NOME_ where from t order by \"A\"" + kAsc;
    // The where part runs up to "order by", so an ordering before the where loses the filter.
    QTest::newRow("order by before where: the filter is lost")
        << "select row_number() over (order by a) n from t where x = 1\r\n"
        << "A"
        << "select row_number() over (order by a) n from t  order by \"A\"" + kAsc;
    // Everything from the first order by onwards is replaced, including the rest of the window
    // expression and the from clause.
    QTest::newRow("order by inside a window only")
        << "select row_number() over (order by a) n from t\r\n"
        << "A"
        << "select row_number() over ( order by \"A\"" + kAsc;
}

void TestPesquisaGlobal::reorderedStatement()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QCOMPARE(keldo::dialogs::reorderedStatement(text, field), expected);
}

void TestPesquisaGlobal::searchModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QStringList>("codes");
    // Content mode trims the text, upper-cases it and wraps it in % on both sides: "  ta " gives
    // "%TA%".
    QTest::newRow("content") << "RadioButton1"
                             << "  ta "
                             << "%TA%" << QStringList{"2", "4", "6"};
    // Starting mode adds % only at the end; ending mode adds it only at the front.
    QTest::newRow("starting") << "RadioButton2"
                              << "gama"
                              << "GAMA%" << QStringList{"3"};
    QTest::newRow("ending") << "RadioButton3"
                            << "sa"
                            << "%SA" << QStringList{"4"};
    // When nothing matches, the grid is left empty.
    QTest::newRow("starting, nothing") << "RadioButton2"
                                       << "ta"
                                       << "TA%" << QStringList{};
}

void TestPesquisaGlobal::searchModes()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QString, parameter);
    QFETCH(QStringList, codes);
    QString value;
    QStringList shown;
    QString focus;
    // WordSearch is on and ResultField is 1; the script picks the mode, types into Word_Search and
    // presses Enter.
    open(kSearch, true, 1, [&] {
        QTest::mouseClick(m_dialog->findChild<QRadioButton*>(mode), Qt::LeftButton);
        QTest::keyClicks(m_dialog->Word_Search, text);
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        value = m_dialog->Query->ParamByName(QStringLiteral("WordSearch")).AsString();
        shown = gridColumn(0);
        // Read inside the script, while the dialog is still open.
        focus = QApplication::focusWidget()->objectName();
    });
    QVERIFY(m_stayedOpen); // a single match waits for the user
    QCOMPARE(value, parameter);
    QCOMPARE(shown, codes);
    // After the search the focus moves to the grid.
    QCOMPARE(focus, QStringLiteral("DBGrid1"));
}

void TestPesquisaGlobal::threeClicks_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QStringList>("names");
    // Ascending NOME order as the data comes back from the fixture, with "Épsilon" after "Zeta".
    const QStringList ascending{"Alfa Ltda",  "Beta Comércio", "Delta SA",
                                "Gama Peças", "Zeta",          "Épsilon"};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QTest::newRow("one click, ascending") << 1 << kAsc << ascending;
    QTest::newRow("two clicks, descending") << 2 << kDesc << descending;
    QTest::newRow("three clicks, ascending again") << 3 << kAsc << ascending;
}

void TestPesquisaGlobal::threeClicks()
{
    QFETCH(int, clicks);
    QFETCH(QString, direction);
    QFETCH(QStringList, names);
    QStringList shown, lines;
    open(kSearch, true, 1, [&] {
        for (int i = 0; i < clicks; ++i)
            clickTitle(1);
        shown = gridColumn(1);
        lines = m_dialog->Query->SQL().lines();
    });
    QCOMPARE(m_errors, 0);
    QCOMPARE(shown, names);
    // Each rewrite keeps the blank before "where" and adds one of its own.
    QCOMPARE(lines,
             QStringList{"select codigo as CODIGO, nome as NOME, cidade as CIDADE from "
                         "cliente" +
                         QString(clicks + 1, QLatin1Char(' ')) +
                         "where upper(nome) like :WordSearch order by \"NOME\"" + direction});
}

void TestPesquisaGlobal::parameterValuesSurviveResort()
{
    QStringList before, after;
    QString value;
    // Searches for "ta" first, then two clicks switch to descending order; the parameter must
    // still hold "%TA%" after the reopen.
    open(kSearch, true, 1, [&] {
        QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("ta"));
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        before = gridColumn(1);
        clickTitle(1);
        clickTitle(1);
        after = gridColumn(1);
        value = m_dialog->Query->ParamByName(QStringLiteral("WordSearch")).AsString();
    });
    QCOMPARE(m_errors, 0);
    QCOMPARE(before, (QStringList{"Beta Comércio", "Delta SA", "Zeta"}));
    QCOMPARE(after, (QStringList{"Zeta", "Delta SA", "Beta Comércio"}));
    QCOMPARE(value, QStringLiteral("%TA%"));
}

void TestPesquisaGlobal::rewriterCannotHandle_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("column");
    // Each case pairs a statement the rewriter cannot turn into working SQL with the column that
    // gets clicked.
    QTest::newRow("where inside a column name")
        << QStringLiteral("select codigo as CODIGO, nome as NOME_WHERE from cliente "
                          "order by codigo")
        << 1;
    // Here a search is typed first, so the statement put back afterwards must still return rows
    // with the parameter value.
    QTest::newRow("order by inside a sub-select, parameter kept")
        << QStringLiteral("select codigo as CODIGO, nome as NOME from cliente where upper(nome) "
                          "like :WordSearch and codigo in (select codigo from cliente order by 1)")
        << 0;
    QTest::newRow("order by inside a window")
        << QStringLiteral("select codigo as CODIGO, row_number() over (order by nome) as N "
                          "from cliente")
        << 1;
}

void TestPesquisaGlobal::rewriterCannotHandle()
{
    QFETCH(QString, sql);
    QFETCH(int, column);
    // ScopedDialogService records message boxes instead of showing them.
    ScopedDialogService dialogs;
    // Only statements that contain :WordSearch get a typed search.
    const bool wordSearch = sql.contains(QLatin1String(":WordSearch"));
    QStringList linesBefore, linesAfter, codesBefore, codesAfter;
    bool active = false;
    open(sql, wordSearch, 1, [&] {
        if (wordSearch) {
            QTest::keyClicks(m_dialog->Word_Search, QStringLiteral("a"));
            QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        }
        linesBefore = m_dialog->Query->SQL().lines();
        codesBefore = gridColumn(0);
        clickTitle(column);
        linesAfter = m_dialog->Query->SQL().lines();
        codesAfter = gridColumn(0);
        active = m_dialog->Query->Active();
    });
    // Exactly one error message, "Erro no filtro!", is shown; afterwards the statement lines, the
    // open query and the shown rows are the same as before the click.
    QCOMPARE(dialogs->texts(), QStringList{"Erro no filtro!"});
    QCOMPARE(dialogs->messages().at(0).request.type, keldo::toolkit::mtError);
    QCOMPARE(m_errors, 0); // the silent abort ends it; no error goes further
    QVERIFY(!codesBefore.isEmpty());
    QCOMPARE(linesAfter, linesBefore);
    QVERIFY(active);
    QCOMPARE(codesAfter, codesBefore);
}

void TestPesquisaGlobal::withoutWordSearch()
{
    // Both flags start as true, so the checks below pass only if the script actually set them to
    // false.
    bool panel = true, f3 = true;
    QStringList codes;
    // Text left over from earlier has to be cleared when the dialog opens without WordSearch.
    m_dialog->Word_Search->setText(QStringLiteral("left over"));
    open(QStringLiteral("select codigo as CODIGO, nome as NOME from cliente where codigo < 3"),
         false, 1, [&] {
             panel = m_dialog->Panel1->isVisible();
             f3 = m_dialog->Pesquisar1->isEnabled();
             // F3 does nothing while the search action is disabled; the grid keeps codes 1 and 2
             // from "codigo < 3".
             QTest::keyClick(m_dialog->DBGrid1, Qt::Key_F3);
             codes = gridColumn(0);
         });
    QVERIFY(!panel);
    QVERIFY(!f3);
    QVERIFY(m_dialog->Word_Search->text().isEmpty());
    QCOMPARE(codes, (QStringList{"1", "2"}));
}

void TestPesquisaGlobal::resultsKeptFromLastAcceptedRow()
{
    // Opens with ResultField 2 (NOME), clicks the first cell of the given row, then accepts with
    // Enter or cancels with Escape.
    const auto pick = [&](int row, bool accept) {
        return open(kSearch, true, 2, [&] {
            keldo::toolkit::TDBGrid* grid = m_dialog->DBGrid1;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, 0)).center());
            QTest::keyClick(grid, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
    };
    // Row 2 is customer 3, "Gama Peças" in "Recife"; GetResults counts columns from 1, so 4 is out
    // of range.
    const Variant accepted = pick(2, true);
    QCOMPARE(accepted.toString(), QStringLiteral("Gama Peças"));
    QCOMPARE(m_dialog->GetResults(1).toInteger(), 3);
    QCOMPARE(m_dialog->GetResults(2).toString(), QStringLiteral("Gama Peças"));
    QCOMPARE(m_dialog->GetResults(3).toString(), QStringLiteral("Recife"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, m_dialog->GetResults(4));
    // Cancelling returns null but keeps the results of the last accepted row, and the query is
    // left closed.
    const Variant cancelled = pick(0, false);
    QVERIFY(cancelled.isNull());
    QCOMPARE(m_dialog->GetResults(1).toInteger(), 3);
    QVERIFY(!m_dialog->Query->Active());
}

QTEST_MAIN(TestPesquisaGlobal)
#include "tst_pesquisaglobal.moc"
