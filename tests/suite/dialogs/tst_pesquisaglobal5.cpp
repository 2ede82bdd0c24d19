// The word-search lookup dialog over a small SQLite file: the predicate for every operator and
// case mode, the query text's search and order blocks, one match accepting at once and several
// keeping the dialog open, ROWID columns hidden but counted, cancel, Enter with an empty search
// box, keys and menus, state kept between calls. Driven with real keys and clicks.

#include "testdatabase.h"

#include "dialogs/c_pesquisaglobal5.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "toolkit/tapplication.h"
#include "toolkit_data/tdbgrid.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tform.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace keldo::dialogs;
using keldo::db::Variant;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// Checks the word-search lookup dialog against a real SQLite file: first Predicado on its own for
// every operator, then full Open calls whose query text, grid contents, focus and returned value
// are compared. Each Open call goes through the open helper, which queues the script on a
// zero-delay timer so that it runs inside the dialog's modal loop, and which cancels a dialog
// still waiting afterwards and records that in m_stayedOpen. initTestCase builds the supplier
// table once and sets up a TDatabase over it for the whole run. init gives every test function and
// data row a fresh dialog from the application object. kFornecedores aliases four columns, and the
// WHERE and ORDER BY lines name those quoted aliases.
const QString kFornecedores =
    QStringLiteral("select razao as \"Razão Social\", codigo as \"Código\", cgc as \"CGC\", "
                   "fantasia as \"Fantasia\" from fornecedor");

} // namespace

class TestPesquisaGlobal5 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void predicado_data();
    void predicado();
    void search_data();
    void search();
    void titleClickKeepsPredicateAndSearchKeepsOrder();
    void rowidHiddenButCounted_data();
    void rowidHiddenButCounted();
    void cancelReturnsNull_data();
    void cancelReturnsNull();
    void enterWithEmptySearchBoxStillSearches();
    void singleStyleHasNoSearch();
    void acceptReturnsTypedValueOfCurrentRow_data();
    void acceptReturnsTypedValueOfCurrentRow();
    void stateKeptBetweenCalls();
    void contextMenus();
    void orderFieldTrimmed();
    void failingStatementLeavesBeforeShowing();
    void failingSearchOrOrderingKeepsTheDialogOpen_data();
    void failingSearchOrOrderingKeepsTheDialogOpen();

private:
    // Runs Open with `script` played once the dialog is active; a dialog still open afterwards
    // is cancelled with Esc (and `stayedOpen` says so).
    Variant open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                 pgStyle style, const std::function<void()>& script,
                 const QString& orderField = QString());
    // Declared outside the slots section, like the other helpers, so QTest does not run it as a
    // test.
    void typeSearch(const QString& text);
    void typeText(const QString& text);
    void clickTitle(int column);
    QStringList gridColumn(int column) const;
    // The dialog query's current text split into lines; the checks compare whole line lists, so
    // the marker comment lines count as lines.
    QStringList sqlLines() const { return m_dialog->Query->SQL().lines(); }

    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    // m_file owns the SQLite file and its connection parameters; m_db is pointed at it through the
    // SQLITE driver in initTestCase.
    std::unique_ptr<TestDatabase> m_file;
    std::unique_ptr<keldo::db::TDatabase> m_db;
    TF_PesquisaGlobal5* m_dialog = nullptr;
    bool m_stayedOpen = false;
};

void TestPesquisaGlobal5::initTestCase()
{
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    // Seven suppliers chosen for the searches below: accented text in both cases, an embedded
    // quote, a colon token inside a name, null Fantasia values and a single cadastro value for the
    // typed-result test.
    m_file = std::make_unique<TestDatabase>(
        "create table fornecedor(codigo number, razao varchar2(40), cgc varchar2(14),"
        " fantasia varchar2(20), cadastro date);"
        "insert into fornecedor values (1, 'Alfa Ltda', '11', 'Alfa', '2024-03-05 00:00:00');"
        "insert into fornecedor values (2, 'Beta Comércio', '22', 'Beta', null);"
        "insert into fornecedor values (3, 'Ação Total', '33', null, null);"
        "insert into fornecedor values (4, 'O''Brien & Filhos', '44', 'OB', null);"
        "insert into fornecedor values (5, 'Alfaiataria', '55', 'Alfaia', null);"
        "insert into fornecedor values (6, 'gama minúscula', '66', 'Gama', null);"
        "insert into fornecedor values (7, 'Preço :P1 Certo', '77', null, null);");
    m_db = std::make_unique<keldo::db::TDatabase>();
    m_db->SetDatabaseName(QStringLiteral("Data_Base"));
    m_db->SetDriverName(QStringLiteral("SQLITE"));
    m_db->SetParams(m_file->params());
}

