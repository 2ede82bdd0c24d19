// The base windows: their layout, Esc through the close button (also when a derived window
// rebinds it), Enter moving to the next field or walking a grid's columns, "Localizar" running
// the focused field's exit check first, and ordering a grid's query by a clicked column title.
// Driven with real keys and clicks over a small SQLite file.

#include "testdatabase.h"

#include "forms/baseforms.h"
#include "db/errors.h"
#include "toolkit_core/exceptions.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tform.h"
#include "toolkit/tapplication.h"
#include "db/tdatabase.h"
#include "toolkit_data/tdbgrid.h"
#include "db/tfield.h"
#include "db/tquery.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <sqlite3.h>

using namespace keldo::forms;
using keldo::toolkit::MakeForm;

namespace {

// A consultation window with two fields, a memo and a grid over a query of suppliers.
class FieldsWindow : public TF_Consult_Form5
{
public:
    // The query is only pointed at the Data_Base connection here. shownWindow sets its SQL and
    // opens it after construction, so the grid has no rows until then.
    FieldsWindow() : TF_Consult_Form5(QStringLiteral("F_Fields"))
    {
        auto* client = new QWidget(this);
        auto* layout = new QVBoxLayout(client);
        edit1 = new QLineEdit(client);
        edit2 = new QLineEdit(client);
        memo = new QPlainTextEdit(client);
        grid = new keldo::toolkit::TDBGrid(client, QStringLiteral("DBGrid1"));
        for (QWidget* w : std::initializer_list<QWidget*>{edit1, edit2, memo, grid})
            layout->addWidget(w);
        AddClient(client);
        SetClientSize(500, 400);
        // This tab order is the path Enter follows in the enter test: edit1, then edit2, then the
        // memo. The grid comes last.
        SetTabOrder({edit1, edit2, memo, grid});
        query.SetDatabaseName(QStringLiteral("Data_Base"));
        grid->SetDataSet(&query);
        // A click on a column title hands the grid and the clicked column index to CliqueTitulo.
        // The cliqueTitulo tests then read the rewritten SQL back from query.
        grid->OnTitleClick = [this](int column) { CliqueTitulo({grid, column}); };
        // Logs "exit" each time edit1 is left. The value "x" shows one message and aborts, and the
        // Localizar test expects that abort to stop the button's action and keep focus in edit1.
        Events(edit1).OnExit = [this](QObject*) {
            steps << QStringLiteral("exit");
            if (edit1->text() == QLatin1String("x")) {
                keldo::toolkit::ShowMessage(QStringLiteral("Valor inválido."));
                keldo::toolkit::Abort();
            }
        };
        // Rebinding keeps the base handler: B_LocalizaClick runs first and "localizar" is logged
        // only after it returns. An abort raised during it leaves just "exit" in steps.
        Events(B_Localiza).OnClick = [this](QObject* sender) {
            B_LocalizaClick(sender);
            steps << QStringLiteral("localizar");
        };
    }
    // The grid is a child widget that the base class destroys after the query member is already
    // gone, so the grid is detached from the query here first.
    ~FieldsWindow() override { grid->SetDataSet(nullptr); }

    QLineEdit* edit1;
    QLineEdit* edit2;
    QPlainTextEdit* memo;
    keldo::toolkit::TDBGrid* grid;
    keldo::db::TQuery query;
    // The order in which the exit check and the Localizar handler ran, compared whole by the
    // Localizar test.
    QStringList steps;
};

} // namespace

class TstBaseForms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void layout();
    void esc_data();
    void esc();
    void enter_data();
    void enter();
    void localizarRunsTheExitCheckFirst_data();
    void localizarRunsTheExitCheckFirst();
    void cliqueTitulo_data();
    void cliqueTitulo();
    void cliqueTituloFailureReachesTheHandler();

private:
    keldo::toolkit::FormPtr<FieldsWindow> shownWindow(const QString& sql);
    void clickTitle(keldo::toolkit::TDBGrid* grid, int column);

    // Shared by every test in the run and torn down in reverse order in cleanupTestCase.
    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    std::unique_ptr<TestDatabase> m_file;
    std::unique_ptr<keldo::db::TDatabase> m_db;
};

