// The report's filter window over the demo data: defaults on show, the four lookups through the
// real word-search dialog (a choice and a cancel, by button and by F3), the exit checks with
// their messages and focus, Enter between fields, the report run (period check, a failing check
// blocking it, one run at a time, preview against print) and showing the window again. Driven
// with real keys and clicks on the offscreen platform; only message boxes and the print dialog
// are scripted.

#include "demodatabase.h"

#include "data/u_keldo.h"
#include "data/workstationclock.h"
#include "dialogs/c_pesquisaglobal5.h"
#include "dialogs/tnumedit.h"
#include "preview/u_preview.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "format/tdatetime.h"
#include "reportviewer/printerdevice.h"
#include "reporting/band.h"
#include "reporting/report.h"
#include "reportviewer/printing.h"
#include "reportviewer/viewer.h"
#include "toolkit/tapplication.h"
#include "toolkit/tcxdateedit.h"
#include "toolkit_data/tdblookupcombobox.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tform.h"
#include "report/advancereport.h"
#include "report/advancereportlayouts.h"
#include "report/reportqueries.h"
#include "reportwindow/u_relacompanhamentoadiantfornec.h"

#include "reporting/pdfdevice.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using keldo::dialogs::F_PesquisaGlobal5;
using keldo::dialogs::TF_PesquisaGlobal5;
using keldo::dialogs::TNumEdit;
using keldo::format::EncodeDate;
using keldo::format::EncodeTime;
using keldo::reportwindow::TF_RelAcompanhamentoAdiantFornec;
using keldo::toolkit::TApplication;
using keldo::toolkit::testing::PrintAnswer;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// The workstation's clock in these tests: ten minutes into 2031, years after the server's date.
const double kLocalNow = EncodeDate(2031, 1, 1) + EncodeTime(0, 10, 0);

// Runs `script` on the lookup dialog once it is shown and active.
void whenLookupShows(std::function<void(TF_PesquisaGlobal5*)> script)
{
    // The timer has no parent and polls the global lookup form every 10 ms. Opening the lookup
    // blocks the click that opened it until the dialog closes, so the timeouts are handled inside
    // the dialog's own event loop. The timer deletes itself once it has acted.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // `script` is captured by value, so the callback holds its own copy after `whenLookupShows`
    // has returned.
    QObject::connect(timer, &QTimer::timeout, [timer, script] {
        TF_PesquisaGlobal5* dialog = F_PesquisaGlobal5;
        // The global can exist before the dialog is shown, so a hidden dialog just waits for the
        // next tick.
        if (!dialog || !dialog->isVisible())
            return;
        // The timer is stopped before the script runs because the script processes events (window
        // waits, clicks). A live timer would fire again and re-enter this slot. `deleteLater`
        // defers the delete until control is back in the event loop.
        timer->stop();
        timer->deleteLater();
        // If the dialog never becomes active, it is given a cancel result so its modal loop ends
        // and the opening click returns.
        if (!QTest::qWaitForWindowActive(dialog)) {
            dialog->SetModalResult(keldo::toolkit::mrCancel);
            return;
        }
        // The script runs while the dialog is still open, so it can read the dialog's query and
        // type into its search box.
        script(dialog);
        // If the script leaves the dialog open with no result, the Cancel button is clicked. An
        // empty search text in `lookups_data` relies on this to mean "cancelled".
        if (dialog->isVisible() && dialog->ModalResult() == keldo::toolkit::mrNone)
            QTest::mouseClick(dialog->B_Cancela, Qt::LeftButton);
    });
    timer->start();
}

// Runs `script` on the preview window once it shows. Polled: while the report's data are read
// the window may handle events before the preview exists.
void whenPreviewShows(QObject* context, std::function<void(keldo::preview::TF_Preview*)> script)
{
    // Parented to `context`, so a timer still waiting when the form is freed goes with it. The
    // script runs while the preview holds the event loop, so the test's click that started the run
    // returns only after the script has finished.
    auto* timer = new QTimer(context);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, script] {
        // The global preview pointer is read on each tick. A preview created but not yet visible
        // is skipped until a later tick.
        keldo::preview::TF_Preview* preview = keldo::preview::F_Preview;
        if (!preview || !preview->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        script(preview);
    });
    timer->start();
}

// Enters `text` into the dialog's word search the way a user would. The click gives the box focus,
// and select-all plus Delete clears any earlier text. Return then submits the typed words. The
// rows in `lookups_data` expect a chosen code in the field once the dialog has gone.
void search(TF_PesquisaGlobal5* dialog, const QString& text)
{
    QTest::mouseClick(dialog->Word_Search, Qt::LeftButton);
    dialog->Word_Search->selectAll();
    QTest::keyClick(dialog->Word_Search, Qt::Key_Delete);
    QTest::keyClicks(dialog->Word_Search, text);
    QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
}

// Types `keys` into the focused widget: characters as they are, <Name> as that key.
void typeKeys(const QString& keys)
{
    // Names usable inside angle brackets. An unknown name gives `QHash::value`'s default, key code
    // 0.
    static const QHash<QString, Qt::Key> named = {
        {"BS", Qt::Key_Backspace}, {"Del", Qt::Key_Delete}, {"Home", Qt::Key_Home},
        {"End", Qt::Key_End},      {"Left", Qt::Key_Left},  {"Right", Qt::Key_Right},
        {"Up", Qt::Key_Up},        {"Down", Qt::Key_Down},  {"PgUp", Qt::Key_PageUp},
        {"PgDn", Qt::Key_PageDown}};
    // Example: "15062024<BS><BS>23" types eight digits, sends Backspace twice, then types '2' and
    // '3'. "<Home>2" sends Home, jumps `i` to the '>', and the loop's increment moves on to '2'.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The focus is read again for every key because a key can move it to another widget.
        QWidget* focus = QApplication::focusWidget();
        // `close` is searched from `i`, so a '<' with no later '>' is typed as a plain character.
        const qsizetype close = keys.indexOf(QLatin1Char('>'), i);
        if (keys[i] == QLatin1Char('<') && close > i) {
            QTest::keyClick(focus, named.value(keys.mid(i + 1, close - i - 1)));
            // `i` is set to the '>' itself; the loop's `++i` then steps past it.
            i = close;
        } else {
            QTest::keyClicks(focus, keys.mid(i, 1));
        }
    }
}

// Only windows of the preview's own class count, so message boxes or the lookup dialog never add
// to the total.
bool isPreview(QWidget* w)
{
    return qobject_cast<keldo::preview::TF_Preview*>(w) != nullptr;
}

