// The export window driven by keys and clicks: what it shows when opened by the export entry
// point, the empty path refused, the format and the path rules (".pdf" always appended, the
// spreadsheet path as typed), the save dialog, several exports in one showing, a failed PDF
// export reaching the error handling with the window still open, and Esc.

#include "exportfixture.h"

#include "forms/exportacaorelatorio.h"
#include "format/formatting.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tform.h"
#include "toolkit/tapplication.h"
#include "forms/c_print_form5.h"
#include "forms/u_relatorioexportar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using keldo::forms::F_RelatorioExportar;
using keldo::forms::TExportacaoRelatorio;
using keldo::forms::TF_RelatorioExportar;
using keldo::toolkit::FormPtr;
using keldo::toolkit::MakeForm;
using keldo::toolkit::mrNo;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// Shown as information when the path is empty.
const QString kSemCaminho =
    QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
// Asked after each spreadsheet export. The tests queue No so that no sheet is opened.
const QString kPergunta = QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?");
// Shown after a PDF export, where no question is asked.
const QString kExportado = QStringLiteral("Relatório exportado com sucesso");

// Reads the first four bytes, or returns an empty array when the file cannot be opened, so the
// comparison fails instead of reading nothing.
QByteArray head(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
}

} // namespace

class TstRelatorioExportar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openedByTheEntryPoint();
    void salvar_data();
    void salvar();
    void saveDialog_data();
    void saveDialog();
    void severalExportsInOneShowing();
    void failedPdfKeepsTheWindowOpen();

private:
    // Builds the window directly, without the export entry point, and gives it the fixture's query
    // and report. A window that never becomes active only logs a warning, so the focus checks that
    // follow report the problem.
    FormPtr<TF_RelatorioExportar> shownWindow(ExportFixture& f);
    // QVERIFY inside this helper returns only from the helper. seen is set last, so any failed
    // check leaves it false, and the caller's QVERIFY(seen) catches that.
    void checkOpenedWindow(ExportFixture& f, bool& seen);
    // B_Localiza is the button captioned "&Salvar", as checkOpenedWindow shows.
    void clickSalvar(TF_RelatorioExportar& w) { QTest::mouseClick(w.B_Localiza, Qt::LeftButton); }

    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstRelatorioExportar::initTestCase()
{
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    // Process-wide formatting settings, set once before any window or export runs.
    keldo::format::FormatSettings& settings = keldo::format::formatSettings();
    settings.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.decimalSeparator = QLatin1Char(',');
}

void TstRelatorioExportar::init()
{
    // init runs before every data row, so each row writes into an empty folder of its own and the
    // file-list checks see only that row's file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstRelatorioExportar::cleanup()
{
    // failedPdfKeepsTheWindowOpen installs a handler that captures a local list. Clearing it after
    // each test keeps the handler from outliving that list.
    m_app->OnException = nullptr;
}

FormPtr<TF_RelatorioExportar> TstRelatorioExportar::shownWindow(ExportFixture& f)
{
    auto w = MakeForm<TF_RelatorioExportar>();
    w->Q_Registro = &f.query;
    w->ppRelatorio = &f.report;
    w->Show();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("export window not active");
    return w;
}

void TstRelatorioExportar::checkOpenedWindow(ExportFixture& f, bool& seen)
{
    // The poll calls this only once the global window pointer is set and modal, so the dereference
    // has a window behind it.
    TF_RelatorioExportar& w = *F_RelatorioExportar;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.Modal());
    QCOMPARE(w.Caption(), QStringLiteral("Exportar"));
    QCOMPARE(w.size(), QSize(489, 168));
    QCOMPARE(w.Q_Registro, &f.query);
    QCOMPARE(w.ppRelatorio, &f.report);
    // 5 is the column count passed as the third argument of exportar_relatorio.
    QCOMPARE(w.NumeroTotalColunas, 5);
    // The hidden report-window base that runs the exports.
    QVERIFY(keldo::forms::F_Print_Form5 != nullptr);
    QVERIFY(!keldo::forms::F_Print_Form5->isVisible());
    // "Excel" chosen, no path, the focus on the format.
    QCOMPARE(w.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
    // The two formats are Excel and PDF. One Key_Down in the combo selects PDF in the other tests.
    QCOMPARE(w.cxComboFormaExportar->count(), 2);
    QCOMPARE(w.caminho->text(), QString());
    QCOMPARE(QApplication::focusWidget(), w.cxComboFormaExportar);
    QCOMPARE(w.B_Localiza->text(), QStringLiteral("&Salvar"));
    QCOMPARE(w.B_Localiza->toolTip(), QStringLiteral("Salvar"));
    QVERIFY(!w.b_detalhe->isVisible());
    QVERIFY(!w.b_imprime->isVisible());
    QVERIFY(w.B_Sair->isVisible());
    QCOMPARE(w.Label1->text(), QStringLiteral("Formato"));
    QCOMPARE(w.Label11->text(), QStringLiteral("Caminho"));
    // Kept in the build folder for a person to look at.
    w.grab().save(QStringLiteral(KELDO_BINARY_DIR "/relatorioexportar.png"));
    seen = true;
}

// exportar_relatorio blocks while its window is modal, so the checks run from a 10 ms timer whose
// ticks are handled inside that modal loop.
void TstRelatorioExportar::openedByTheEntryPoint()
{
    ExportFixture f;
    ScopedDialogService dialogs;
    TExportacaoRelatorio exportacao;
    bool seen = false;
    // The window's creation runs pending events itself: wait until it is up and modal.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        // The ticks keep returning until the window exists and has gone modal. Its creation
        // processes events itself, so early ticks can fire before that.
        if (!F_RelatorioExportar || !F_RelatorioExportar->Modal())
            return;
        // Stopped before the checks, so they run exactly once even if they process events.
        poll.stop();
        checkOpenedWindow(f, seen);
        // Esc closes it; a window a failed check left open is closed all the same.
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Escape);
        // Closing it here as well lets exportar_relatorio return, so a failed check cannot leave
        // the test blocked.
        if (F_RelatorioExportar && F_RelatorioExportar->isVisible())
            F_RelatorioExportar->Close();
    });
    poll.start();
    // Returns only after the window has closed.
    exportacao.exportar_relatorio(&f.query, &f.report, 5);
    QVERIFY(seen);
    // Released once closed.
    QTRY_VERIFY(F_RelatorioExportar.isNull());
    QTRY_VERIFY(keldo::forms::F_Print_Form5 == nullptr);
    QVERIFY(dialogs->texts().isEmpty());
}

