// The multi-selection search dialog over a small SQLite file (tests/support/lookupfixture.h):
// the result in both modes with ResultField counting as each mode does, one row closing at once,
// marks lost on a new search and never reaching the database file, the marking buttons and the
// row colours with the situation filter on, the parameters' reset, and errors of Open reaching
// the caller. Driven with real keys and clicks.

#include "lookupfixture.h"

#include "dialogs/c_pesquisaglobal5report.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tform.h"
#include "toolkit/tapplication.h"
#include "toolkit_data/tdbgrid.h"
#include "db/tfield.h"
#include "db/tquery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace keldo::dialogs;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// Multi-selection statement: SEL comes first, so the grid's column 0 carries the check boxes and
// column 1 the code. The ATIVO alias is what turns on the situation filter. In this mode,
// ResultField and DefaultField count columns without SEL (and, for DefaultField, without ATIVO).
const QString kMulti = QStringLiteral("select sel as SEL, codigo as CODIGO, nome as NOME, "
                                      "cidade as CIDADE, ativo as ATIVO from cliente");
// Single-selection statement without SEL, so ResultField 1 is CODIGO, the grid's first column.
const QString kSingle =
    QStringLiteral("select codigo as CODIGO, nome as NOME, ativo as ATIVO from cliente");

// Hashes the whole file with SHA-256 so that a comparison shows any change to the database file.
// An unreadable file gives an empty array, which the caller rejects before comparing.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Every slot is one case against a fresh dialog. Data slots feed rows into their namesakes, and
// each script runs inside the dialog's modal loop, started by open().
class TestPesquisaGlobal5Report : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void result_data();
    void result();
    void oneRowClosesAtOnce_data();
    void oneRowClosesAtOnce();
    void marksLostOnNewSearch_data();
    void marksLostOnNewSearch();
    void marksNeverReachTheDatabase();
    void markingButtons_data();
    void markingButtons();
    void rowColours_data();
    void rowColours();
    void neitherSituationStopsTheSearch();
    void queryTextAndColumns_data();
    void queryTextAndColumns();
    void parametersReset_data();
    void parametersReset();
    void failingStatementReachesTheCaller();

private:
    // Runs Open with `script` played once the dialog is active; a dialog still open afterwards
    // is cancelled with Esc.
    std::unique_ptr<QStringList> open(const std::function<void()>& script);
    // Writes the three parameters straight into the dialog. Open resets them after every close, so
    // each call to open() needs them set again first.
    void setParameters(const QString& sql, bool multi, int resultField);
    void clickCheck(int row);
    void clickCell(int row, int column);
    QStringList column(int field) const;
    QStringList marked() const;

    // Created once for the whole run, before the fixture, and released after it.
    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    std::unique_ptr<LookupFixture> m_fixture;
    // Recreated for every test function and data row by init(), and freed by cleanup().
    TF_PesquisaGlobal5Report* m_dialog = nullptr;
    // True when the script returned without giving the dialog a modal result, so open() had to
    // close it with Esc.
    bool m_stayedOpen = false;
    // False when the dialog closed before the timer could act, for example when a search found one
    // row and the dialog returned at once.
    bool m_scriptRan = false;
    // Counts calls to open(), so a queued timer can tell whether it still belongs to the current
    // call.
    int m_calls = 0;
};

void TestPesquisaGlobal5Report::initTestCase()
{
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    m_fixture = std::make_unique<LookupFixture>();
}

void TestPesquisaGlobal5Report::cleanupTestCase()
{
    // Released in the reverse order of creation: the fixture goes before the application it was
    // built under.
    m_fixture.reset();
    m_app.reset();
}

void TestPesquisaGlobal5Report::init()
{
    // A fresh form per case keeps marks, filters and focus from leaking between data rows.
    m_dialog = m_app->CreateForm<TF_PesquisaGlobal5Report>();
    m_stayedOpen = false;
    m_scriptRan = false;
}