// The number of preview windows at top level. Tests use it to show that a blocked or refused run
// opened none, and that a running one opened exactly one.
int previewWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += isPreview(w) ? 1 : 0;
    return n;
}

} // namespace

// Each test works on a new report window made in `init` and freed in `cleanup`. The application,
// the demo database, the lookup form and the replaced workstation clock live for the whole run.
class TstReportWindow : public QObject
{
    Q_OBJECT
private slots:
    // `initTestCase` and `cleanupTestCase` run once around all tests. `init` and `cleanup` run
    // around every test, and around every row of the data-driven ones.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void designState();
    void defaultsOnShow();
    void lookups_data();
    void lookups();
    void purchaseOrderLookupNeedsAYear();
    void exitChecks_data();
    void exitChecks();
    void enterMovesBetweenFields();
    void failingExitCheckBlocksTheRun();
    void periodCheck();
    void previewAndRefusedSecondClick();
    void imprimePrints();
    void additionsReachTheirLayouts();
    void previewSavesTheReportWorkbook();
    void shownAgainKeepsTheFocusRules();
    void typedDates_data();
    void typedDates();
    void refusedDateBlocksTheRun();
    void printDialogPdfIsTheCommandsFile_data();
    void printDialogPdfIsTheCommandsFile();

private:
    // Finds a code field by the object name used in the data rows. A name with no matching
    // `TNumEdit` gives null.
    TNumEdit* field(const QString& name) const { return m_form->findChild<TNumEdit*>(name); }
    // Clears and types into a field without leaving it, so the field's exit check has not run yet
    // when this returns. Moving the focus later is what triggers it.
    void typeInto(TNumEdit* edit, const QString& text)
    {
        // The click gives the field focus first; `selectAll` and Delete then drop whatever it
        // held.
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // A valid period, 1 January to 30 June 2024, with the base date on its last day, so the period
    // check passes. The PDF test expects these same dates in the document's filter block.
    void setPeriod()
    {
        m_form->cxDateEdit1->SetDate(EncodeDate(2024, 1, 1));
        m_form->cxDateEdit2->SetDate(EncodeDate(2024, 6, 30));
        m_form->cxDateEdit3->SetDate(EncodeDate(2024, 6, 30));
    }

    // Declared before `m_db`, so on destruction the database goes before the application.
    // `cleanupTestCase` also resets them in that order.
    std::unique_ptr<TApplication> m_app;
    std::unique_ptr<DemoDatabase> m_db;
    // Created and freed per test; null between tests.
    TF_RelAcompanhamentoAdiantFornec* m_form = nullptr;
    // The clock function that was in place before the tests, kept so it can be put back at the
    // end.
    keldo::data::LocalClock m_previousClock;
};

// The steps run in a fixed order: printing is installed, then the application, the demo database
// and the single lookup form. The lookup form is stored in the global that the report window's
// lookups and `whenLookupShows` both use.
void TstReportWindow::initTestCase()
{
    // What the module's start-up does for printing ("&Imprime" sends a layout to "Printer").
    keldo::reportviewer::installPrinting();
    m_app = std::make_unique<TApplication>(QStringLiteral("Keldo"));
    m_db = std::make_unique<DemoDatabase>();
    F_PesquisaGlobal5 = m_app->CreateForm<TF_PesquisaGlobal5>();
    // From here on the workstation reads the first of January 2031. This is why `defaultsOnShow`
    // expects the year 2031 while the dates come from the server.
    m_previousClock = keldo::data::setLocalClock([] { return kLocalNow; });
}

// Undoes `initTestCase` in reverse: the clock first, then the lookup form, then the database and
// the application.
void TstReportWindow::cleanupTestCase()
{
    keldo::data::setLocalClock(m_previousClock);
    if (TF_PesquisaGlobal5* dialog = F_PesquisaGlobal5) {
        // The global is cleared before `Free`, so nothing that reads it meets a form being
        // destroyed.
        F_PesquisaGlobal5 = nullptr;
        dialog->Free();
    }
    m_db.reset();
    m_app.reset();
}

// Every test starts with the window shown and active, because the tests check the focus and send
// real keys and clicks.
void TstReportWindow::init()
{
    m_form = m_app->CreateForm<TF_RelAcompanhamentoAdiantFornec>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

// Freeing the form after each test means the next one starts from design values and defaults
// again.
void TstReportWindow::cleanup()
{
    m_form->Free();
    m_form = nullptr;
}

// Design-time values of the window: caption, client size, field widths and formats, button tips,
// labels and the initial check and radio states.
void TstReportWindow::designState()
{
    QCOMPARE(m_form->Caption(),
             QStringLiteral("Relatório de Acompanhamento de Adiantamentos a Fornecedores"));
    QCOMPARE(m_form->ClientWidth(), 507);
    QCOMPARE(m_form->ClientHeight(), 382);
    QCOMPARE(m_form->edtFornecedor->width(), 67);
    QCOMPARE(m_form->edtAnoOrdemCompra->width(), 38);
    QCOMPARE(m_form->edtNumeroOrdemCompra->width(), 59);
    // The four code fields share one format: no decimals, right-aligned, starting at 0.
    for (TNumEdit* edit : {m_form->edtFornecedor, m_form->NumEdit2, m_form->edtOrdemVenda,
                           m_form->edtNumeroOrdemCompra}) {
        QCOMPARE(edit->Decimals(), 0);
        QCOMPARE(edit->Alignment(), keldo::dialogs::taRightJustify);
        QCOMPARE(edit->Value(), 0.0);
    }
    for (QToolButton* b :
         {m_form->SpeedButton2, m_form->SpeedButton1, m_form->BOrdemVenda, m_form->bOrdemCompra}) {
        QCOMPARE(b->toolTip(), QStringLiteral("Consulta ..."));
        QVERIFY(b->autoRaise());
    }
    for (QLabel* l :
         {m_form->Label3, m_form->Label7, m_form->lblOrdemVenda, m_form->lblOrdemCompra}) {
        QCOMPARE(l->text(), QStringLiteral("< Todos >"));
        QVERIFY(l->font().bold());
    }
    QVERIFY(m_form->cxCheckBox1->isChecked());
    QVERIFY(!m_form->cxCheckBox2->isChecked());
    QVERIFY(m_form->cxRadioButton2->isChecked());
    QVERIFY(m_form->rbOrdenacaoNumerica->isChecked());
    QVERIFY(!m_form->CheckBoxFiltraRede->isChecked());
    QCOMPARE(m_form->CheckBoxFiltraRede->text(),
             QStringLiteral("Utiliza Filtro de Fornecedores em Rede"));
    // Tab order: company, the two period dates, supplier, account, sales order, year, number,
    // base date, the check boxes, layout, order, network filter; after them only the report's
    // additions, off by default.
    QStringList order;
    // The window's tab order, reduced to object names so it can be compared as a list.
    for (const auto& control : m_form->TabOrder())
        order << control->objectName();
    // Only the first eleven names are checked one by one. The controls between `cxCheckBox2` and
    // `CheckBoxFiltraRede` are not named here.
    QCOMPARE(order.mid(0, 11),
             QStringList({"DBLookupComboBox1", "cxDateEdit1", "cxDateEdit2", "edtFornecedor",
                          "NumEdit2", "edtOrdemVenda", "edtAnoOrdemCompra", "edtNumeroOrdemCompra",
                          "cxDateEdit3", "cxCheckBox1", "cxCheckBox2"}));
    // From the network filter to the end of the list, exactly three names must follow. This keeps
    // the two additions last in the tab order.
    QCOMPARE(
        order.mid(order.indexOf(QStringLiteral("CheckBoxFiltraRede"))),
        QStringList({"CheckBoxFiltraRede", "CheckBoxDetalharDocumentos", "CheckBoxIncluirAging"}));
    QCOMPARE(m_form->CheckBoxDetalharDocumentos->text(), QStringLiteral("Detalhar documentos"));
    QCOMPARE(m_form->CheckBoxIncluirAging->text(), QStringLiteral("Incluir aging"));
    QVERIFY(!m_form->CheckBoxDetalharDocumentos->isChecked());
    QVERIFY(!m_form->CheckBoxIncluirAging->isChecked());
    QVERIFY(!m_form->Filter().detalhado);
    QVERIFY(!m_form->Filter().aging);
    // Each addition goes with its layout only.
    m_form->CheckBoxDetalharDocumentos->setChecked(true);
    m_form->CheckBoxIncluirAging->setChecked(true);
    QVERIFY(!m_form->Filter().detalhado);
    QVERIFY(m_form->Filter().aging);
    m_form->cxRadioButton1->setChecked(true);
    QVERIFY(m_form->Filter().detalhado);
    QVERIFY(!m_form->Filter().aging);
    // The window's export and send buttons stay hidden.
    QVERIFY(!m_form->B_Exportar->isVisible());
    QVERIFY(!m_form->B_Envia->isVisible());
}

void TstReportWindow::defaultsOnShow()
{
    // The session's company, on the current row of Q_Empresa.
    QCOMPARE(m_form->DBLookupComboBox1->Text(), QStringLiteral("( 1 ) - KELDO ALIMENTOS S.A."));
    // The lookup's text must match the current row of `Q_Empresa`, whose code is 1.
    QCOMPARE(m_form->Q_Empresa->FieldByName(QStringLiteral("codigo")).AsFloat(), 1.0);
    QStringList companies;
    for (int i = 0; i < m_form->DBLookupComboBox1->count(); ++i)
        companies << m_form->DBLookupComboBox1->itemText(i);
    QCOMPARE(companies, QStringList({"<Todas>", "( 1 ) - KELDO ALIMENTOS S.A.",
                                     "( 2 ) - Comércio União Ltda"}));
    // The dates from the server's clock, the year from the workstation's.
    const double today = keldo::format::DateOf(keldo::data::DataServidor());
    QCOMPARE(m_form->cxDateEdit1->Date(), today);
    QCOMPARE(m_form->cxDateEdit2->Date(), today);
    QCOMPARE(m_form->cxDateEdit3->Date(), today);
    QCOMPARE(m_form->edtAnoOrdemCompra->Value(), 2031.0);
    QCOMPARE(m_form->ActiveControl(), m_form->DBLookupComboBox1);
    const auto filter = m_form->Filter();
    QCOMPARE(filter.codigoEmpresa, 1.0);
    // `analitico` is false because the synthetic radio button is the design default.
    QVERIFY(!filter.analitico);
    QVERIFY(filter.ordemNumerica && filter.pendentes && !filter.compensados);
    // Choosing "<Todas>" with the keyboard moves the query: the company code becomes 0.
    QTest::keyClick(m_form->DBLookupComboBox1, Qt::Key_Home);
    QCOMPARE(m_form->Filter().codigoEmpresa, 0.0);
}

void TstReportWindow::lookups_data()
{
    // Columns: the code field's object name, the button that opens its lookup, whether F3 opens it
    // instead, the words to search (empty means cancel), the field's text afterwards and its
    // label's text.
    QTest::addColumn<QString>("code");   // the code field
    QTest::addColumn<QString>("button"); // its lookup button
    QTest::addColumn<bool>("byF3");
    QTest::addColumn<QString>("searchText"); // empty: cancel
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("label");
    const QString supplier = "edtFornecedor", account = "NumEdit2", sales = "edtOrdemVenda",
                  purchase = "edtNumeroOrdemCompra";
    QTest::newRow("supplier by button") << supplier << "SpeedButton2" << false << "FRIGORIFICO"
                                        << "200"
                                        << "FRIGORIFICO SERRA AZUL LTDA";
    QTest::newRow("supplier by F3") << supplier << "SpeedButton2" << true << "JOSE"
                                    << "400"
                                    << "JOSE DA SILVA (PRODUTOR RURAL)";
    // Searching for the all row picks it like any other row: the code becomes 0 and the label
    // shows the all text.
    QTest::newRow("supplier, the all row") << supplier << "SpeedButton2" << true << "< Todos"
                                           << "0"
                                           << "< Todos >";
    // With no search the dialog is cancelled by `whenLookupShows`, and the field keeps 0 with the
    // all label.
    QTest::newRow("supplier cancelled") << supplier << "SpeedButton2" << true << ""
                                        << "0"
                                        << "< Todos >";
    QTest::newRow("account by button") << account << "SpeedButton1" << false << "ADIANTAMENTO DE"
                                       << "11"
                                       << "ADIANTAMENTO DE VIAGEM";
    QTest::newRow("account by F3") << account << "SpeedButton1" << true << "ADIANTAMENTO A"
                                   << "10"
                                   << "ADIANTAMENTO A FORNECEDORES";
    QTest::newRow("account cancelled") << account << "SpeedButton1" << false << ""
                                       << "0"
                                       << "< Todos >";
    QTest::newRow("sales order by button") << sales << "BOrdemVenda" << false << "2024/001"
                                           << "5001"
                                           << "CT-2024/001";
    QTest::newRow("sales order by F3") << sales << "BOrdemVenda" << true << "001"
                                       << "5001"
                                       << "CT-2024/001";
    QTest::newRow("sales order cancelled") << sales << "BOrdemVenda" << true << ""
                                           << "0"
                                           << "< Todos >";
    // For a chosen purchase order the label is expected to be empty, unlike the other three
    // fields.
    QTest::newRow("purchase order by button") << purchase << "bOrdemCompra" << false << "16"
                                              << "16"
                                              << "";
    QTest::newRow("purchase order by F3") << purchase << "bOrdemCompra" << true << "15"
                                          << "15"
                                          << "";
    QTest::newRow("purchase order cancelled") << purchase << "bOrdemCompra" << false << ""
                                              << "0"
                                              << "< Todos >";
}

void TstReportWindow::lookups()
{
    QFETCH(QString, code);
    QFETCH(QString, button);
    QFETCH(bool, byF3);
    QFETCH(QString, searchText);
    QFETCH(QString, value);
    QFETCH(QString, label);
    ScopedDialogService dialogs;
    // The purchase-order lookup refuses a year of 0 (see `purchaseOrderLookupNeedsAYear`), so a
    // year is typed first.
    if (code == QLatin1String("edtNumeroOrdemCompra"))
        typeInto(m_form->edtAnoOrdemCompra, QStringLiteral("2024"));
    TNumEdit* edit = field(code);
    // Each code field has its own result label. Any code not named here falls to the
    // purchase-order label.
    QLabel* result = code == QLatin1String("edtFornecedor")   ? m_form->Label3
                     : code == QLatin1String("NumEdit2")      ? m_form->Label7
                     : code == QLatin1String("edtOrdemVenda") ? m_form->lblOrdemVenda
                                                              : m_form->lblOrdemCompra;
    // Set by the script only if the dialog showed. An empty value after the click proves the
    // lookup never opened.
    QString seenSql;
    // The script captures locals by reference. It runs during the click or key below, before this
    // function goes on, because the lookup blocks that call until it closes.
    whenLookupShows([&](TF_PesquisaGlobal5* dialog) {
        seenSql = dialog->Query->SQL().Text();
        if (!searchText.isEmpty())
            search(dialog, searchText);
    });
    // F3 needs the focus in the code field, so the field is clicked first. The button path needs
    // no focus at all.
    if (byF3) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_F3);
    } else {
        QTest::mouseClick(m_form->findChild<QToolButton*>(button), Qt::LeftButton);
    }
    QVERIFY2(!seenSql.isEmpty(), "the lookup was not shown");
    QCOMPARE(edit->Text(), value);
    QCOMPARE(result->text(), label);
    // The window is active again once the dialog has gone, with the code field focused.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    // On failure the message lists every message box text, joined by '|'.
    QVERIFY2(dialogs->messages().empty(), qPrintable(dialogs->texts().join('|')));
}

