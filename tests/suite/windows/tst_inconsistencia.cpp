// The accounting-inconsistency window over the embedded database: the grid's six columns and its
// count footer, the heading fields from the current company and the server date, the report
// (A4 portrait, whole descriptions where the grid cuts them at 250 characters) generated through
// the engine and shown in the preview window, printing without a printer, and Esc.

#include "moduletestdb.h"

#include "pagelisthelpers.h"

#include "toolkit_data/dbgridmodel.h"
#include "format/formatting.h"
#include "reporting/pagelistdevice.h"
#include "reportviewer/printerdevice.h"
#include "reporting/aliases.h"
#include "reportviewer/printing.h"
#include "reportviewer/viewer.h"
#include "toolkit/tapplication.h"
#include "data/u_keldo.h"
#include "preview/u_preview.h"
#include "windows/u_processarcontabilizacaoinconsistencia.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using keldo::toolkit::FormPtr;
using keldo::toolkit::MakeForm;
using keldo::windows::TF_ProcessarContabilizacaoInconsistencia;

namespace {

// A description of 300 characters whose last word lies beyond the grid's 250.
QString longDescription()
{
    QString text = QStringLiteral("Lançamento desbalanceado no lote contábil");
    while (text.size() < 290)
        text += QStringLiteral(" revise o rateio");
    // Cutting with left(290) fixes the length however far the last repetition overshoots, so the
    // closing word starts at index 291, past the grid's 250-character cut, and ends the text.
    return text.left(290) + QStringLiteral(" FIMTEXTO");
}

} // namespace

class TstInconsistencia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void gridColumnsAndFooter_data();
    void gridColumnsAndFooter();
    void headingFields_data();
    void headingFields();
    void reportPrintsWholeDescriptions();
    void openerValuesReachTheHeading();
    void previewShowsTheReport();
    void printingWithoutAPrinterIsAnError();
    void escCloses();

private:
    void addInconsistency(int company, const QString& date, int key, const QString& kind,
                          const QString& description);
    keldo::reporting::PageList generate(TF_ProcessarContabilizacaoInconsistencia& window);

    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    std::unique_ptr<ModuleTestDb> m_db;
};

void TstInconsistencia::initTestCase()
{
    // What the module's start-up does for printing ("&Imprime" sends a layout to "Printer").
    keldo::reportviewer::installPrinting();
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    // The module's settings in the Brazilian setting.
    keldo::format::FormatSettings& settings = keldo::format::formatSettings();
    // These settings shape the expected strings below: dd/mm/yyyy gives the heading period and
    // report dates, and the '.' thousands separator makes the 1000-row footer read Total:1.000.
    settings.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.thousandSeparator = QLatin1Char('.');
    settings.decimalSeparator = QLatin1Char(',');
}

void TstInconsistencia::init()
{
    // Each test function gets a fresh database holding company 1, so rows added by one test never
    // reach the next.
    m_db = std::make_unique<ModuleTestDb>(keldo::data::kConnectionName);
    m_db->exec(QStringLiteral("insert into KELDO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                              "values (1, 'Comércio União Ltda')"));
}

void TstInconsistencia::cleanup()
{
    // The printing test installs a handler that captures a local string by reference. Clearing it
    // here keeps a later exception from writing to that destroyed variable.
    m_app->OnException = nullptr;
    m_db.reset();
}

void TstInconsistencia::addInconsistency(int company, const QString& date, int key,
                                         const QString& kind, const QString& description)
{
    // Dates are given as dd/mm/yyyy text and converted by TO_DATE in that form. DOCUMENTO is
    // derived from the key, so key 8010 gives DOC 8010.
    m_db->exec(
        QStringLiteral("insert into KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, "
                       "DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) values (:P1, "
                       "TO_DATE(:P2, 'DD/MM/YYYY'), :P3, :P4, :P5, :P6)"),
        {company, date, key, kind, QStringLiteral("DOC %1").arg(key), description});
}

// Lays the report out into an in-memory page list through PageListDevice, so tests can read texts
// and positions without a printer or the preview window.
keldo::reporting::PageList
TstInconsistencia::generate(TF_ProcessarContabilizacaoInconsistencia& window)
{
    keldo::reporting::PageList pages;
    keldo::reporting::PageListDevice device(pages);
    window.Relatorio->generate(device);
    return pages;
}

void TstInconsistencia::gridColumnsAndFooter_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("footer");
    // A count of 1000 checks that the footer uses the thousands separator set in initTestCase, and
    // zero rows must still show Total:0.
    QTest::newRow("empty table") << 0 << "Total:0";
    QTest::newRow("three rows") << 3 << "Total:3";
    QTest::newRow("thousands separator") << 1000 << "Total:1.000";
}

void TstInconsistencia::gridColumnsAndFooter()
{
    QFETCH(int, rows);
    QFETCH(QString, footer);
    // Dates cycle 28, 27, 26 by i % 3, so with three rows keys 100, 101 and 102 fall on the 28th,
    // 27th and 26th.
    for (int i = 0; i < rows; ++i)
        addInconsistency(1, QStringLiteral("%1/06/2024").arg(28 - i % 3), 100 + i,
                         QStringLiteral("NOTA"), QStringLiteral("Conta não informada."));
    auto window = m_app->CreateForm<TF_ProcessarContabilizacaoInconsistencia>();
    window->Show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->Caption(), QStringLiteral("Inconsistências Contábeis"));
    QCOMPARE(window->size(), QSize(885, 560));
    QCOMPARE(window->DS_Inconsistencia->rowCount(), rows);
    QCOMPARE(window->cxGrid1Footer->text(), footer);
    // Six shown columns with their captions, in order; the whole description stays hidden.
    QTableView* view = window->cxGrid1DBTableView1;
    QStringList shown;
    // Mapping each visual position to its logical column compares the captions in the order they
    // appear on screen, skipping hidden columns.
    for (int visual = 0; visual < view->horizontalHeader()->count(); ++visual) {
        const int column = view->horizontalHeader()->logicalIndex(visual);
        if (!view->isColumnHidden(column))
            shown << window->DS_Inconsistencia->headerData(column, Qt::Horizontal, Qt::DisplayRole)
                         .toString();
    }
    QCOMPARE(shown, TF_ProcessarContabilizacaoInconsistencia::ColumnCaptions());
    QCOMPARE(view->columnWidth(0), 76);
    QCOMPARE(view->columnWidth(4), 146);
    // The count sits under the "Empresa" column.
    QCOMPARE(window->cxGrid1Footer->x(),
             view->frameWidth() + view->horizontalHeader()->sectionViewportPosition(0));
    if (rows == 3) // ordered by date: the 26th first
        QCOMPARE(window->DS_Inconsistencia->index(0, 2).data().toString(), QStringLiteral("102"));
    window->Free();
}