void TestPesquisaGlobal5Report::cleanup()
{
    m_dialog->Free();
    m_dialog = nullptr;
}

std::unique_ptr<QStringList> TestPesquisaGlobal5Report::open(const std::function<void()>& script)
{
    // The call number is captured by the timer below. If the timer fires after a later open() has
    // started, the numbers differ and it does nothing.
    const int call = ++m_calls;
    m_scriptRan = false;
    // A zero-delay timer fires only once an event loop runs, and Open blocks in the dialog's modal
    // loop, so the script runs while the dialog is shown.
    QTimer::singleShot(0, m_dialog, [this, call, script] {
        // A dialog that closed while showing has returned already.
        if (call != m_calls || !m_dialog->Modal())
            return;
        // Keys and clicks go astray on an inactive window. On failure, mrAbort ends the modal loop
        // so Open returns instead of hanging the test.
        if (!QTest::qWaitForWindowActive(m_dialog)) {
            QTest::qFail("the dialog did not become active", __FILE__, __LINE__);
            m_dialog->SetModalResult(keldo::toolkit::mrAbort);
            return;
        }
        m_scriptRan = true;
        script();
        // mrNone means nothing in the script closed the dialog. Esc then ends the modal loop so
        // the test can go on, and the flag lets cases assert which way it ended.
        m_stayedOpen = m_dialog->ModalResult() == keldo::toolkit::mrNone;
        if (m_stayedOpen)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // The list is null when the dialog was cancelled. Only accepting yields one, and an error
    // raised while opening propagates out of this call.
    return m_dialog->Open();
}

void TestPesquisaGlobal5Report::setParameters(const QString& sql, bool multi, int resultField)
{
    m_dialog->parametrosPesquisa.Sql = sql;
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = multi;
    m_dialog->parametrosPesquisa.ResultField = resultField;
}

void TestPesquisaGlobal5Report::clickCell(int row, int column)
{
    keldo::toolkit::TDBGrid* grid = m_dialog->cxGrid1;
    // Clicks the centre of the cell's visible rectangle. In the multi layout, column 0 toggles the
    // row's check box; any other column makes the row current.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestPesquisaGlobal5Report::clickCheck(int row)
{
    clickCell(row, 0);
}

// The field is a grid column index, so in the multi layout 1 is CODIGO and in the single layout 0
// is.
QStringList TestPesquisaGlobal5Report::column(int field) const
{
    QStringList values;
    const QAbstractItemModel* model = m_dialog->cxGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, field).data().toString();
    return values;
}

// Codes of the rows whose check box is ticked, as the grid shows them.
QStringList TestPesquisaGlobal5Report::marked() const
{
    // Assumes the multi layout: the tick is read from column 0 and the code from column 1.
    QStringList codes;
    const QAbstractItemModel* model = m_dialog->cxGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            codes << model->index(row, 1).data().toString();
    }
    return codes;
}

// Checks click rows in turn, so a row clicked twice ends unmarked. In multi mode, the result comes
// from the marks, whatever row the Down keys leave current.
void TestPesquisaGlobal5Report::result_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<int>("resultField");
    QTest::addColumn<QList<int>>("checks"); // rows whose check box is clicked, in turn
    QTest::addColumn<int>("downs");         // Down keys in the grid before OK
    QTest::addColumn<QStringList>("expected");
    // Only active rows at the first showing: 1, 3, 5, 6.
    QTest::newRow("multi: ResultField 1 is the first data column")
        << kMulti << true << 1 << QList<int>{0, 2} << 0 << QStringList{"1", "5"};
    // Row 1 holds code 3, so ResultField 2 gives its name, not its code.
    QTest::newRow("multi: ResultField 2")
        << kMulti << true << 2 << QList<int>{1} << 0 << QStringList{"Gama Peças"};
    // Row 3 is clicked twice and row 1 once, so only code 3 (row 1) stays marked, though two Down
    // keys move the current row to code 5.
    QTest::newRow("multi: a second click unmarks")
        << kMulti << true << 1 << QList<int>{3, 1, 3} << 2 << QStringList{"3"};
    QTest::newRow("multi: several rows, none marked, empty list")
        << kMulti << true << 1 << QList<int>{} << 1 << QStringList{};
    // Row 0 plus two Down keys lands on row 2, code 5. In single mode the current row is the
    // result.
    QTest::newRow("single: ResultField 1 is the first column")
        << kSingle << false << 1 << QList<int>{} << 2 << QStringList{"5"};
    QTest::newRow("single: ResultField 2, current row")
        << kSingle << false << 2 << QList<int>{} << 1 << QStringList{"Gama Peças"};
}