// A year of 0 stops the purchase-order lookup before it opens: one warning, the focus goes to the
// year field and the dialog stays hidden. The exit check itself accepts a year of 0 (see
// `exitChecks`).
void TstReportWindow::purchaseOrderLookupNeedsAYear()
{
    ScopedDialogService dialogs;
    // The typed 0 is not left here. The lookup button's click leaves the field with its value in
    // place.
    typeInto(m_form->edtAnoOrdemCompra, QStringLiteral("0"));
    QTest::mouseClick(m_form->bOrdemCompra, Qt::LeftButton);
    QCOMPARE(dialogs->texts(),
             QStringList{QStringLiteral(
                 "Deve ser informado um ano válido para a Ordem Compra. Favor verificar !")});
    QCOMPARE(dialogs->messages().front().request.type, keldo::toolkit::mtWarning);
    QTRY_COMPARE(QApplication::focusWidget(), m_form->edtAnoOrdemCompra);
    QVERIFY(!F_PesquisaGlobal5->isVisible());
}

void TstReportWindow::exitChecks_data()
{
    // Columns: the field, the text typed into it, the expected message (empty for none), the
    // message type (0 when there is none), the label afterwards and the field's text afterwards.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("textAfter");
    const int warning = keldo::toolkit::mtWarning, error = keldo::toolkit::mtError;
    QTest::newRow("supplier known") << "edtFornecedor"
                                    << "100"
                                    << "" << 0 << "AGROPECUARIA BOA VISTA LTDA"
                                    << "100";
    // An unknown supplier gives no message and an empty label; the typed code stays.
    QTest::newRow("supplier unknown, no message") << "edtFornecedor"
                                                  << "999"
                                                  << "" << 0 << ""
                                                  << "999";
    QTest::newRow("account valid") << "NumEdit2"
                                   << "10"
                                   << "" << 0 << "ADIANTAMENTO A FORNECEDORES"
                                   << "10";
    QTest::newRow("account unknown") << "NumEdit2"
                                     << "99"
                                     << "Empenho inexistente!!" << warning << ""
                                     << "99";
    QTest::newRow("account inactive")
        << "NumEdit2"
        << "12"
        << "Empenho Desativado!!" << warning << "FRETES SOBRE COMPRAS (DESATIVADO)"
        << "12";
    QTest::newRow("account not for finance")
        << "NumEdit2"
        << "13"
        << "Empenho não ativado para Financeiro!!" << warning << "MATERIAL DE CONSUMO"
        << "13";
    QTest::newRow("sales order of the company") << "edtOrdemVenda"
                                                << "5001"
                                                << "" << 0 << "CT-2024/001"
                                                << "5001";
    // A sales order of another company is treated like an unknown one: a warning, and the field is
    // reset to 0. A rejected account or purchase order instead keeps its text.
    QTest::newRow("sales order of another company")
        << "edtOrdemVenda"
        << "5002"
        << "Ordem Venda não localizada! Por favor verifique!" << warning << ""
        << "0";
    QTest::newRow("sales order unknown")
        << "edtOrdemVenda"
        << "777"
        << "Ordem Venda não localizada! Por favor verifique!" << warning << ""
        << "0";
    QTest::newRow("sales order 0") << "edtOrdemVenda"
                                   << "0"
                                   << "" << 0 << "< Todas >"
                                   << "0";
    QTest::newRow("purchase order of any year") << "edtNumeroOrdemCompra"
                                                << "15"
                                                << "" << 0 << ""
                                                << "15";
    QTest::newRow("purchase order unknown") << "edtNumeroOrdemCompra"
                                            << "99"
                                            << "Ordem inexistente !" << error << "< Todas >"
                                            << "99";
    // An empty purchase-order number counts as missing and gets an error, while 0 is accepted as
    // "all".
    QTest::newRow("purchase order empty") << "edtNumeroOrdemCompra"
                                          << ""
                                          << "Ordem inexistente !" << error << "< Todas >"
                                          << "";
    QTest::newRow("purchase order 0") << "edtNumeroOrdemCompra"
                                      << "0"
                                      << "" << 0 << "< Todas >"
                                      << "0";
}