void TestPesquisaGlobal5::cleanupTestCase()
{
    // Released in reverse order: the database object, then the file it points at, then the
    // application.
    m_db.reset();
    m_file.reset();
    m_app.reset();
}

void TestPesquisaGlobal5::init()
{
    m_dialog = m_app->CreateForm<TF_PesquisaGlobal5>();
    m_stayedOpen = false;
}

void TestPesquisaGlobal5::cleanup()
{
    m_dialog->Free();
    m_dialog = nullptr;
}

Variant TestPesquisaGlobal5::open(const QString& sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style,
                                  const std::function<void()>& script, const QString& orderField)
{
    // Fires only after Open has started the modal loop, so the dialog is shown and the captured
    // references stay valid until Open returns.
    QTimer::singleShot(0, m_dialog, [&] {
        if (!QTest::qWaitForWindowActive(m_dialog)) {
            QTest::qFail("the dialog did not become active", __FILE__, __LINE__);
            // Aborting ends the loop so that Open returns after the failure instead of waiting.
            m_dialog->SetModalResult(keldo::toolkit::mrAbort);
            return;
        }
        script();
        // An accepted or cancelled dialog has its result; it hides when its loop ends.
        m_stayedOpen = m_dialog->ModalResult() == keldo::toolkit::mrNone;
        if (m_stayedOpen)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // orderField is empty by default and is passed straight to Open; orderFieldTrimmed passes one
    // with blanks around it.
    return m_dialog->Open(sql, resultField, defaultField, defaultOperator, style, orderField);
}

void TestPesquisaGlobal5::typeSearch(const QString& text)
{
    // Clicks for focus and uses select-all and Delete to clear what an earlier search or call
    // left, then types and presses Return to run the search.
    QTest::mouseClick(m_dialog->Word_Search, Qt::LeftButton);
    m_dialog->Word_Search->selectAll();
    QTest::keyClick(m_dialog->Word_Search, Qt::Key_Delete);
    typeText(text);
    QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
}

void TestPesquisaGlobal5::typeText(const QString& text)
{
    // QTest types ASCII only; other letters arrive as the keyboard sends them, as text.
    for (const QChar c : text) {
        // For example, "ção" sends 'ç' and 'ã' as text-only press and release events and 'o' as an
        // ordinary key click.
        if (c.unicode() < 0x80) {
            QTest::keyClick(m_dialog->Word_Search, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, m_dialog->Word_Search, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, m_dialog->Word_Search, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}

void TestPesquisaGlobal5::clickTitle(int column)
{
    QHeaderView* header = m_dialog->DBGrid1->horizontalHeader();
    // The midpoint of the header section for the given column, in header viewport coordinates.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

QStringList TestPesquisaGlobal5::gridColumn(int column) const
{
    QStringList values;
    const QAbstractItemModel* model = m_dialog->DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, column).data().toString();
    return values;
}

void TestPesquisaGlobal5::predicado_data()
{
    // Each row gives Predicado an operator label and a value and expects only the comparison,
    // without a column: LIKE gets % on the side the label names, the six comparisons quote the
    // value, single quotes are doubled, outer blanks and control characters are trimmed, inner
    // blanks and the value's own % and _ are kept, and an empty value gives LIKE '%'.
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Iniciado") << "Iniciado"
                              << "ALFA"
                              << "LIKE 'ALFA%'";
    QTest::newRow("Finalizado") << "Finalizado"
                                << "ltda"
                                << "LIKE '%ltda'";
    QTest::newRow("Contendo") << "Contendo"
                              << "ção"
                              << "LIKE '%ção%'";
    QTest::newRow("=") << "="
                       << "12"
                       << "= '12'";
    QTest::newRow("<") << "<"
                       << "12"
                       << "< '12'";
    QTest::newRow("<=") << "<="
                        << "12"
                        << "<= '12'";
    QTest::newRow(">") << ">"
                       << "12"
                       << "> '12'";
    QTest::newRow(">=") << ">="
                        << "12"
                        << ">= '12'";
    QTest::newRow("<>") << "<>"
                        << "12"
                        << "<> '12'";
    QTest::newRow("quote") << "Contendo"
                           << "O'Brien"
                           << "LIKE '%O''Brien%'";
    QTest::newRow("quotes closing the literal") << "="
                                                << "x' or '1'='1"
                                                << "= 'x'' or ''1''=''1'";
    QTest::newRow("trimmed blanks and controls") << "Iniciado"
                                                 << " \t alfa \r\n"
                                                 << "LIKE 'alfa%'";
    QTest::newRow("inner blanks kept") << "="
                                       << "Alfa  Ltda"
                                       << "= 'Alfa  Ltda'";
    QTest::newRow("empty") << "Iniciado"
                           << ""
                           << "LIKE '%'";
    QTest::newRow("wildcards kept") << "Contendo"
                                    << "a_b%"
                                    << "LIKE '%a_b%%'";
}

void TestPesquisaGlobal5::predicado()
{
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(QString, expected);
    // Called on the fresh dialog without Open, so the value keeps the case it was given, as "ALFA"
    // and "ltda" show.
    QCOMPARE(m_dialog->Predicado(operador, valor), expected);
}

void TestPesquisaGlobal5::search_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("column"); // from 1, as DefaultField
    QTest::addColumn<int>("op");     // from 1, as DefaultOperator
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("whereLine");
    QTest::addColumn<QStringList>("rows"); // "Razão Social" of the rows found
    // One match accepts at once and returns the code; none or several keep the dialog open.
    QTest::newRow("upper, accented lower case")
        << "RadioMaiuscula" << 1 << 3 << "ção"
        << "WHERE UPPER(\"Razão Social\") LIKE '%ÇÃO%'" << QStringList{"Ação Total"};
    // Two names start with ALFA, so the dialog stays open with the first of them current.
    QTest::newRow("upper, starting")
        << "RadioMaiuscula" << 1 << 1 << "alfa"
        << "WHERE UPPER(\"Razão Social\") LIKE 'ALFA%'" << QStringList{"Alfa Ltda", "Alfaiataria"};
    QTest::newRow("lower, ending")
        << "RadioMinuscula" << 1 << 2 << "CULA"
        << "WHERE LOWER(\"Razão Social\") LIKE '%cula'" << QStringList{"gama minúscula"};
    QTest::newRow("lower, accented upper case")
        << "RadioMinuscula" << 1 << 3 << "MÉRCIO"
        << "WHERE LOWER(\"Razão Social\") LIKE '%mércio%'" << QStringList{"Beta Comércio"};
    // RadioIdentico compares without UPPER or LOWER, so a lower-case alfa matches none of the
    // names that start with Alfa.
    QTest::newRow("identical, case differs")
        << "RadioIdentico" << 1 << 1 << "alfa"
        << "WHERE \"Razão Social\" LIKE 'alfa%'" << QStringList{};
    QTest::newRow("identical, exact")
        << "RadioIdentico" << 1 << 4 << "Beta Comércio"
        << "WHERE \"Razão Social\" = 'Beta Comércio'" << QStringList{"Beta Comércio"};
    QTest::newRow("quote in the text")
        << "RadioMaiuscula" << 1 << 3 << "o'brien"
        << "WHERE UPPER(\"Razão Social\") LIKE '%O''BRIEN%'" << QStringList{"O'Brien & Filhos"};
    QTest::newRow("quotes cannot widen the search")
        << "RadioIdentico" << 1 << 4 << "x' or '1'='1"
        << "WHERE \"Razão Social\" = 'x'' or ''1''=''1'" << QStringList{};
    // The colon text stays part of the quoted literal, so the one name that contains it is the
    // single match.
    QTest::newRow("a colon is no parameter")
        << "RadioIdentico" << 1 << 3 << ":P1"
        << "WHERE \"Razão Social\" LIKE '%:P1%'" << QStringList{"Preço :P1 Certo"};
    // The column list counts from 1 over the four aliases, so 2 is "Código" and op 7 is >; only
    // codes 6 and 7 pass.
    QTest::newRow("number column, greater")
        << "RadioIdentico" << 2 << 7 << "5"
        << "WHERE \"Código\" > '5'" << QStringList{"gama minúscula", "Preço :P1 Certo"};
    QTest::newRow("number column, different")
        << "RadioIdentico" << 2 << 9 << "5"
        << "WHERE \"Código\" <> '5'"
        << QStringList{"Alfa Ltda",        "Beta Comércio",  "Ação Total",
                       "O'Brien & Filhos", "gama minúscula", "Preço :P1 Certo"};
    QTest::newRow("less or equal, second column of four")
        << "RadioIdentico" << 3 << 6 << "22"
        << "WHERE \"CGC\" <= '22'" << QStringList{"Alfa Ltda", "Beta Comércio"};
    // Of the non-null Fantasia values only OB is at or above O after UPPER, and the two null rows
    // never compare true.
    QTest::newRow("greater or equal, null values never match")
        << "RadioMaiuscula" << 4 << 8 << "o"
        << "WHERE UPPER(\"Fantasia\") >= 'O'" << QStringList{"O'Brien & Filhos"};
    QTest::newRow("less, nothing") << "RadioIdentico" << 2 << 5 << "1"
                                   << "WHERE \"Código\" < '1'" << QStringList{};
}

void TestPesquisaGlobal5::search()
{
    QFETCH(QString, radio);
    QFETCH(int, column);
    QFETCH(int, op);
    QFETCH(QString, text);
    QFETCH(QString, whereLine);
    QFETCH(QStringList, rows);
    QStringList linesAfterSearch;
    QStringList shown;
    QString focus;
    int recNo = -1;
    // resultField 2 returns "Código"; column and op pick the search column and operator in the two
    // lists, and radio sets the case mode before typing.
    const Variant result = open(kFornecedores, 2, column, op, pgWordSearch, [&] {
        QTest::mouseClick(m_dialog->findChild<QRadioButton*>(radio), Qt::LeftButton);
        typeSearch(text);
        linesAfterSearch = sqlLines();
        // A single match closes the dialog during typeSearch, so the grid, focus and record number
        // are read only while it is still visible.
        if (m_dialog->isVisible()) {
            shown = gridColumn(0);
            focus = QApplication::focusWidget()->objectName();
            recNo = m_dialog->Query->RecNo();
        }
    });
    QCOMPARE(linesAfterSearch,
             (QStringList{"SELECT * FROM (", kFornecedores, ")", "/* Clausula WHERE */", whereLine,
                          "/* Clausula ORDER BY */"}));
    // One match: the returned value must equal the code read back from the same file for that
    // supplier, with quotes in the name doubled for the lookup.
    if (rows.size() == 1) {
        QVERIFY(!m_stayedOpen);
        QCOMPARE(result.type(), Variant::Type::Double); // Oracle numbers read as floating point
        // The dialog's own query is reused after Open has returned to read the expected code.
        m_dialog->Query->SQL().SetText(QStringLiteral("select codigo from fornecedor where "
                                                      "razao = '") +
                                       QString(rows[0]).replace("'", "''") + "'");
        m_dialog->Query->Open();
        QCOMPARE(result, m_dialog->Query->Fields(0).Value());
        m_dialog->Query->Close();
        return;
    }
    QVERIFY(m_stayedOpen);
    QVERIFY(result.isNull()); // cancelled afterwards
    QCOMPARE(shown, rows);
    if (rows.isEmpty()) {
        // An empty result moves focus to the grid.
        QCOMPARE(focus, QStringLiteral("DBGrid1"));
    } else {
        // Several matches: the silent abort leaves the focus in the search box, first row current.
        QCOMPARE(focus, QStringLiteral("Word_Search"));
        QCOMPARE(recNo, 1);
    }
}

void TestPesquisaGlobal5::titleClickKeepsPredicateAndSearchKeepsOrder()
{
    QStringList afterTitle, afterSecondTitle, afterSearch;
    QStringList codesAfterTitle, codesAfterSearch;
    // Searches column 1, "Razão Social", with op 3, Contendo, and returns "Código".
    open(kFornecedores, 2, 1, 3, pgWordSearch, [&] {
        typeSearch(QStringLiteral("a"));
        clickTitle(3); // "Fantasia"
        clickTitle(1); // "Código"
        afterTitle = sqlLines();
        // A second click on the same title leaves the query text unchanged, so repeated clicks
        // neither add lines nor reverse the order.
        clickTitle(1);
        afterSecondTitle = sqlLines();
        codesAfterTitle = gridColumn(1);
        // Switching to RadioIdentico and searching again must drop UPPER while keeping ORDER BY
        // "Código".
        m_dialog->RadioIdentico->setChecked(true);
        typeSearch(QStringLiteral("Al"));
        afterSearch = sqlLines();
        codesAfterSearch = gridColumn(1);
    });
    const QStringList head{"SELECT * FROM (", kFornecedores, ")", "/* Clausula WHERE */"};
    QCOMPARE(afterTitle, (head + QStringList{"WHERE UPPER(\"Razão Social\") LIKE '%A%'",
                                             "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
    QCOMPARE(afterSecondTitle, afterTitle);
    // Rows with an A in "Razão Social" after UPPER, ordered by code; codes 4 and 7 have no A.
    QCOMPARE(codesAfterTitle, (QStringList{"1", "2", "3", "5", "6"}));
    QCOMPARE(afterSearch, (head + QStringList{"WHERE \"Razão Social\" LIKE '%Al%'",
                                              "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));
    // The case-sensitive Al keeps only codes 1 and 5, still in code order.
    QCOMPARE(codesAfterSearch, (QStringList{"1", "5"}));
}

void TestPesquisaGlobal5::rowidHiddenButCounted_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<int>("resultField");
    QTest::addColumn<QStringList>("columnList");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("hiddenColumn");
    QTest::addColumn<QString>("expected"); // the result for the row of code 3, as text
    // In each row the rowid column is left out of the list and hidden in the grid, yet resultField
    // and defaultField count it; in the middle row resultField 2 is the rowid itself, 3 for the
    // third inserted row, and in the last row resultField 2 is "Razão Social", so code 3 returns
    // its name.
    QTest::newRow("rowid first")
        << "select rowid, razao as \"Razão Social\", codigo as \"Código\" from fornecedor" << 2 << 3
        << QStringList{"Razão Social", "Código"} << "Razão Social" << 0 << "3";
    QTest::newRow("rowid between, result is the rowid")
        << "select razao as \"Razão Social\", rowid, codigo as \"Código\" from fornecedor" << 3 << 2
        << QStringList{"Razão Social", "Código"} << "Código" << 1 << "3";
    QTest::newRow("rowid last, result after it counted")
        << "select codigo as \"Código\", razao as \"Razão Social\", rowid from fornecedor" << 1 << 2
        << QStringList{"Código", "Razão Social"} << "Código" << 2 << "Ação Total";
}

void TestPesquisaGlobal5::rowidHiddenButCounted()
{
    QFETCH(QString, sql);
    QFETCH(int, defaultField);
    QFETCH(int, resultField);
    QFETCH(QStringList, columnList);
    QFETCH(QString, selected);
    QFETCH(int, hiddenColumn);
    QFETCH(QString, expected);
    QStringList items;
    QString current;
    bool hidden = false;
    int shownColumns = 0;
    const Variant result = open(sql, resultField, defaultField, 1, pgWordSearch, [&] {
        for (int i = 0; i < m_dialog->ComboBox1->count(); ++i)
            items << m_dialog->ComboBox1->itemText(i);
        current = m_dialog->ComboBox1->currentText();
        // hiddenColumn is the rowid's position in the statement, so grid columns are counted with
        // the hidden one included.
        hidden = !m_dialog->DBGrid1->ColumnVisible(hiddenColumn);
        shownColumns = m_dialog->DBGrid1->VisibleColumnCount();
        // Accept the row of code 3 with a double click.
        m_dialog->Query->Locate(QStringLiteral("Código"), Variant(3));
        const QRect cell = m_dialog->DBGrid1->visualRect(m_dialog->DBGrid1->currentIndex());
        QTest::mouseDClick(m_dialog->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    QCOMPARE(items, columnList);
    QCOMPARE(current, selected);
    QVERIFY(hidden);
    QCOMPARE(shownColumns, 2);
    QVERIFY(!m_stayedOpen);
    QCOMPARE(result.toString(), expected);
}

void TestPesquisaGlobal5::cancelReturnsNull_data()
{
    // Each route must close the dialog with a null result and leave its query closed.
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc in the search box") << "esc";
    QTest::newRow("Esc in the grid") << "escGrid";
    QTest::newRow("Cancela button") << "button";
    QTest::newRow("close box") << "close";
    QTest::newRow("OK on an empty grid") << "okEmpty";
}

void TestPesquisaGlobal5::cancelReturnsNull()
{
    QFETCH(QString, how);
    const Variant result = open(kFornecedores, 2, 1, 1, pgWordSearch, [&] {
        if (how == QLatin1String("esc")) {
            QTest::keyClick(m_dialog->Word_Search, Qt::Key_Escape);
        } else if (how == QLatin1String("escGrid")) {
            m_dialog->FocusControl(m_dialog->DBGrid1);
            QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Escape);
        } else if (how == QLatin1String("button")) {
            QTest::mouseClick(m_dialog->B_Cancela, Qt::LeftButton);
        } else if (how == QLatin1String("close")) {
            m_dialog->close();
        } else {
            // RadioIdentico with a text that no row matches leaves the grid empty, and OK then
            // ends the dialog with null.
            m_dialog->RadioIdentico->setChecked(true);
            typeSearch(QStringLiteral("nada disso"));
            QTest::mouseClick(m_dialog->B_OK, Qt::LeftButton);
        }
    });
    QVERIFY(!m_stayedOpen);
    QVERIFY(result.isNull());
    QVERIFY(!m_dialog->Query->Active());
}

void TestPesquisaGlobal5::enterWithEmptySearchBoxStillSearches()
{
    bool enabledBefore = true;
    bool enabledAfter = true;
    QStringList lines;
    QString focus;
    // defaultField 4 searches "Fantasia" with op 1; no Fantasia starts with X, so the first search
    // sends focus to the grid.
    open(kFornecedores, 2, 4, 1, pgWordSearch, [&] {
        typeSearch(QStringLiteral("x"));
        QTest::mouseClick(m_dialog->Word_Search, Qt::LeftButton); // back from the empty grid
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Backspace);
        // B_Localiza is disabled both before and after Return, so the search comes from the key,
        // not the button.
        enabledBefore = m_dialog->B_Localiza->isEnabled();
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        enabledAfter = m_dialog->B_Localiza->isEnabled();
        lines = sqlLines();
        focus = QApplication::focusWidget()->objectName();
    });
    QVERIFY(!enabledBefore);
    QVERIFY(!enabledAfter);
    // The wildcard alone matches every non-null "Fantasia": several rows, the dialog stays.
    QCOMPARE(lines.value(4), QStringLiteral("WHERE UPPER(\"Fantasia\") LIKE '%'"));
    QCOMPARE(focus, QStringLiteral("Word_Search"));
    QVERIFY(m_stayedOpen);
}

void TestPesquisaGlobal5::singleStyleHasNoSearch()
{
    QStringList before, after;
    bool panel = true, locate = true, menu = true;
    QString focus;
    const Variant result = open(kFornecedores, 2, 1, 1, pgSingle, [&] {
        panel = m_dialog->Panel1->isVisible();
        locate = m_dialog->B_Localiza->isVisible();
        menu = m_dialog->Pesquisar1->isEnabled();
        focus = QApplication::focusWidget()->objectName();
        before = sqlLines();
        // F3 in the grid does nothing in this style, so the query text stays as it was.
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_F3);
        after = sqlLines();
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Down);
        // Down and Return accept the second row, whose code comes back as 2.0.
        QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return);
    });
    QVERIFY(!panel);
    QVERIFY(!locate);
    QVERIFY(!menu);
    QCOMPARE(m_dialog->Tag(), 0);
    QCOMPARE(focus, QStringLiteral("DBGrid1"));
    QCOMPARE(after, before);
    QVERIFY(!m_stayedOpen);
    QCOMPARE(result, Variant(2.0));
}

void TestPesquisaGlobal5::acceptReturnsTypedValueOfCurrentRow_data()
{
    QTest::addColumn<int>("resultField");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("type");
    // resultField counts from 1 over codigo, razao and cadastro, and the expected type follows the
    // column.
    QTest::newRow("number, Enter in the grid") << 1 << "enter" << int(Variant::Type::Double);
    QTest::newRow("text, OK button") << 2 << "button" << int(Variant::Type::String);
    QTest::newRow("date, Enter in the operator list")
        << 3 << "operator" << int(Variant::Type::DateTime);
    QTest::newRow("text, F3 then one match") << 2 << "f3" << int(Variant::Type::String);
}

void TestPesquisaGlobal5::acceptReturnsTypedValueOfCurrentRow()
{
    QFETCH(int, resultField);
    QFETCH(QString, how);
    QFETCH(int, type);
    const QString sql = QStringLiteral("select codigo, razao, cadastro from fornecedor");
    const Variant result = open(sql, resultField, 2, 1, pgWordSearch, [&] {
        if (how == QLatin1String("f3")) {
            // "alfa l" with op 1 on razao matches only the first supplier, so F3 searches and that
            // single match accepts at once.
            m_dialog->Word_Search->setText(QStringLiteral("alfa l"));
            QTest::keyClick(m_dialog->Word_Search, Qt::Key_F3);
            return;
        }
        m_dialog->FocusControl(m_dialog->DBGrid1);
        if (how == QLatin1String("enter")) {
            QTest::keyClick(m_dialog->DBGrid1, Qt::Key_Return);
        } else if (how == QLatin1String("button")) {
            QTest::mouseClick(m_dialog->B_OK, Qt::LeftButton);
        } else {
            m_dialog->FocusControl(m_dialog->ComboBox2);
            // Return in the operator list accepts the current row, the first one, returning its
            // cadastro value.
            QTest::keyClick(m_dialog->ComboBox2, Qt::Key_Return);
        }
    });
    QVERIFY(!m_stayedOpen);
    QCOMPARE(int(result.type()), type);
    // Only the first nine characters are compared, so each value is checked on its leading text.
    QCOMPARE(result.toString().left(9),
             QStringList({"1", "Alfa Ltda", "05/03/2024"}).at(resultField - 1).left(9));
}

void TestPesquisaGlobal5::stateKeptBetweenCalls()
{
    // RadioMinuscula and ALFA with op 1 find two names, so the dialog is left waiting and then
    // cancelled.
    open(kFornecedores, 2, 1, 1, pgWordSearch, [&] {
        QTest::mouseClick(m_dialog->RadioMinuscula, Qt::LeftButton);
        typeSearch(QStringLiteral("ALFA"));
    });
    QVERIFY(m_stayedOpen);
    QString text, selected, focus;
    bool lower = false, enabled = false;
    QStringList lines;
    open(kFornecedores, 2, 1, 1, pgWordSearch, [&] {
        text = m_dialog->Word_Search->text();
        // The kept search text comes back selected, which is why the typing below replaces it.
        selected = m_dialog->Word_Search->selectedText();
        lower = m_dialog->RadioMinuscula->isChecked();
        enabled = m_dialog->B_Localiza->isEnabled();
        lines = sqlLines();
        focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // Typing replaces the previous search.
        typeText(QStringLiteral("Beta"));
        text += QLatin1Char('|') + m_dialog->Word_Search->text();
    });
    QCOMPARE(text, QStringLiteral("ALFA|Beta"));
    QCOMPARE(selected, QStringLiteral("ALFA"));
    QCOMPARE(focus, QStringLiteral("Word_Search")); // the dialog shown again is active
    QVERIFY(lower);
    QVERIFY(enabled);
    // The query text is rebuilt: no predicate from the first call.
    QCOMPARE(lines, (QStringList{"SELECT * FROM (", kFornecedores, ")", "/* Clausula WHERE */",
                                 "/* Clausula ORDER BY */"}));
}

void TestPesquisaGlobal5::contextMenus()
{
    QStringList gridMenu, boxMenu;
    QString result;
    // Sends a mouse context-menu event to the widget's centre and reads the popup that becomes
    // active, listing each action as text|shortcut; a separator shows as a lone |.
    const auto popupUnder = [](QWidget* w) {
        const QPoint at = w->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QCoreApplication::sendEvent(w, &event);
        QMenu* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList items;
        if (shown) {
            for (QAction* a : shown->actions())
                items << a->text() + QLatin1Char('|') + a->shortcut().toString();
        }
        return std::make_pair(shown, items);
    };
    const Variant value = open(kFornecedores, 2, 1, 1, pgWordSearch, [&] {
        auto [menu2, items2] = popupUnder(m_dialog->Word_Search);
        boxMenu = items2;
        // The search box menu is closed first so that the grid's popup is the active one read
        // next.
        if (menu2)
            menu2->close();
        auto [menu1, items1] = popupUnder(m_dialog->DBGrid1->viewport());
        gridMenu = items1;
        // Choosing "OK" from the menu accepts the current row.
        if (menu1)
            menu1->actions().at(2)->trigger();
    });
    QCOMPARE(boxMenu, QStringList{"Localizar|Return"});
    QCOMPARE(gridMenu, (QStringList{"&Localizar|F3", "|", "OK|Return", "Cancela|Esc"}));
    QVERIFY(!m_stayedOpen);
    // The first row's code, as a double.
    QCOMPARE(value, Variant(1.0));
}

void TestPesquisaGlobal5::orderFieldTrimmed()
{
    QStringList lines, names;
    open(
        kFornecedores, 2, 1, 1, pgWordSearch,
        [&] {
            lines = sqlLines();
            names = gridColumn(0);
        },
        QStringLiteral("  Razão Social\t\r\n"));
    // Index 5 is the line after the two marker lines, since no search has run; the blanks around
    // the field name were cut before it was quoted.
    QCOMPARE(lines.value(5), QStringLiteral("ORDER BY \"Razão Social\""));
    QCOMPARE(names.value(0), QStringLiteral("Alfa Ltda"));
    // The lower-case name sorts after every capitalised one, so it is the seventh and last row.
    QCOMPARE(names.value(6), QStringLiteral("gama minúscula"));
}

void TestPesquisaGlobal5::failingStatementLeavesBeforeShowing()
{
    bool shown = false;
    // OnShow records whether the form was shown at all.
    m_dialog->OnShow = [&](QObject*) { shown = true; };
    // A statement on an unknown table throws out of Open before the dialog shows; no timer script
    // is queued in this test.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             m_dialog->Open(QStringLiteral("select nada from tabela_nenhuma"), 1, 1,
                                            1, pgWordSearch, QString()));
    QVERIFY(!shown);
    QVERIFY(!m_dialog->isVisible());
}

void TestPesquisaGlobal5::failingSearchOrOrderingKeepsTheDialogOpen_data()
{
    QTest::addColumn<bool>("ordering");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("search") << false << "/* Clausula ORDER BY */";
    // A failed search leaves the ORDER BY marker last, while a title click still appends its ORDER
    // BY line although rerunning the statement fails.
    QTest::newRow("title click") << true << "ORDER BY \"NOME\"";
}

void TestPesquisaGlobal5::failingSearchOrOrderingKeepsTheDialogOpen()
{
    QFETCH(bool, ordering);
    QFETCH(QString, lastLine);
    // Collects the messages shown while it lives, for the checks at the end.
    ScopedDialogService dialogs;
    // Another connection changes the schema under the dialog, as another session could.
    const QString path = m_file->path();
    // Runs SQL on its own sqlite3 connection to the same file, closing it every time, and fails
    // the test if the statement does not return SQLITE_OK.
    auto run = [&path](const char* sql) {
        sqlite3* other = nullptr;
        sqlite3_open(path.toUtf8().constData(), &other);
        const int rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(rc, SQLITE_OK);
    };
    run("create table descartavel (nome varchar2(10));"
        "insert into descartavel values ('um'); insert into descartavel values ('dois');");
    bool stillOpen = false, active = true, cursor = true;
    QStringList lines;
    // The table exists when Open runs, so the dialog shows both rows before the drop.
    open(QStringLiteral("select nome from descartavel"), 1, 1, 1, pgWordSearch, [&] {
        run("drop table descartavel"); // the next run of the statement fails
        if (ordering)
            clickTitle(0);
        else
            typeSearch(QStringLiteral("u"));
        // Read inside the loop: after the failure the dialog is still visible with no modal
        // result, its query is closed and no override cursor is left.
        stillOpen = m_dialog->isVisible() && m_dialog->ModalResult() == keldo::toolkit::mrNone;
        active = m_dialog->Query->Active();
        cursor = QGuiApplication::overrideCursor() != nullptr;
        lines = sqlLines();
    });
    QVERIFY(stillOpen);
    QVERIFY(!active);
    QVERIFY(!cursor);
    QCOMPARE(lines.last(), lastLine);
    if (!ordering)
        QCOMPARE(lines.value(4), QStringLiteral("WHERE UPPER(\"NOME\") LIKE 'U%'"));
    // The error went to the application object, which showed it.
    QCOMPARE(int(dialogs->messages().size()), 1);
    // The message must carry SQLite's text for the dropped table; the joined texts are printed if
    // it does not.
    QVERIFY2(dialogs->texts().join(' ').contains(QStringLiteral("no such table: DESCARTAVEL")),
             qPrintable(dialogs->texts().join(' ')));
}

QTEST_MAIN(TestPesquisaGlobal5)
#include "tst_pesquisaglobal5.moc"