void TestPesquisaGlobal5Report::result()
{
    QFETCH(QString, sql);
    QFETCH(bool, multi);
    QFETCH(int, resultField);
    QFETCH(QList<int>, checks);
    QFETCH(int, downs);
    QFETCH(QStringList, expected);
    setParameters(sql, multi, resultField);
    // Clicking cell (0, 1) gives the grid focus on row 0, so the Down and Return keys go to the
    // grid.
    const auto list = open([&] {
        for (int row : checks)
            clickCheck(row);
        clickCell(0, 1);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(m_dialog->cxGrid1, Qt::Key_Down);
        QTest::keyClick(m_dialog->cxGrid1, Qt::Key_Return);
    });
    QVERIFY(m_scriptRan);
    QVERIFY(!m_stayedOpen);
    QVERIFY(list);
    QCOMPARE(*list, expected);
}

void TestPesquisaGlobal5Report::oneRowClosesAtOnce_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<int>("resultField");
    QTest::addColumn<QString>("typed"); // empty: nothing typed, the first search finds one row
    QTest::addColumn<QString>("expected");
    // The filter leaves code 3 alone, so the dialog returns during its first showing with that
    // row, although nothing was marked.
    const QString one = kMulti + QStringLiteral(" where codigo = 3");
    QTest::newRow("multi, at showing, unmarked") << one << true << 2 << QString() << "Gama Peças";
    QTest::newRow("single, at showing")
        << QStringLiteral("select codigo as CODIGO, nome as NOME from cliente where codigo = 5")
        << false << 1 << QString() << "5";
    // With DefaultField on NOME, typing "gama" narrows the search to one row, code 3.
    QTest::newRow("multi, after a search, unmarked") << kMulti << true << 1 << "gama"
                                                     << "3";
    QTest::newRow("single, after a search") << kSingle << false << 2 << "silon"
                                            << "Épsilon";
}

void TestPesquisaGlobal5Report::oneRowClosesAtOnce()
{
    QFETCH(QString, sql);
    QFETCH(bool, multi);
    QFETCH(int, resultField);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    setParameters(sql, multi, resultField);
    // Set here because the reset default is replaced by setParameters only for the other three
    // fields.
    m_dialog->parametrosPesquisa.DefaultField = 2; // NOME, counted after SEL and ATIVO go
    const auto list = open([&] {
        QTest::keyClicks(m_dialog->Word_Search, typed);
        QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
    });
    // With nothing typed, the timer finds the dialog no longer modal and skips the script, so
    // m_scriptRan stays false.
    QCOMPARE(m_scriptRan, !typed.isEmpty()); // closed before anyone could act
    QVERIFY(!m_stayedOpen);
    QVERIFY(list);
    QCOMPARE(*list, QStringList{expected});
}

void TestPesquisaGlobal5Report::marksLostOnNewSearch_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("codesAfter");
    // Return with an empty search reruns the query with active rows only: 1, 3, 5, 6.
    QTest::newRow("search typed") << "search" << QStringList{"1", "3", "5", "6"};
    QTest::newRow("Inativos clicked") << "chkInativos" << QStringList{"1", "2", "3", "4", "5", "6"};
    // Inativos must go on before Ativos goes off; with neither checked, the search is refused and
    // nothing reruns.
    QTest::newRow("Ativos clicked off, Inativos on") << "swap" << QStringList{"2", "4"};
}