void TstRelatorioExportar::salvar_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // An empty written value means the export is refused with the missing-path message. Otherwise
    // it is the only file expected in the folder.
    QTest::newRow("empty path") << false << ""
                                << "";
    QTest::newRow("empty path, pdf") << true << ""
                                     << "";
    QTest::newRow("spreadsheet as typed, no extension") << false << "planilha"
                                                        << "planilha";
    QTest::newRow("spreadsheet with its extension") << false << "r.xlsx"
                                                    << "r.xlsx";
    QTest::newRow("spreadsheet named .pdf") << false << "r.pdf"
                                            << "r.pdf";
    QTest::newRow("pdf gets .pdf") << true << "r"
                                   << "r.pdf";
    // ".pdf" is appended whatever the path ends with: "r.pdf" becomes "r.pdf.pdf", and "r.xlsx"
    // becomes "r.xlsx.pdf". A spreadsheet path is written as typed, even "r.pdf".
    QTest::newRow("pdf already ending in .pdf") << true << "r.pdf"
                                                << "r.pdf.pdf";
    QTest::newRow("pdf after the dialog's extension") << true << "r.xlsx"
                                                      << "r.xlsx.pdf";
}

void TstRelatorioExportar::salvar()
{
    QFETCH(bool, pdf);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    ExportFixture f;
    ScopedDialogService dialogs;
    // The queued No answers the view-sheet question. PDF rows and empty-path rows never ask it, so
    // it goes unused there.
    dialogs->queueAnswer(mrNo); // no viewing of the sheet
    auto w = shownWindow(f);
    QCOMPARE(QApplication::focusWidget(), w->cxComboFormaExportar);
    if (pdf)
        QTest::keyClick(w->cxComboFormaExportar, Qt::Key_Down);
    QCOMPARE(w->cxComboFormaExportar->currentText(), pdf ? QStringLiteral("PDF") : "Excel");
    // Enter moves on to the path.
    QTest::keyClick(w->cxComboFormaExportar, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->caminho);
    // Typed as a full path inside this row's temporary folder. An empty value stays empty, to
    // trigger the refusal.
    const QString full = typed.isEmpty() ? QString() : m_dir->filePath(typed);
    QTest::keyClicks(w->caminho, full);
    QTest::keyClick(w->caminho, Qt::Key_Tab); // the focus leaves the path, as a user would
    clickSalvar(*w);
    // A refused export shows one information message, puts the focus back on the path and writes
    // nothing.
    if (written.isEmpty()) {
        QCOMPARE(dialogs->texts(), QStringList{kSemCaminho});
        QCOMPARE(dialogs->messages().front().request.type, keldo::toolkit::mtInformation);
        QCOMPARE(QApplication::focusWidget(), w->caminho);
        QVERIFY(QDir(m_dir->path()).isEmpty());
        return;
    }
    QCOMPARE(dialogs->texts(), QStringList{pdf ? kExportado : kPergunta});
    // Hidden files are listed too, so no stray file can hide next to the expected one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
    // "%PDF" starts a PDF file, and "PK\3\4" is the ZIP header that .xlsx files begin with.
    QCOMPARE(head(m_dir->filePath(written)), pdf ? QByteArray("%PDF") : QByteArray("PK\3\4"));
    // The window stays open for another export.
    QVERIFY(w->isVisible());
}