void TstBaseForms::initTestCase()
{
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    // The suppliers are inserted out of order and their names don't follow their codes. Sorting by
    // codigo therefore puts "Gama" first, and sorting by razao puts "Alfa" first, so the first row
    // tells which ORDER BY took effect.
    m_file =
        std::make_unique<TestDatabase>("create table fornecedor(codigo number, razao varchar2(40));"
                                       "insert into fornecedor values (2, 'Beta');"
                                       "insert into fornecedor values (1, 'Gama');"
                                       "insert into fornecedor values (3, 'Alfa');");
    m_db = std::make_unique<keldo::db::TDatabase>();
    // Registers the connection under the name FieldsWindow's query asks for.
    m_db->SetDatabaseName(QStringLiteral("Data_Base"));
    m_db->SetDriverName(QStringLiteral("SQLITE"));
    m_db->SetParams(m_file->params());
}

void TstBaseForms::cleanupTestCase()
{
    // The connection goes before the file it points at, and the application goes last.
    m_db.reset();
    m_file.reset();
    m_app.reset();
}

// Returns null when the window never becomes active, so each caller's QVERIFY(window) ends the
// test instead of sending keys to a window without focus.
keldo::toolkit::FormPtr<FieldsWindow> TstBaseForms::shownWindow(const QString& sql)
{
    auto window = MakeForm<FieldsWindow>();
    window->query.SQL().SetText(sql);
    window->query.Open();
    window->Show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// Clicks 5 px inside the section's left edge, which hits the given column's title whatever the
// column widths are.
void TstBaseForms::clickTitle(keldo::toolkit::TDBGrid* grid, int column)
{
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, 5));
}

void TstBaseForms::layout()
{
    auto global = MakeForm<TF_Global_Form5>();
    QCOMPARE(global->Caption(), QStringLiteral("<Inserir um Título>"));
    QCOMPARE(global->size(), QSize(398, 210));
    QCOMPARE(global->BorderStyle(), keldo::toolkit::TFormBorderStyle::bsSingle);
    auto consult = MakeForm<TF_Consult_Form5>();
    QCOMPARE(consult->Caption(), QStringLiteral("F_Consult_Form5"));
    QCOMPARE(consult->BorderStyle(), keldo::toolkit::TFormBorderStyle::bsSizeable);
    QVERIFY(consult->KeyPreview());
    QCOMPARE(consult->B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    consult->Show();
    QVERIFY(QTest::qWaitForWindowActive(consult.get()));
    // The tool bar panel spans the window's width and is 37 px high. The tool bar itself sits 5 px
    // down inside it.
    QCOMPARE(consult->Panel_ToolBar->geometry(), QRect(0, 0, consult->width(), 37));
    QCOMPARE(consult->ToolBar1->geometry(), QRect(0, 5, consult->width(), 30));
    // Buttons in the tool bar as placed, left to right; the chart button is hidden.
    const QList<std::pair<QToolButton*, int>> buttons = {{consult->B_Sair, 1},
                                                         {consult->B_Localiza, 74},
                                                         {consult->b_detalhe, 139},
                                                         {consult->b_imprime, 204}};
    for (const auto& [button, left] : buttons) {
        QCOMPARE(button->geometry(), QRect(left, 0, 65, 26));
        QVERIFY(button->isVisible());
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }
    QVERIFY(!consult->b_grafico->isVisible());
    // The separator fills the gap between the close button (1 + 65 = 66) and Localizar (starting
    // at 74), so its width is 74 - 66 = 8.
    QCOMPARE(consult->ToolButton1->geometry(), QRect(66, 0, 8, 26));
}

void TstBaseForms::esc_data()
{
    QTest::addColumn<bool>("consultation");
    QTest::addColumn<bool>("rebound");
    QTest::newRow("single window") << false << false;
    QTest::newRow("consultation window") << true << false;
    QTest::newRow("close button rebound") << true << true;
}

void TstBaseForms::esc()
{
    QFETCH(bool, consultation);
    QFETCH(bool, rebound);
    // A consultation window is held through the single-window type by releasing it from its own
    // FormPtr. The same Esc path is then checked through the base class.
    keldo::toolkit::FormPtr<TF_Single_Form5> window =
        consultation
            ? keldo::toolkit::FormPtr<TF_Single_Form5>(MakeForm<TF_Consult_Form5>().release())
            : MakeForm<TF_Single_Form5>();
    int reboundClicks = 0;
    // When the close button's click is rebound, Esc must run the new handler once and leave the
    // window open. Otherwise the window closes, so isVisible() equals rebound.
    if (rebound)
        window->Events(window->B_Sair).OnClick = [&](QObject*) { ++reboundClicks; };
    auto* edit = new QLineEdit(window.get());
    window->AddClient(edit);
    // The edit is the only tab stop, so focus lands on it and Esc is sent to a field rather than
    // to the window.
    window->SetTabOrder({edit});
    window->Show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(window->isVisible(), rebound);
    QCOMPARE(reboundClicks, rebound ? 1 : 0);
}

void TstBaseForms::enter_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<int>("columnAfter");
    QTest::newRow("field to the next field") << "edit1" << -1 << "edit2" << -1;
    QTest::newRow("last field before the memo") << "edit2" << -1 << "memo" << -1;
    QTest::newRow("memo keeps Enter") << "memo" << -1 << "memo" << -1;
    QTest::newRow("grid: next column") << "grid" << 0 << "grid" << 1;
    QTest::newRow("grid: last column wraps") << "grid" << 1 << "grid" << 0;
}