void TestPesquisaGlobal5Report::marksLostOnNewSearch()
{
    QFETCH(QString, trigger);
    QFETCH(QStringList, codesAfter);
    setParameters(kMulti, true, 1);
    QStringList before, after, codes;
    const auto list = open([&] {
        // Marks every shown row first, so the empty list afterwards shows the rerun dropped them.
        QTest::mouseClick(m_dialog->b_SelecionarTodos, Qt::LeftButton);
        before = marked();
        if (trigger == QLatin1String("search")) {
            QTest::keyClick(m_dialog->Word_Search, Qt::Key_Return);
        } else if (trigger == QLatin1String("chkInativos")) {
            QTest::mouseClick(m_dialog->chkInativos, Qt::LeftButton);
        } else {
            QTest::mouseClick(m_dialog->chkInativos, Qt::LeftButton);
            QTest::mouseClick(m_dialog->chkAtivos, Qt::LeftButton);
        }
        after = marked();
        codes = column(1);
        // Refocuses the grid so Return accepts the dialog rather than searching again.
        clickCell(0, 1);
        QTest::keyClick(m_dialog->cxGrid1, Qt::Key_Return);
    });
    QCOMPARE(before, (QStringList{"1", "3", "5", "6"}));
    QCOMPARE(after, QStringList{});
    QCOMPARE(codes, codesAfter);
    QVERIFY(list);
    QCOMPARE(*list, QStringList{});
}

void TestPesquisaGlobal5Report::marksNeverReachTheDatabase()
{
    // Taken before the dialog opens, so any write made while marking would change the hash.
    const QByteArray hashBefore = fileHash(m_fixture->file.path());
    QVERIFY(!hashBefore.isEmpty());
    setParameters(kMulti, true, 1);
    const auto list = open([&] {
        QTest::mouseClick(m_dialog->chkInativos, Qt::LeftButton);
        QTest::mouseClick(m_dialog->b_SelecionarTodos, Qt::LeftButton);
        QTest::keyClick(m_dialog->cxGrid1, Qt::Key_Return);
    });
    QVERIFY(list);
    // Inativos on shows all six rows, and all of them are marked.
    QCOMPARE(list->size(), 6);
    // The file is untouched, and a fresh reading of the stored selection column shows no mark.
    QCOMPARE(fileHash(m_fixture->file.path()), hashBefore);
    // A separate query on the named database reads the stored sel values, not the dialog's data
    // set.
    keldo::db::TQuery check;
    check.SetDatabaseName(QStringLiteral("Data_Base"));
    check.SQL().Add(QStringLiteral("select count(*) from cliente where sel <> 0"));
    check.Open();
    QCOMPARE(check.Fields(0).AsInteger(), 0);
}

void TestPesquisaGlobal5Report::markingButtons_data()
{
    QTest::addColumn<bool>("ativos");
    QTest::addColumn<bool>("inativos");
    QTest::addColumn<QList<int>>("checks");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("expected");
    // With both situations shown, every row is marked.
    QTest::newRow("all, both situations") << true << true << QList<int>{} << "b_SelecionarTodos"
                                          << QStringList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("all, inactive only")
        << false << true << QList<int>{} << "b_SelecionarTodos" << QStringList{"2", "4"};
    QTest::newRow("none, after marks, active only")
        << true << false << QList<int>{0, 3} << "b_DesmarcarTodos" << QStringList{};
    // Row 1 is code 3; inverting marks the other active rows: 1, 5, 6.
    QTest::newRow("inverse, active only")
        << true << false << QList<int>{1} << "b_InverterSelecao" << QStringList{"1", "5", "6"};
    // Rows 0, 1 and 5 are codes 1, 2 and 6; inverting leaves 3, 4 and 5.
    QTest::newRow("inverse, both situations")
        << true << true << QList<int>{0, 1, 5} << "b_InverterSelecao" << QStringList{"3", "4", "5"};
}