void TstInconsistencia::headingFields_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<QString>("name");
    // With company 1 current, the heading expects the name uppercased except for its accented
    // letters. With no current company it expects <Todas>.
    QTest::newRow("current company") << 1 << QStringLiteral("COMéRCIO UNIãO LTDA");
    QTest::newRow("no current company") << 0 << QStringLiteral("<Todas>");
}

void TstInconsistencia::headingFields()
{
    QFETCH(int, company);
    QFETCH(QString, name);
    // Only a nonzero code is set as the current company through the package call, so the row with
    // 0 leaves the session without one.
    if (company)
        m_db->exec(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:P1); END;"), {company});
    auto window = MakeForm<TF_ProcessarContabilizacaoInconsistencia>();
    QCOMPARE(window->sEmpresaContabil, name);
    // Both ends of the default period are the server date formatted as dd/mm/yyyy, so a server
    // date of 28 June 2024 gives 28/06/2024 a 28/06/2024.
    const QString today = keldo::format::DateToStr(keldo::data::DataServidor());
    QCOMPARE(window->sPeriodoContabil, today + QStringLiteral(" a ") + today);
    const auto pages = generate(*window);
    // The label is checked after generate, and the same texts must also be reported on page 1 of
    // the generated pages.
    QCOMPARE(window->pplbEmpresa->text(), name);
    QCOMPARE(fixture::pagesOf(pages, name), QStringLiteral("1"));
    QCOMPARE(fixture::pagesOf(pages, today + QStringLiteral(" a ") + today), QStringLiteral("1"));
}