void TstBaseForms::enter()
{
    QFETCH(QString, start);
    QFETCH(int, startColumn);
    QFETCH(QString, focusAfter);
    QFETCH(int, columnAfter);
    auto window = shownWindow(QStringLiteral("select codigo, razao from fornecedor"));
    QVERIFY(window);
    const QHash<QString, QWidget*> controls = {{QStringLiteral("edit1"), window->edit1},
                                               {QStringLiteral("edit2"), window->edit2},
                                               {QStringLiteral("memo"), window->memo},
                                               {QStringLiteral("grid"), window->grid}};
    // SetSelectedIndex only matters for the grid rows. The query has two columns (codigo, razao),
    // so from column 1 Enter wraps back to column 0.
    window->FocusControl(controls.value(start));
    if (startColumn >= 0)
        window->grid->SetSelectedIndex(startColumn);
    // Filled before Enter so the last check can show that Enter moved focus without changing or
    // clearing the field's text.
    window->edit1->setText(QStringLiteral("abc"));
    QTest::keyClick(controls.value(start), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), controls.value(focusAfter));
    if (columnAfter >= 0)
        QCOMPARE(window->grid->SelectedIndex(), columnAfter);
    // The memo receives its Enter; the fields never see it.
    QCOMPARE(window->memo->toPlainText(),
             start == QLatin1String("memo") ? QStringLiteral("\n") : QString());
    QCOMPARE(window->edit1->text(), QStringLiteral("abc"));
}

void TstBaseForms::localizarRunsTheExitCheckFirst_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("messages");
    QTest::newRow("invalid value: the action stops") << "x" << QStringList{"exit"} << 1;
    QTest::newRow("valid value: check, then action")
        << "7" << QStringList{"exit", "localizar"} << 0;
}

void TstBaseForms::localizarRunsTheExitCheckFirst()
{
    QFETCH(QString, value);
    QFETCH(QStringList, steps);
    QFETCH(int, messages);
    // Captures the messages instead of showing them, so the invalid-value row can count exactly
    // one.
    keldo::toolkit::testing::ScopedDialogService dialogs;
    auto window = shownWindow(QStringLiteral("select codigo, razao from fornecedor"));
    QVERIFY(window);
    window->FocusControl(window->edit1);
    QTest::keyClicks(window->edit1, value);
    // Drops whatever the focus changes logged before the click, so only the effects of the click
    // are compared.
    window->steps.clear();
    // B_Localiza takes no focus (see layout), so the click itself never leaves edit1. The exit
    // check has to be run by the Localizar handling.
    QTest::mouseClick(window->B_Localiza, Qt::LeftButton);
    QCOMPARE(window->steps, steps);
    QCOMPARE(int(dialogs->messages().size()), messages);
    // After the abort, focus is expected back in the field that failed its check.
    if (messages)
        QTRY_COMPARE(QApplication::focusWidget(), window->edit1);
}