void TestPesquisaGlobal5Report::markingButtons()
{
    QFETCH(bool, ativos);
    QFETCH(bool, inativos);
    QFETCH(QList<int>, checks);
    QFETCH(QString, button);
    QFETCH(QStringList, expected);
    setParameters(kMulti, true, 1);
    QStringList shown;
    int recNoBefore = 0, recNoAfter = 0;
    const auto list = open([&] {
        // Inativos is switched on before Ativos off, so the filter never passes through neither
        // situation.
        if (inativos)
            QTest::mouseClick(m_dialog->chkInativos, Qt::LeftButton);
        if (!ativos)
            QTest::mouseClick(m_dialog->chkAtivos, Qt::LeftButton);
        for (int row : checks)
            clickCheck(row);
        // Makes row 1 current, which the data set reports as RecNo 2 (counted from 1). The button
        // must restore that position after walking the rows.
        clickCell(1, 2);
        recNoBefore = m_dialog->Query->RecNo();
        QTest::mouseClick(m_dialog->findChild<QToolButton*>(button), Qt::LeftButton);
        recNoAfter = m_dialog->Query->RecNo();
        shown = marked();
        QTest::keyClick(m_dialog->cxGrid1, Qt::Key_Return);
    });
    QCOMPARE(recNoBefore, 2);
    QCOMPARE(recNoAfter, 2); // back on the remembered row
    QCOMPARE(shown, expected);
    QVERIFY(list);
    QCOMPARE(*list, expected);
}

void TestPesquisaGlobal5Report::rowColours_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("inativos");
    QTest::addColumn<QStringList>("codes");
    // Row 0 is skipped because the current row is drawn with the selection colours, checked
    // separately below.
    QTest::addColumn<QStringList>("colours"); // text colour of rows 1.. (row 0 is current)
    const QString black = QColor(Qt::black).name();
    const QString red = QColor(Qt::red).name();
    // Rows 1 to 5 hold codes 2 to 6; the inactive codes 2 and 4 are red.
    QTest::newRow("both situations: inactive in red")
        << kMulti << true << QStringList{"1", "2", "3", "4", "5", "6"}
        << QStringList{red, black, red, black, black};
    QTest::newRow("active only: all black")
        << kMulti << false << QStringList{"1", "3", "5", "6"} << QStringList{black, black, black};
    // Without an ATIVO column, no filter applies: all six rows are shown and none is drawn in red.
    QTest::newRow("no situation filter: all black")
        << QStringLiteral("select sel as SEL, codigo as CODIGO, nome as NOME from cliente") << false
        << QStringList{"1", "2", "3", "4", "5", "6"}
        << QStringList{black, black, black, black, black};
}

void TestPesquisaGlobal5Report::rowColours()
{
    QFETCH(QString, sql);
    QFETCH(bool, inativos);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, colours);
    setParameters(sql, true, 1);
    QStringList shownCodes, shownColours;
    QColor currentBackground, currentText;
    open([&] {
        if (inativos)
            QTest::mouseClick(m_dialog->chkInativos, Qt::LeftButton);
        const QAbstractItemModel* model = m_dialog->cxGrid1->model();
        shownCodes = column(1);
        for (int row = 1; row < model->rowCount(); ++row)
            shownColours << model->index(row, 2).data(Qt::ForegroundRole).value<QColor>().name();
        currentBackground = model->index(0, 2).data(Qt::BackgroundRole).value<QColor>();
        currentText = model->index(0, 2).data(Qt::ForegroundRole).value<QColor>();
    });
    QCOMPARE(shownCodes, codes);
    QCOMPARE(shownColours, colours);
    // The current row's cell is drawn with this dark blue background and white text, whatever its
    // situation.
    QCOMPARE(currentBackground, QColor(10, 36, 106));
    QCOMPARE(currentText, QColor(Qt::white));
}