void TstRelatorioExportar::saveDialog_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("picked");
    QTest::newRow("picked, Excel") << false << true;
    QTest::newRow("picked, PDF: taken as it is") << true << true;
    QTest::newRow("cancelled") << false << false;
}

void TstRelatorioExportar::saveDialog()
{
    QFETCH(bool, pdf);
    QFETCH(bool, picked);
    ExportFixture f;
    ScopedDialogService dialogs;
    auto w = shownWindow(f);
    if (pdf)
        QTest::keyClick(w->cxComboFormaExportar, Qt::Key_Down);
    QTest::keyClick(w->cxComboFormaExportar, Qt::Key_Return);
    // Text is typed first so that, in the cancelled row, the path is seen to keep "/antes"
    // unchanged.
    QTest::keyClicks(w->caminho, QStringLiteral("/antes"));
    const QString chosen = m_dir->filePath(QStringLiteral("escolhido.xlsx"));
    // nullopt makes the scripted dialog act as cancelled.
    dialogs->queueFileName(picked ? std::optional<QString>(chosen) : std::nullopt);
    QTest::mouseClick(w->b_arquivo, Qt::LeftButton);
    QCOMPARE(int(dialogs->fileRequests().size()), 1);
    // The dialog suggests the xlsx suffix and no filter in every row, the PDF row included. In
    // that row the picked .xlsx name goes into the path unchanged.
    QCOMPARE(dialogs->fileRequests().front().defaultSuffix, QStringLiteral("xlsx"));
    QCOMPARE(dialogs->fileRequests().front().filter, QString());
    QCOMPARE(w->caminho->text(), picked ? chosen : QStringLiteral("/antes"));
}

void TstRelatorioExportar::severalExportsInOneShowing()
{
    // Reading the sheet names needs an external reader, and the test is skipped when none is
    // found.
    const QString python = workbookReader();
    if (python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
    ExportFixture f;
    ScopedDialogService dialogs;
    // Two exports ask two questions, so two answers are queued.
    dialogs->queueAnswer(mrNo);
    dialogs->queueAnswer(mrNo);
    auto w = shownWindow(f);
    QTest::keyClick(w->cxComboFormaExportar, Qt::Key_Return);
    const QString file = m_dir->filePath(QStringLiteral("duas.xlsx"));
    QTest::keyClicks(w->caminho, file);
    clickSalvar(*w);
    // The same path is saved twice while the window stays open.
    clickSalvar(*w);
    QCOMPARE(dialogs->texts(), (QStringList{kPergunta, kPergunta}));
    // One hidden holder for the showing: its component adds a sheet on each export.
    QCOMPARE(sheetNames(readWorkbook(python, file)),
             (QStringList{"Relatório", "Sheet2", "Sheet3"}));
}

void TstRelatorioExportar::failedPdfKeepsTheWindowOpen()
{
    ExportFixture f;
    ScopedDialogService dialogs;
    QStringList errors;
    // Collects the exception text instead of showing it. cleanup clears the handler afterwards.
    m_app->OnException = [&](QObject*, const std::exception& e) {
        errors << QString::fromUtf8(e.what());
    };
    auto w = shownWindow(f);
    QTest::keyClick(w->cxComboFormaExportar, Qt::Key_Down);
    QTest::keyClick(w->cxComboFormaExportar, Qt::Key_Return);
    // The folder does not exist, so writing the PDF fails.
    QTest::keyClicks(w->caminho, m_dir->filePath(QStringLiteral("nao/existe/r")));
    clickSalvar(*w);
    QCOMPARE(errors.size(), 1);
    // The error names the path with ".pdf" already appended.
    QVERIFY2(errors.front().contains(QStringLiteral("nao/existe/r.pdf")),
             qPrintable(errors.front()));
    // The failure goes to the application's exception handler and no box is shown, and the window
    // stays open.
    QVERIFY(dialogs->texts().isEmpty());
    QVERIFY(w->isVisible());
    // Esc closes it.
    QTest::keyClick(w->caminho, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
}

QTEST_MAIN(TstRelatorioExportar)
#include "tst_relatorioexportar.moc"