void TstReportWindow::exitChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, type);
    QFETCH(QString, label);
    QFETCH(QString, textAfter);
    // Every message box the window raises in this scope goes to the scripted service instead of a
    // real dialog, and its text and type can be read afterwards.
    ScopedDialogService dialogs;
    // A year of 0 lets the purchase-order check accept a number of any year.
    typeInto(m_form->edtAnoOrdemCompra, QStringLiteral("0"));
    TNumEdit* edit = field(code);
    typeInto(edit, typed);
    // Tab leaves the field, which is what runs its exit check.
    QTest::keyClick(edit, Qt::Key_Tab);
    QLabel* result = code == QLatin1String("edtFornecedor")   ? m_form->Label3
                     : code == QLatin1String("NumEdit2")      ? m_form->Label7
                     : code == QLatin1String("edtOrdemVenda") ? m_form->lblOrdemVenda
                                                              : m_form->lblOrdemCompra;
    QCOMPARE(result->text(), label);
    QCOMPARE(edit->Text(), textAfter);
    // Without a message the check lets the focus move on, so the field must no longer have it.
    if (message.isEmpty()) {
        QVERIFY2(dialogs->messages().empty(), qPrintable(dialogs->texts().join('|')));
        QVERIFY(QApplication::focusWidget() != edit);
        return;
    }
    QCOMPARE(dialogs->texts(), QStringList{message});
    // The message type is compared as an int, since the data column holds an int.
    QCOMPARE(int(dialogs->messages().front().request.type), type);
    // The check stops the move: the focus is back in the field.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
}