void TestPesquisaGlobal5Report::neitherSituationStopsTheSearch()
{
    // Captures message boxes instead of showing them, so the click below returns and the message
    // can be checked.
    ScopedDialogService dialogs;
    setParameters(kMulti, true, 1);
    QStringList before, after;
    const auto list = open([&] {
        QTest::mouseClick(m_dialog->b_SelecionarTodos, Qt::LeftButton);
        before = m_dialog->Query->SQL().lines();
        // With Inativos already off, unchecking Ativos leaves no situation. The dialog shows a
        // message and keeps the last query and its marks.
        QTest::mouseClick(m_dialog->chkAtivos, Qt::LeftButton);
        after = m_dialog->Query->SQL().lines();
        QCOMPARE(marked(), (QStringList{"1", "3", "5", "6"})); // the query was not run again
    });
    // The script never closes the dialog, so open() ends it with Esc and no list comes back.
    QVERIFY(m_stayedOpen);
    QVERIFY(!list);
    QCOMPARE(after, before);
    QCOMPARE(dialogs->texts(),
             QStringList{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
    QCOMPARE(dialogs->messages().at(0).request.type, keldo::toolkit::mtInformation);
}

void TestPesquisaGlobal5Report::queryTextAndColumns_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("nomeCampoAtivo");
    QTest::addColumn<QStringList>("columnList");
    QTest::addColumn<QStringList>("visible"); // grid titles shown
    QTest::addColumn<QString>("lastLine");
    // In multi mode, the flag is found from the ATIVO alias: the combo leaves SEL and ATIVO out,
    // and the grid shows the blank-titled SEL column but hides ATIVO.
    QTest::newRow("multi, ATIVO found in the statement")
        << kMulti << true << QString() << QStringList{"CODIGO", "NOME", "CIDADE"}
        << QStringList{" ", "CODIGO", "NOME", "CIDADE"} << " AND ATIVO = 1 ";
    QTest::newRow("single, named flag")
        << QStringLiteral("select codigo as CODIGO, nome as NOME, ativo as SITUACAO from cliente")
        << false << "SITUACAO" << QStringList{"CODIGO", "NOME"} << QStringList{"CODIGO", "NOME"}
        << " AND SITUACAO = 1 ";
    // The flag name is matched against column names by case. "situacao" finds none, so SITUACAO
    // stays listed and the search fails; the failure message goes to the captured service.
    QTest::newRow("flag named in lower case stays listed")
        << QStringLiteral("select codigo as CODIGO, nome as NOME, ativo as SITUACAO from cliente "
                          "where ativo = 1")
        << false << "situacao" << QStringList{"CODIGO", "NOME", "SITUACAO"}
        << QStringList{"CODIGO", "NOME", "SITUACAO"} << " AND situacao = 1 ";
    // Without a flag, the situation panel stays hidden, and the statement ends on the ORDER BY
    // placeholder, not a situation condition.
    QTest::newRow("no flag") << QStringLiteral("select codigo as CODIGO, nome as NOME from cliente")
                             << false << QString() << QStringList{"CODIGO", "NOME"}
                             << QStringList{"CODIGO", "NOME"} << "/* Clausula ORDER BY */";
}

void TestPesquisaGlobal5Report::queryTextAndColumns()
{
    QFETCH(QString, sql);
    QFETCH(bool, multi);
    QFETCH(QString, nomeCampoAtivo);
    QFETCH(QStringList, columnList);
    QFETCH(QStringList, visible);
    QFETCH(QString, lastLine);
    ScopedDialogService dialogs; // a lower-case flag name finds no column: the search fails
    setParameters(sql, multi, 1);
    m_dialog->parametrosPesquisa.nomeCampoAtivo = nomeCampoAtivo;
    // The first listed column, so the LIKE line below searches columnList.at(0).
    m_dialog->parametrosPesquisa.DefaultField = 1;
    QStringList lines, list, titles;
    bool situation = false;
    open([&] {
        lines = m_dialog->Query->SQL().lines();
        for (int i = 0; i < m_dialog->ComboBox1->count(); ++i)
            list << m_dialog->ComboBox1->itemText(i);
        const QAbstractItemModel* model = m_dialog->cxGrid1->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (m_dialog->cxGrid1->ColumnVisible(c))
                titles << model->headerData(c, Qt::Horizontal).toString();
        }
        situation = m_dialog->pnlAtivo->isVisible();
    });
    QCOMPARE(list, columnList);
    QCOMPARE(titles, visible);
    QCOMPARE(situation, !lastLine.startsWith(QLatin1String("/*")));
    // Checked first, so at(4) and last() below are in range.
    QVERIFY(lines.size() >= 6);
    // The caller's statement is wrapped whole as a derived table T. Its columns can then be
    // filtered by their aliases.
    QCOMPARE(lines.mid(0, 4),
             (QStringList{"SELECT T.*  FROM (", sql, ") T ", "/* Clausula WHERE */"}));
    QCOMPARE(lines.at(4), QStringLiteral("WHERE UPPER(\"%1\") LIKE '%%'").arg(columnList.at(0)));
    QCOMPARE(lines.last(), lastLine);
}