void TstInconsistencia::reportPrintsWholeDescriptions()
{
    addInconsistency(1, QStringLiteral("28/06/2024"), 8010, QStringLiteral("NOTA ENTRADA"),
                     longDescription());
    // This row is dated the 27th, so in date order it becomes row 0 and the long description sits
    // in row 1. Its two newlines leave an empty line between its two lines.
    addInconsistency(2, QStringLiteral("27/06/2024"), 1017, QStringLiteral("TITULO PAGAR"),
                     QStringLiteral("Linha um\n\nLinha três"));
    auto window = MakeForm<TF_ProcessarContabilizacaoInconsistencia>();
    // The grid cuts the description at 250 characters...
    const QModelIndex cut = window->DS_Inconsistencia->index(1, 6);
    QCOMPARE(cut.data().toString(), longDescription().left(250));
    // ...the report prints it whole, and keeps an empty line.
    const auto pages = generate(*window);
    QCOMPARE(pages.pageCount(), 1);
    const keldo::reporting::PageSetup& setup = window->Relatorio->pageSetup();
    // The page setup is compared in the report's own units, with the width smaller than the height
    // for portrait.
    QCOMPARE(setup.pageWidth(), 210.079);
    QCOMPARE(setup.pageHeight(), 296.863);
    // findText finds no item for the closing word alone, yet the loop below finds a text item
    // ending with it. So the word is printed as part of the long description and is not lost at
    // the grid's cut.
    QCOMPARE(fixture::findText(pages, QStringLiteral("FIMTEXTO")).size(), size_t(0));
    bool endPrinted = false;
    for (const auto& item : pages.page(0).items()) {
        if (item.kind == keldo::reporting::PageItem::Kind::Text &&
            pages.page(0).text(item).endsWith(QStringLiteral("FIMTEXTO")))
            endPrinted = true;
    }
    QVERIFY(endPrinted);
    const auto one = fixture::findText(pages, QStringLiteral("Linha um"));
    const auto three = fixture::findText(pages, QStringLiteral("Linha três"));
    QCOMPARE(one.size(), size_t(1));
    QCOMPARE(three.size(), size_t(1));
    // Linha três must lie more than one and a half item heights below Linha um, which holds only
    // if the empty line between them kept its space.
    QVERIFY(three[0].item.y - one[0].item.y > 1.5 * (three[0].item.h)); // an empty line
    // The heading, column captions, footer texts and values from both rows must each be reported
    // on page 1.
    for (const char* text :
         {"Relação Inconsistências Contabilização", "Empresa:", "Período:", "Espécie", "Descrição",
          "Keldo - Sistemas Corporativos - RB", "Emissão:", "Pag.:", "NOTA ENTRADA", "TITULO PAGAR",
          "8010", "27/06/2024"})
        QCOMPARE(fixture::pagesOf(pages, QString::fromUtf8(text)), QStringLiteral("1"));
}

void TstInconsistencia::openerValuesReachTheHeading()
{
    auto window = MakeForm<TF_ProcessarContabilizacaoInconsistencia>();
    // The values are set after the window is built and before generate, yet the report must show
    // them. So the heading is taken from these fields when the report is generated, not when the
    // window is constructed.
    window->sEmpresaContabil = QStringLiteral("EMPRESA DO LOTE");
    window->sPeriodoContabil = QStringLiteral("01/06/2024 a 30/06/2024");
    const auto pages = generate(*window);
    QCOMPARE(fixture::pagesOf(pages, QStringLiteral("EMPRESA DO LOTE")), QStringLiteral("1"));
    QCOMPARE(fixture::pagesOf(pages, QStringLiteral("01/06/2024 a 30/06/2024")),
             QStringLiteral("1"));
}

void TstInconsistencia::previewShowsTheReport()
{
    // Ninety rows are enough to fill a second page, which the preview must show.
    for (int i = 0; i < 90; ++i)
        addInconsistency(1, QStringLiteral("28/06/2024"), 1000 + i, QStringLiteral("NOTA"),
                         QStringLiteral("Conta contábil não informada para o evento %1.").arg(i));
    auto window = MakeForm<TF_ProcessarContabilizacaoInconsistencia>();
    auto preview = m_app->CreateForm<keldo::preview::TF_Preview>();
    int pages = 0;
    // The check is queued before Execute so that it runs once the preview is up. It waits for the
    // window and its first page, records the count, then presses Esc. Esc is sent even when a wait
    // fails, so the test ends with pages at 0 instead of hanging.
    QTimer::singleShot(0, preview, [&] {
        if (QTest::qWaitForWindowActive(preview) &&
            QTest::qWaitFor([&] { return preview->ppViewer1->pageCount() > 0; }))
            pages = preview->ppViewer1->pageCount();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    preview->Execute(window->Relatorio);
    preview->Free();
    QCOMPARE(pages, 2);
}

void TstInconsistencia::printingWithoutAPrinterIsAnError()
{
    // The expected error arises only without a printer, so a machine that has one skips this test.
    if (keldo::reportviewer::PrinterDevice::printerInstalled())
        QSKIP("this machine has a printer");
    QString handled;
    // Exceptions raised by the click are routed to OnException instead of ending the test, and
    // their message is kept for the comparison below.
    m_app->OnException = [&](QObject*, const std::exception& e) {
        handled = QString::fromUtf8(e.what());
    };
    auto window = MakeForm<TF_ProcessarContabilizacaoInconsistencia>();
    window->Show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    QCOMPARE(handled, QStringLiteral("Nenhuma impressora instalada."));
    // The error must leave the window open.
    QVERIFY(window->isVisible());
}

void TstInconsistencia::escCloses()
{
    auto window = MakeForm<TF_ProcessarContabilizacaoInconsistencia>();
    window->Show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Esc is sent only once the grid holds focus, and it must close the whole window rather than
    // only act inside the grid.
    QTRY_COMPARE(QApplication::focusWidget(), window->cxGrid1DBTableView1);
    QTest::keyClick(window->cxGrid1DBTableView1, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(TstInconsistencia)
#include "tst_inconsistencia.moc"