// Return in a code field acts like Tab. Five presses from the supplier field go through account,
// sales order, year and number, and end in the base date.
void TstReportWindow::enterMovesBetweenFields()
{
    ScopedDialogService dialogs;
    QTest::mouseClick(m_form->edtFornecedor, Qt::LeftButton);
    QList<QWidget*> visited;
    // The focus widget is read again before each press because the previous press moved it.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(visited,
             QList<QWidget*>({m_form->NumEdit2, m_form->edtOrdemVenda, m_form->edtAnoOrdemCompra,
                              m_form->edtNumeroOrdemCompra, m_form->cxDateEdit3}));
    // Each field left ran its exit handler.
    QCOMPARE(m_form->Label7->text(), QStringLiteral("< Todos >"));
    QCOMPARE(m_form->lblOrdemVenda->text(), QStringLiteral("< Todas >"));
    QCOMPARE(m_form->lblOrdemCompra->text(), QStringLiteral("< Todas >"));
    QVERIFY(dialogs->messages().empty());
}

// The account's 12 is typed but not left. Clicking the preview button takes the focus, so the
// account's exit check runs first. Its warning stops the run before anything starts.
void TstReportWindow::failingExitCheckBlocksTheRun()
{
    ScopedDialogService dialogs;
    typeInto(m_form->NumEdit2, QStringLiteral("12"));
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Empenho Desativado!!")});
    QTRY_COMPARE(QApplication::focusWidget(), m_form->NumEdit2);
    QCOMPARE(previewWindows(), 0);
    QVERIFY(!m_form->ActionRunning());
    // Nothing of the run happened: the queries were not prepared.
    QVERIFY(
        !m_form->Report().queries().Q_RelatorioSintetico.FindParam(QStringLiteral("pendente")) ||
        m_form->Report()
            .queries()
            .Q_RelatorioSintetico.ParamByName(QStringLiteral("pendente"))
            .Value()
            .isNull());
}

void TstReportWindow::periodCheck()
{
    ScopedDialogService dialogs;
    // The start date is one day after the end date, which is enough for the warning.
    m_form->cxDateEdit1->SetDate(EncodeDate(2024, 6, 30));
    m_form->cxDateEdit2->SetDate(EncodeDate(2024, 6, 29));
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(dialogs->texts(),
             QStringList{QStringLiteral("A data inicial não pode ser maior que a final!")});
    QCOMPARE(dialogs->messages().front().request.type, keldo::toolkit::mtWarning);
    QCOMPARE(previewWindows(), 0);
    QVERIFY(!m_form->ActionRunning());
}