void TstBaseForms::cliqueTitulo_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("tail");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<int>("markers");
    // The alias holds doubled quotes. Sorting by that column has to quote the title with its inner
    // quotes doubled again, as the expected ORDER BY line shows.
    const QString plain = QStringLiteral("select codigo, razao \"Razão \"\"Social\"\"\" "
                                         "from fornecedor");
    QTest::newRow("no marker: three lines appended")
        << plain << QList<int>{1}
        << QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */",
                       "ORDER BY \"Razão \"\"Social\"\"\""}
        << "Alfa" << 1;
    // Clicking razao and then codigo replaces the clause instead of appending a second marker set.
    // The tail keeps "from fornecedor" just above the markers, and ascending codigo starts at 1,
    // "Gama".
    QTest::newRow("twice: one marker, one clause")
        << plain << QList<int>{1, 0}
        << QStringList{"from fornecedor", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                       "ORDER BY \"codigo\""}
        << "Gama" << 1;
    // With two ORDER BY markers, only the text after the last one is replaced: "ORDER BY 1 desc"
    // becomes the razao clause. The count of markers stays 2 and "where 1 = 1" is kept.
    QTest::newRow("from the last marker on")
        << QStringLiteral("select codigo, razao from fornecedor\r\n/* Clausula ORDER BY */\r\n"
                          "where 1 = 1\r\n/* Clausula ORDER BY */\r\nORDER BY 1 desc")
        << QList<int>{1}
        << QStringList{"where 1 = 1", "/* Clausula ORDER BY */", "ORDER BY \"razao\""} << "Alfa"
        << 2;
}

void TstBaseForms::cliqueTitulo()
{
    QFETCH(QString, sql);
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, tail);
    QFETCH(QString, firstRow);
    QFETCH(int, markers);
    // The first statement opens as given; a plain one is split so the last line is its FROM.
    auto window =
        shownWindow(sql.contains(QLatin1String("\r\n"))
                        ? sql
                        : sql.replace(QStringLiteral(" from"), QStringLiteral("\r\nfrom")));
    QVERIFY(window);
    for (int column : clicks)
        clickTitle(window->grid, column);
    const QStringList lines = window->query.SQL().lines();
    // Compares only the last tail.size() lines, so the untouched start of the statement doesn't
    // matter.
    QCOMPARE(lines.mid(lines.size() - tail.size()), tail);
    QCOMPARE(lines.count(QStringLiteral("/* Clausula ORDER BY */")), markers);
    QVERIFY(window->query.Active());
    window->query.First();
    // Field 1 is razao. Its value on the first row shows that the query was reopened with the new
    // order.
    QCOMPARE(window->query.Fields(1).AsString(), firstRow);
    // No override cursor may remain once the click's handling is over.
    QVERIFY(!QApplication::overrideCursor());
}

void TstBaseForms::cliqueTituloFailureReachesTheHandler()
{
    QString handled;
    // Captures by reference the message of the exception that escapes the title click, rather than
    // letting the application report it.
    m_app->OnException = [&](QObject*, const std::exception& e) {
        handled = keldo::toolkit::ExceptionMessage(e);
    };
    auto window = shownWindow(QStringLiteral("select codigo, razao\r\nfrom fornecedor"));
    QVERIFY(window);
    sqlite3* raw = nullptr;
    // Renames the table through a separate SQLite connection, so reopening the window's query
    // fails with an error that names the missing table.
    sqlite3_open(m_file->path().toUtf8().constData(), &raw);
    sqlite3_exec(raw, "alter table fornecedor rename to fornecedor_antigo", nullptr, nullptr,
                 nullptr);
    sqlite3_close(raw);
    clickTitle(window->grid, 0);
    // Unset before any check can return from the test, so no handler is left holding a reference
    // to the local handled.
    m_app->OnException = nullptr;
    QVERIFY2(handled.contains(QStringLiteral("fornecedor"), Qt::CaseInsensitive),
             qPrintable(handled));
    QVERIFY(!QApplication::overrideCursor());
    // The new ORDER BY stays in the SQL even though reopening with it failed.
    QCOMPARE(window->query.SQL().lines().last(), QStringLiteral("ORDER BY \"codigo\""));
    // The window and its query are gone before the table is renamed back, so the next tests in the
    // run find fornecedor as it was.
    window.reset();
    sqlite3_open(m_file->path().toUtf8().constData(), &raw);
    sqlite3_exec(raw, "alter table fornecedor_antigo rename to fornecedor", nullptr, nullptr,
                 nullptr);
    sqlite3_close(raw);
}

QTEST_MAIN(TstBaseForms)
#include "tst_baseforms.moc"