void TestPesquisaGlobal5Report::parametersReset_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Cancela") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("accepted") << "ok";
}

void TestPesquisaGlobal5Report::parametersReset()
{
    QFETCH(QString, how);
    // The reset values, as creation leaves them.
    const TParametrosPesquisa& p = m_dialog->parametrosPesquisa;
    // Reads through the reference, so after Open returns it checks the values the close left
    // behind.
    const auto atReset = [&] {
        return p.Sql.isEmpty() && p.ResultField.toInteger() == 1 &&
               p.DefaultField.toInteger() == 2 && p.DefaultOperator.toInteger() == 3 &&
               p.nomeCampoAtivo.isEmpty() && p.Style == pgWordSearch && !p.utilizaMultiplasSelecao;
    };
    QVERIFY(atReset());
    setParameters(kMulti, true, 2);
    m_dialog->parametrosPesquisa.DefaultOperator = 1;
    bool keptWhileShown = false;
    const auto list = open([&] {
        // While shown, the flag name is found from the ATIVO alias though the test never set it.
        // Multi mode is still on.
        keptWhileShown = p.utilizaMultiplasSelecao && p.nomeCampoAtivo == QLatin1String("ATIVO");
        if (how == QLatin1String("esc"))
            QTest::keyClick(m_dialog->cxGrid1, Qt::Key_Escape);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(m_dialog->B_Cancela, Qt::LeftButton);
        else if (how == QLatin1String("close"))
            m_dialog->close();
        else
            QTest::mouseClick(m_dialog->B_OK, Qt::LeftButton);
    });
    QVERIFY(keptWhileShown);
    // Every way of closing resets the parameters, but only OK yields a list.
    QCOMPARE(bool(list), how == QLatin1String("ok"));
    QVERIFY(atReset());
}

void TestPesquisaGlobal5Report::failingStatementReachesTheCaller()
{
    // The table does not exist, so opening the query fails before the dialog is ever shown.
    setParameters(QStringLiteral("select codigo as CODIGO from tabela_que_nao_existe"), false, 1);
    bool raised = false;
    try {
        open([] {});
    } catch (const std::exception& e) {
        // The library error's text names the missing table, which shows the statement's failure
        // itself reached the caller.
        raised = QString::fromUtf8(e.what()).contains(QLatin1String("tabela_que_nao_existe"),
                                                      Qt::CaseInsensitive);
    }
    QVERIFY(raised);
    QVERIFY(!m_scriptRan);
    // The parameters are reset and the query left closed even when Open ends by an exception.
    QVERIFY(m_dialog->parametrosPesquisa.Sql.isEmpty());
    QVERIFY(!m_dialog->Query->Active());
}

// Supplies main, which runs each private slot in turn, once per row of its data slot.
QTEST_MAIN(TestPesquisaGlobal5Report)
#include "tst_pesquisaglobal5report.moc"