// The analytic layout goes to the screen. While its preview is open the window counts as running,
// and further clicks on either button are ignored with no message and no print dialog. Closing the
// preview ends the run, and a second run gives the same page count.
void TstReportWindow::previewAndRefusedSecondClick()
{
    ScopedDialogService dialogs;
    setPeriod();
    QTest::mouseClick(m_form->cxRadioButton1, Qt::LeftButton); // analytic
    int pages = 0;
    int previewsDuringRun = 0;
    QString device;
    whenPreviewShows(m_form, [&](keldo::preview::TF_Preview* shown) {
        // `QPointer` reads as null if the preview is destroyed during the waits below, instead of
        // leaving a dangling pointer.
        QPointer<keldo::preview::TF_Preview> preview = shown;
        // The preview must be active and have finished building its pages before they are counted.
        // If not, the script returns without closing it, and the page check below fails.
        if (!preview || !QTest::qWaitForWindowActive(preview) ||
            !QTest::qWaitFor([&] { return preview->IsExecuted(); }))
            return;
        pages = preview->ppViewer1->pageCount();
        // The analytic layout is `ppReport1`; its device reads "Screen" for a preview run.
        device = m_form->ppReport1().deviceType();
        QVERIFY(m_form->ActionRunning());
        // A second click while the report is shown is refused without a word.
        QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
        QTest::mouseClick(m_form->B_Imprime, Qt::LeftButton);
        // Taken after both refused clicks, so any second preview opened by them would be counted.
        previewsDuringRun = previewWindows();
        QTest::keyClick(preview->ppViewer1, Qt::Key_PageDown);
        QTest::mouseClick(preview->B_Sair, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QVERIFY(pages > 0);
    QCOMPARE(device, QStringLiteral("Screen"));
    QCOMPARE(previewsDuringRun, 1);
    QVERIFY(dialogs->printRequests().empty());
    QVERIFY2(dialogs->messages().empty(), qPrintable(dialogs->texts().join('|')));
    QVERIFY(!m_form->ActionRunning());
    // The preview may be torn down through later events, so the count is retried until it reaches
    // 0.
    QTRY_COMPARE(previewWindows(), 0);
    // The filters are as they were, and the report runs again at once.
    QVERIFY(m_form->cxRadioButton1->isChecked());
    // The first page count is kept so the second run can be held to it. Equal counts show the
    // filters and data are as before.
    const int firstPages = pages;
    pages = 0;
    whenPreviewShows(m_form, [&](keldo::preview::TF_Preview* shown) {
        QPointer<keldo::preview::TF_Preview> preview = shown;
        if (preview && QTest::qWaitForWindowActive(preview) &&
            QTest::qWaitFor([&] { return preview->IsExecuted(); }))
            pages = preview->ppViewer1->pageCount();
        // Sair is clicked even when the waits failed, so the run always ends and the click below
        // returns.
        if (preview)
            QTest::mouseClick(preview->B_Sair, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(pages, firstPages);
}

void TstReportWindow::imprimePrints()
{
    ScopedDialogService dialogs;
    setPeriod();
    // The print dialog is asked for and cancelled, with or without a printer: it also offers a
    // PDF file named after the layout.
    const QStringList expected;
    for (const bool accelerator : {false, true}) {
        dialogs->clear();
        // The queued answer declines the print dialog.
        dialogs->queuePrint(PrintAnswer{false});
        if (accelerator)
            QTest::keyClick(m_form->cxDateEdit3, Qt::Key_I, Qt::AltModifier);
        else
            QTest::mouseClick(m_form->B_Imprime, Qt::LeftButton);
        // The default synthetic layout is `ppReport2`. Its device turns to "Printer" for a print
        // run, and this is retried until the run has set it.
        QTRY_COMPARE(m_form->ppReport2().deviceType(), QStringLiteral("Printer"));
        QTRY_COMPARE(dialogs->texts(), expected);
        QCOMPARE(int(dialogs->printRequests().size()), 1);
        QVERIFY(dialogs->printRequests().front().pdfFileName.endsWith(
            QStringLiteral("/Acompanhamento de Adiantamento a Fornecedores - Sintético.pdf")));
        QCOMPARE(previewWindows(), 0);
        // A print run makes no preview form at all, not even a hidden one.
        QVERIFY(keldo::preview::F_Preview == nullptr);
        QVERIFY(!m_form->ActionRunning());
        // Setting the device back to "Screen" makes the next pass's retried check wait for a real
        // change, instead of passing at once on the value left by this pass.
        m_form->ppReport2().setDeviceType(QStringLiteral("Screen"));
    }
    // The synthetic query was prepared for the run and left for the engine to open.
    QCOMPARE(m_form->Report()
                 .queries()
                 .Q_RelatorioSintetico.ParamByName(QStringLiteral("pendente"))
                 .Value()
                 .toString(),
             QStringLiteral("S"));
}

// "Detalhar documentos" prints the detailed analytic layout, through the same print dialog
// service; "Incluir aging" gives the synthetic layout its aging page.
void TstReportWindow::additionsReachTheirLayouts()
{
    ScopedDialogService dialogs;
    setPeriod();
    m_form->CheckBoxDetalharDocumentos->setChecked(true);
    m_form->CheckBoxIncluirAging->setChecked(true);
    QTest::mouseClick(m_form->cxRadioButton1, Qt::LeftButton); // analytic
    dialogs->queuePrint(PrintAnswer{false});
    QTest::mouseClick(m_form->B_Imprime, Qt::LeftButton);
    // With "Detalhar documentos" checked, the analytic print goes to the detailed layout, while
    // `ppReport1` keeps the screen device.
    QTRY_COMPARE(m_form->Layouts().detailedReport().deviceType(), QStringLiteral("Printer"));
    QCOMPARE(m_form->ppReport1().deviceType(), QStringLiteral("Screen"));
    QCOMPARE(int(dialogs->printRequests().size()),
             1); // with "Arquivo PDF" when there is no printer
    QVERIFY(!m_form->ActionRunning());

    // The synthetic layout with aging shows its appendix band. Once aging is unchecked, the next
    // run hides it again.
    QTest::mouseClick(m_form->cxRadioButton2, Qt::LeftButton); // synthetic
    dialogs->clear();
    dialogs->queuePrint(PrintAnswer{false});
    QTest::mouseClick(m_form->B_Imprime, Qt::LeftButton);
    QTRY_COMPARE(m_form->ppReport2().deviceType(), QStringLiteral("Printer"));
    QVERIFY(m_form->ppReport2().band(keldo::reporting::BandKind::Appendix)->visible());
    QVERIFY(!m_form->ActionRunning());
    m_form->CheckBoxIncluirAging->setChecked(false);
    dialogs->clear();
    dialogs->queuePrint(PrintAnswer{false});
    QTest::mouseClick(m_form->B_Imprime, Qt::LeftButton);
    // `ppReport2` already reads "Printer" from the run before, so the end of this run is awaited
    // on `ActionRunning` instead.
    QTRY_VERIFY(!m_form->ActionRunning());
    QVERIFY(!m_form->ppReport2().band(keldo::reporting::BandKind::Appendix)->visible());
}

void TstReportWindow::shownAgainKeepsTheFocusRules()
{
    ScopedDialogService dialogs;
    typeInto(m_form->edtFornecedor, QStringLiteral("100"));
    // Sair only hides the window; the same form object is shown again below.
    QTest::mouseClick(m_form->B_Sair, Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // The values stay; the tool button took no focus, so the supplier's exit check runs when
    // the focus now leaves the field.
    QCOMPARE(m_form->edtFornecedor->Text(), QStringLiteral("100"));
    // The supplier's code was typed but never left, so its label still shows the all text.
    QCOMPARE(m_form->Label3->text(), QStringLiteral("< Todos >"));
    // Clicking into the account field takes the focus from the supplier, and only then does the
    // supplier's exit check fill its label.
    typeInto(m_form->NumEdit2, QStringLiteral("13"));
    QCOMPARE(m_form->Label3->text(), QStringLiteral("AGROPECUARIA BOA VISTA LTDA"));
    // Account 13 is refused on Return; the warning keeps the focus in the field, as on the first
    // show.
    QTest::keyClick(m_form->NumEdit2, Qt::Key_Return);
    QCOMPARE(dialogs->texts(),
             QStringList{QStringLiteral("Empenho não ativado para Financeiro!!")});
    QTRY_COMPARE(QApplication::focusWidget(), m_form->NumEdit2);
    // The corrected account 10 passes, and Return moves on to the sales order.
    typeInto(m_form->NumEdit2, QStringLiteral("10"));
    QTest::keyClick(m_form->NumEdit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_form->edtOrdemVenda);
    QCOMPARE(m_form->Label7->text(), QStringLiteral("ADIANTAMENTO A FORNECEDORES"));
}

void TstReportWindow::typedDates_data()
{
    // How the field is entered: a click into it, Tab from the control before it, or a click and
    // Ctrl+V with `keys` on the clipboard. Each row runs on each date field of the window, which
    // holds 15/03/2024 before; an empty `date` is a refusal.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("refused");
    struct Row
    {
        const char* entry;
        const char* keys;
        const char* date;
        const char* refused;
    };
    const Row rows[] = {
        {"click", "01/01/2024", "01/01/2024", ""},
        {"click", "01012024", "01/01/2024", ""},
        {"click", "1/1/2024", "01/01/2024", ""},
        {"click", "1/1/24", "01/01/2024", ""},
        {"click", "5", "", "5"},
        {"tab", "01012024", "01/01/2024", ""},
        {"tab", "010124", "01/01/2024", ""},
        {"tab", "29022024", "29/02/2024", ""},
        {"tab", "31022024", "", "31/02/2024"},
        {"tab", "29022023", "", "29/02/2023"},
        {"tab", "00000000", "", "00/00/0000"},
        {"tab", "01011899", "", "01/01/1899"},
        {"tab", "0101", "", "01/01/"},
        {"tab", "<Del>", "", "__/__/____"},
        {"tab", "15062024<BS><BS>23", "15/06/2023", ""},
        {"tab", "<Home><Up>", "16/03/2024", ""},
        {"tab", "<Home><Right><Right><Right><Down>", "15/02/2024", ""},
        {"tab", "<End><PgDn>", "15/03/2014", ""},
        {"tab", "<Home><PgUp>", "25/03/2024", ""},
        {"tab", "<Home>2", "25/03/2024", ""},
        {"paste", "01/01/2024", "01/01/2024", ""},
        {"paste", "1/1/2024", "01/01/2024", ""},
        {"paste", "2024-01-01", "01/01/2024", ""},
        {"paste", "31/02/2024", "", "31/02/2024"},
    };
    // Rows run over every date field so that all three share the same typing, navigation and
    // refusal rules.
    for (const char* field : {"cxDateEdit1", "cxDateEdit2", "cxDateEdit3"}) {
        for (const Row& r : rows) {
            // The refusal text is the one the message must end with, such as "31/02/2024" for an
            // impossible day. For the cleared field it is the mask, "__/__/____".
            QTest::addRow("%s %s %s", field, r.entry, r.keys)
                << field << r.entry << r.keys << r.date << QString::fromUtf8(r.refused);
        }
    }
}

void TstReportWindow::typedDates()
{
    QFETCH(QString, field);
    QFETCH(QString, entry);
    QFETCH(QString, keys);
    QFETCH(QString, date);
    QFETCH(QString, refused);
    ScopedDialogService dialogs;
    auto* edit = m_form->findChild<keldo::toolkit::TcxDateEdit*>(field);
    QVERIFY(edit);
    // All three fields are set to the same date, so the expected results in the rows do not depend
    // on which field is tested or what the earlier case left.
    for (auto* other : {m_form->cxDateEdit1, m_form->cxDateEdit2, m_form->cxDateEdit3})
        other->SetDate(EncodeDate(2024, 3, 15));
    const double before = edit->Date();
    if (entry == QLatin1String("tab")) {
        // From the control before the field in tab order.
        const auto& order = m_form->TabOrder();
        // Tab entry needs a control before the field in tab order. This is checked rather than
        // assumed.
        const auto at = std::find(order.begin(), order.end(), edit);
        QVERIFY(at != order.begin() && at != order.end());
        m_form->FocusControl(*(at - 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else {
        m_form->FocusControl(m_form->DBLookupComboBox1);
        // Focus is first put on the company lookup so the click is a real entry into the field. It
        // lands 12 pixels in from the left, at half the height.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(12, edit->height() / 2));
    }
    QCOMPARE(QApplication::focusWidget(), edit);
    // However it is entered, the field must select its whole text, so typing replaces it.
    QCOMPARE(edit->selectedText(), edit->Text());
    if (entry == QLatin1String("paste")) {
        // The scripted service supplies the clipboard text that Ctrl+V pastes.
        dialogs->setClipboardText(keys);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        typeKeys(keys);
    }
    // Tab leaves the field, which validates the date. The focus is re-read because the keys may
    // have moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (refused.isEmpty()) {
        QVERIFY2(dialogs->messages().empty(), qPrintable(dialogs->texts().join('|')));
        QCOMPARE(edit->Text(), date);
        // The expected text is parsed back to a date so the stored value can be compared as a
        // number as well as text.
        const QDate day = QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(edit->Date(), EncodeDate(day.year(), day.month(), day.day()));
        QVERIFY(QApplication::focusWidget() != edit);
        return;
    }
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Data inválida: ") + refused});
    // The last valid date stays, and so does the focus, with the text selected for correction.
    QCOMPARE(edit->Date(), before);
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), edit->Text());
}

void TstReportWindow::refusedDateBlocksTheRun()
{
    ScopedDialogService dialogs;
    setPeriod();
    // The period is valid first. The impossible date is only typed, not left, so the field's own
    // check has not run yet.
    m_form->FocusControl(m_form->cxDateEdit1);
    QTest::keyClicks(m_form->cxDateEdit1, QStringLiteral("31022024"));
    // The button says why and runs nothing; so does Enter, which moves on to the next field.
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Data inválida: 31/02/2024")});
    QTRY_COMPARE(QApplication::focusWidget(), m_form->cxDateEdit1);
    QCOMPARE(previewWindows(), 0);
    QVERIFY(!m_form->ActionRunning());
    // The refused text never reaches the filter, which still holds 1 January from `setPeriod`.
    QCOMPARE(m_form->Filter().dataInicial, EncodeDate(2024, 1, 1));
    dialogs->clear();
    QTest::keyClick(m_form->cxDateEdit1, Qt::Key_Return);
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Data inválida: 31/02/2024")});
    QTRY_COMPARE(QApplication::focusWidget(), m_form->cxDateEdit1);
    // Corrected, the same button runs the report.
    QTest::keyClicks(m_form->cxDateEdit1, QStringLiteral("01022024"));
    bool previewed = false;
    whenPreviewShows(m_form, [&](keldo::preview::TF_Preview* shown) {
        QPointer<keldo::preview::TF_Preview> preview = shown;
        previewed = preview && QTest::qWaitForWindowActive(preview);
        if (preview)
            QTest::mouseClick(preview->B_Sair, Qt::LeftButton);
    });
    dialogs->clear();
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QVERIFY(previewed);
    QVERIFY2(dialogs->messages().empty(), qPrintable(dialogs->texts().join('|')));
    QCOMPARE(m_form->Filter().dataInicial, EncodeDate(2024, 2, 1));
}

namespace {

// A text string as the PDF writer puts it in the document's information: UTF-16BE in hex.
QByteArray pdfText(const QString& text)
{
    // "FEFF" is the UTF-16 byte order mark that starts the hex string. Each UTF-16 code unit then
    // follows as four upper-case hex digits; for example "Ab" becomes <FEFF00410062>.
    QByteArray out = "<FEFF";
    for (QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, which fails the "%PDF-" check below
    // rather than erroring here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TstReportWindow::printDialogPdfIsTheCommandsFile_data()
{
    QTest::addColumn<bool>("analytic");
    QTest::addColumn<QString>("title");
    QTest::newRow("analytic") << true
                              << "Acompanhamento de Adiantamento a Fornecedores - Analítico";
    QTest::newRow("synthetic") << false
                               << "Acompanhamento de Adiantamento a Fornecedores - Sintético";
}

// The PDF chosen in the print dialog must be byte for byte the file the report command writes for
// the same filter. It is checked for its title, author, filter block and creation date.
void TstReportWindow::printDialogPdfIsTheCommandsFile()
{
    QFETCH(bool, analytic);
    QFETCH(QString, title);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScopedDialogService dialogs;
    setPeriod();
    QTest::mouseClick(analytic ? m_form->cxRadioButton1 : m_form->cxRadioButton2, Qt::LeftButton);
    // A fixed print date-time, as keldo-report --emissao gives.
    const double emissao = EncodeDate(2024, 7, 1) + EncodeTime(9, 30, 0);
    // With a fixed print date and time, both files carry the same date, so the bytes can be
    // compared whole.
    m_form->Layouts().setPrintDateTime(emissao);
    const QString fromDialog = dir.filePath(QStringLiteral("dialog.pdf"));
    // The queued answer accepts the dialog and writes to `fromDialog`.
    dialogs->queuePrint(PrintAnswer{true, 0, 0, fromDialog});
    QTest::mouseClick(m_form->B_Imprime, Qt::LeftButton);
    QTRY_VERIFY(!m_form->ActionRunning());
    QVERIFY2(dialogs->messages().empty(), qPrintable(dialogs->texts().join('|')));
    // The report command's run: the same filter prepared, the layout into the PDF device.
    const QString fromCommand = dir.filePath(QStringLiteral("command.pdf"));
    {
        // The device lives in its own block so it is destroyed, and the file written out, before
        // the bytes are read.
        keldo::reporting::PdfDevice device(fromCommand);
        m_form->Report().prepare(m_form->Filter()).generate(device);
    }
    const QByteArray dialogBytes = readAll(fromDialog), commandBytes = readAll(fromCommand);
    QVERIFY(dialogBytes.startsWith("%PDF-"));
    QCOMPARE(dialogBytes, commandBytes);
    // Exactly two files: the run through the dialog leaves nothing else, not even hidden files, in
    // the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // The document's information: the layout's title, the footer's user, the filter block.
    QVERIFY(dialogBytes.contains("/Title " + pdfText(title)));
    QVERIFY(dialogBytes.contains("/Author " + pdfText(keldo::data::UsuarioBanco())));
    QStringList subject{QStringLiteral("Empresa: ( 1 ) - KELDO ALIMENTOS S.A."),
                        QStringLiteral("Fornecedor: < TODOS >"),
                        QStringLiteral("Conta Contábil: < TODAS >"),
                        QStringLiteral("Período: 01/01/2024 a 30/06/2024")};
    // The base date is part of the filter block only for the analytic layout.
    if (analytic)
        subject << QStringLiteral("Data Base: 30/06/2024");
    subject << QStringLiteral("Ordem Compra: < TODAS >") << QStringLiteral("Ordem Venda: < TODAS >")
            << QStringLiteral("Adiantamentos: Pendentes");
    const qsizetype at = dialogBytes.indexOf("/Subject ");
    QVERIFY(at > 0);
    // 9 skips "/Subject ". With the closing '>' at index e, the length e − at − 8 runs from at + 9
    // through that '>'. So `written` holds the whole <FEFF…> string.
    const QByteArray written = dialogBytes.mid(at + 9, dialogBytes.indexOf('>', at) - at - 8);
    QCOMPARE(written, pdfText(subject.join(QLatin1Char('\n'))));
    // D:20240701093000 is the fixed print time, 1 July 2024 at 09:30:00.
    QVERIFY(dialogBytes.contains("/CreationDate (D:20240701093000"));
}

// Supplies `main`, which runs every private slot of the class in its declared order. This includes
// the test defined after this line.
QTEST_MAIN(TstReportWindow)
// The preview's "Salvar" as a workbook, from the report window, writes the run's report (its
// sheets "Relatório", "Documentos" and "Aging"), not only the rows of the layout's query.
void TstReportWindow::previewSavesTheReportWorkbook()
{
    ScopedDialogService dialogs;
    setPeriod();
    QTest::mouseClick(m_form->cxRadioButton1, Qt::LeftButton); // analytic
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("relatorio.xlsx"));
    // The scripted service answers the save dialog with this path.
    dialogs->queueFileName(file);
    whenPreviewShows(m_form, [&](keldo::preview::TF_Preview* shown) {
        QPointer<keldo::preview::TF_Preview> preview = shown;
        if (!preview || !QTest::qWaitForWindowActive(preview) ||
            !QTest::qWaitFor([&] { return preview->IsExecuted(); }))
            return;
        // Ctrl+S in the viewer starts the save. The file appears through events, so its existence
        // is retried.
        QTest::keyClick(preview->ppViewer1, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(file));
        QTest::mouseClick(preview->B_Sair, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QTRY_COMPARE(previewWindows(), 0);
    QVERIFY2(dialogs->messages().empty(), qPrintable(dialogs->texts().join('|')));
    // One save dialog only, and its filter must offer the report's workbook type.
    QCOMPARE(int(dialogs->fileRequests().size()), 1);
    QVERIFY(dialogs->fileRequests().front().filter.contains(
        QStringLiteral("Planilha do relatório (*.xlsx)")));
    // An xlsx file is a zip archive. Python's zipfile and re modules read xl/workbook.xml and
    // print its sheet names joined by commas. If python3 cannot be started, the wait below fails
    // the test.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys,zipfile,re;"
                                 "x=zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml').decode();"
                                 "print(','.join(re.findall(r'<sheet name=\"([^\"]+)\"',x)))"),
                  file});
    // Up to 60 seconds for the script to finish.
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
             QStringLiteral("Relatório,Documentos,Aging"));
}

#include "tst_reportwindow.moc"
