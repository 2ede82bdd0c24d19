// The export operations: the spreadsheet workbooks read back by another program (sheet names,
// header, cell kinds, values to the cent, an empty query, a text of digits, a date with a time),
// the PDF read by pdftotext, the overwrite prompt, the messages, a full disk (a file-size limit)
// that leaves no partial file and the existing file as it was, and opening a saved sheet.

#include "exportfixture.h"

#include "forms/exportacaorelatorio.h"
#include "format/formatting.h"
#include "reporting/reporterror.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tapplication.h"
#include "exporting/txlsreadwrite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>

using keldo::forms::TExportacaoRelatorio;
using keldo::toolkit::mrNo;
using keldo::toolkit::mrYes;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// Exact texts the export code is expected to show, compared against the captured dialogs.
const QString kPergunta = QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?");
const QString kErroGerar = QStringLiteral(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou "
    "OpenOffice.");
const QString kExportado = QStringLiteral("Relatório exportado com sucesso");
const QString kSobrescrever =
    QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kAdvertencia = QStringLiteral(
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes "
    "softwares estão instalado!");

// Lowers the process's file-size limit for its lifetime, as a full disk would stop a write; the
// signal the kernel sends at the limit is ignored, so the write fails with an error instead.
class FileSizeLimit
{
public:
    // Ignoring SIGXFSZ first makes a write past the limit fail with an error instead of ending the
    // process. Only the soft limit is lowered, so the saved value can be set back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores in the reverse order of the constructor: the limit first, then the previous signal
    // handler.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// An unreadable or absent file yields "<missing>", so a comparison fails with readable output
// instead of matching an empty expectation.
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& file, const QByteArray& data)
{
    QFile f(file);
    // A failing check here returns from this helper only. The test is marked failed but the caller
    // carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// Waits up to 30 s and returns only standard output, which is empty if the tool could not be
// started.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstExportacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void excel2Workbook_data();
    void excel2Workbook();
    void excel2AddsASheetOnEachExport();
    void excel2FailureIsReported();
    void excelWorkbook_data();
    void excelWorkbook();
    void excelColumnCount_data();
    void excelColumnCount();
    void overwritePrompt_data();
    void overwritePrompt();
    void pdfReadByPdftotext();
    void fullDiskLeavesTheOldFile_data();
    void fullDiskLeavesTheOldFile();
    void abrirPlanilha_data();
    void abrirPlanilha();

private:
    // m_dir is replaced in init before every test row, so each row writes into an empty directory.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void requireReader();

    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_python;
};

void TstExportacao::initTestCase()
{
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    keldo::format::FormatSettings& settings = keldo::format::formatSettings();
    // Fixed formats make the text of dates and numbers predictable. For example, "05/03/2024
    // 14:07:00" in excelWorkbook comes from dd/mm/yyyy.
    settings.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.thousandSeparator = QLatin1Char('.');
    settings.decimalSeparator = QLatin1Char(',');
    // Empty when no reader is available, and requireReader then skips the tests that read
    // workbooks back.
    m_python = workbookReader();
}

void TstExportacao::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstExportacao::requireReader()
{
    if (m_python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
}

void TstExportacao::excel2Workbook_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("cells");
    // Each cell reads "row,column:kind:value", where kind is s for text, n for a number and d for
    // a date. The header is row 1 and records start at row 2.
    const QStringList header = {"1,1:s:CODIGO",           "1,2:s:VALOR",   "1,3:s:NOME",
                                "1,4:s:NUMERO_DOCUMENTO", "1,5:s:EMISSAO", "1,6:s:BAIXA"};
    // Numbers stay numbers to the cent, the digits stay text, dates are dates with their time,
    // and a NULL date is an empty cell rather than 30/12/1899.
    QTest::newRow("two records") << QString()
                                 << header + QStringList{"2,1:n:7",
                                                         "2,2:n:1234.56",
                                                         "2,3:s:Alfa Ltda",
                                                         "2,4:s:123",
                                                         "2,5:d:2024-03-05 00:00:00",
                                                         "3,1:n:8",
                                                         "3,2:n:-0.1",
                                                         "3,3:s:Beta & Cia",
                                                         "3,4:s:007",
                                                         "3,5:d:2024-03-05 14:07:00",
                                                         "3,6:d:2024-04-01 00:00:00"};
    // A query with no rows still gets the header row.
    QTest::newRow("empty query") << QStringLiteral("where 1 = 0") << header;
}

void TstExportacao::excel2Workbook()
{
    QFETCH(QString, where);
    QFETCH(QStringList, cells);
    requireReader();
    ExportFixture f(where);
    ScopedDialogService dialogs;
    // Answers "view the sheet?" with No, so no program is started.
    dialogs->queueAnswer(mrNo);
    TExportacaoRelatorio exportacao;
    const QString file = path(QStringLiteral("relatorio.xlsx"));
    exportacao.exportar_excel2(&f.query, file);
    // The question comes after the file is complete; nothing else is said.
    QCOMPARE(dialogs->texts(), QStringList{kPergunta});
    QCOMPARE(dialogs->messages().front().title, QStringLiteral(".:: Processo Concluído ::."));
    QCOMPARE(dialogs->messages().front().request.type, keldo::toolkit::mtConfirmation);
    // The export walked the query to its end.
    QVERIFY(f.query.Eof());
    const QJsonArray book = readWorkbook(m_python, file);
    // The data goes to a renamed first sheet next to an empty "Sheet2".
    QCOMPARE(sheetNames(book), (QStringList{"Relatório", "Sheet2"}));
    QCOMPARE(cellTexts(book.at(0).toObject()), cells);
    QVERIFY(cellTexts(book.at(1).toObject()).isEmpty());
    // No file is left under another name.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"relatorio.xlsx"});
}

void TstExportacao::excel2AddsASheetOnEachExport()
{
    requireReader();
    ExportFixture f;
    ScopedDialogService dialogs;
    TExportacaoRelatorio exportacao;
    const QString file = path(QStringLiteral("duas.xlsx"));
    dialogs->queueAnswer(mrNo);
    exportacao.exportar_excel2(&f.query, file);
    dialogs->queueAnswer(mrNo);
    // The second export reopens the workbook and adds Sheet3 rather than starting a new file.
    exportacao.exportar_excel2(&f.query, file);
    // Asked nothing about the existing file: the second export overwrites it.
    QCOMPARE(dialogs->texts(), (QStringList{kPergunta, kPergunta}));
    const QJsonArray book = readWorkbook(m_python, file);
    QCOMPARE(sheetNames(book), (QStringList{"Relatório", "Sheet2", "Sheet3"}));
    // 6 header cells plus 11 record cells: row 2 has 5 because BAIXA is NULL, and row 3 has 6.
    QCOMPARE(cellTexts(book.at(0).toObject()).size(), 6 + 11);
}

void TstExportacao::excel2FailureIsReported()
{
    // No requireReader here: nothing is read back.
    ExportFixture f;
    ScopedDialogService dialogs;
    TExportacaoRelatorio exportacao;
    // The folders in the path don't exist. The failure is reported as information, and the folders
    // are not created.
    exportacao.exportar_excel2(&f.query, path(QStringLiteral("falta/pasta/r.xlsx")));
    QCOMPARE(dialogs->texts(), QStringList{kErroGerar});
    QCOMPARE(dialogs->messages().front().request.type, keldo::toolkit::mtInformation);
    QVERIFY(!QFile::exists(path(QStringLiteral("falta"))));
}

void TstExportacao::excelWorkbook_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("widths");
    // Texts that read as numbers become numbers (the digits too), a date at midnight becomes a
    // date, a date with a time stays text; NULL is empty.
    QTest::newRow("two records")
        << QString()
        << QStringList{"1,1:s:CODIGO",
                       "1,2:s:VALOR",
                       "1,3:s:NOME",
                       "1,4:s:NUMERO_DOCUMENTO",
                       "1,5:s:EMISSAO",
                       "1,6:s:BAIXA",
                       "2,1:n:7",
                       "2,2:n:1234.56",
                       "2,3:s:Alfa Ltda",
                       "2,4:n:123",
                       "2,5:d:2024-03-05 00:00:00",
                       "3,1:n:8",
                       "3,2:n:-0.1",
                       "3,3:s:Beta & Cia",
                       "3,4:n:7",
                       "3,5:s:05/03/2024 14:07:00",
                       "3,6:d:2024-04-01 00:00:00"}
        // NOME widened by "Alfa Ltda" (9 + 10), the title of column D (16 + 3), the dates
        // (10 + 10); the longer "05/03/2024 14:07:00" does not widen a column of 20 again.
        << QStringList{"C:19", "D:19", "E:20", "F:20"};
    QTest::newRow("empty query: no header either")
        << QStringLiteral("where 1 = 0") << QStringList{} << QStringList{};
}

// This route writes a single sheet and only reports success. It never asks to open the file.
void TstExportacao::excelWorkbook()
{
    QFETCH(QString, where);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, widths);
    requireReader();
    ExportFixture f(where);
    ScopedDialogService dialogs;
    TExportacaoRelatorio exportacao;
    const QString file = path(QStringLiteral("excel.xlsx"));
    // A column count of 0 writes every field (see excelColumnCount).
    exportacao.exportar_excel(&f.query, file, 0);
    QCOMPARE(dialogs->texts(), QStringList{kExportado});
    QVERIFY(f.query.Eof());
    const QJsonArray book = readWorkbook(m_python, file);
    QCOMPARE(book.size(), 1);
    const QJsonObject sheet = book.at(0).toObject();
    QCOMPARE(cellTexts(sheet), cells);
    QStringList read;
    const QJsonObject w = sheet.value(QStringLiteral("widths")).toObject();
    // Widths are keyed by column letter and truncated to whole numbers for comparison.
    for (auto it = w.begin(); it != w.end(); ++it)
        read << QStringLiteral("%1:%2").arg(it.key()).arg(int(it.value().toDouble()));
    QCOMPARE(read, widths);
}

void TstExportacao::excelColumnCount_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("written");
    QTest::newRow("0 means every field") << 0 << 6;
    QTest::newRow("the first two") << 2 << 2;
    QTest::newRow("all six") << 6 << 6;
    // Asking for 7 columns over 6 fields throws XlsError before any file or message.
    QTest::newRow("more than the fields") << 7 << -1;
}

void TstExportacao::excelColumnCount()
{
    QFETCH(int, columns);
    QFETCH(int, written);
    requireReader();
    ExportFixture f;
    ScopedDialogService dialogs;
    TExportacaoRelatorio exportacao;
    const QString file = path(QStringLiteral("colunas.xlsx"));
    if (written < 0) {
        QVERIFY_THROWS_EXCEPTION(keldo::exporting::XlsError,
                                 exportacao.exportar_excel(&f.query, file, columns));
        QVERIFY(!QFile::exists(file));
        QVERIFY(dialogs->texts().isEmpty());
        return;
    }
    exportacao.exportar_excel(&f.query, file, columns);
    // Finds the highest column index in the cells. For "2,4:n:123", the text after the first comma
    // is "4:n:123", and the part before its first colon is 4.
    int widest = 0;
    for (const QString& cell : cellTexts(readWorkbook(m_python, file).at(0).toObject()))
        widest = std::max(
            widest, cell.section(QLatin1Char(','), 1).section(QLatin1Char(':'), 0, 0).toInt());
    QCOMPARE(widest, written);
}

void TstExportacao::overwritePrompt_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<int>("answer");
    QTest::newRow("spreadsheet, kept") << false << int(mrNo);
    QTest::newRow("spreadsheet, overwritten") << false << int(mrYes);
    QTest::newRow("pdf, kept") << true << int(mrNo);
    QTest::newRow("pdf, overwritten") << true << int(mrYes);
}

void TstExportacao::overwritePrompt()
{
    QFETCH(bool, pdf);
    QFETCH(int, answer);
    ExportFixture f;
    ScopedDialogService dialogs;
    TExportacaoRelatorio exportacao;
    const QString file = path(pdf ? QStringLiteral("r.pdf") : QStringLiteral("r.xlsx"));
    // A known earlier content shows whether the file was replaced.
    writeFile(file, "conteúdo anterior");
    dialogs->queueAnswer(answer);
    if (pdf)
        exportacao.exportar_pdf(&f.report, file);
    else
        exportacao.exportar_excel(&f.query, file, 0);
    // The overwrite question always comes first, as a warning with Yes and No.
    QCOMPARE(dialogs->messages().front().request.text, kSobrescrever);
    QCOMPARE(dialogs->messages().front().request.type, keldo::toolkit::mtWarning);
    QCOMPARE(dialogs->messages().front().buttonCaptions, (QStringList{"&Yes", "&No"}));
    // No leaves the old bytes and says nothing more. Yes writes a new file that starts with the
    // PDF signature or "PK", the zip signature of an xlsx.
    if (answer == mrNo) {
        QCOMPARE(dialogs->texts(), QStringList{kSobrescrever});
        QCOMPARE(contents(file), QByteArray("conteúdo anterior"));
    } else {
        QCOMPARE(dialogs->texts(), (QStringList{kSobrescrever, kExportado}));
        QVERIFY(contents(file).startsWith(pdf ? "%PDF" : "PK"));
    }
}

void TstExportacao::pdfReadByPdftotext()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    ExportFixture f;
    ScopedDialogService dialogs;
    TExportacaoRelatorio exportacao;
    const QString file = path(QStringLiteral("relatorio.pdf"));
    exportacao.exportar_pdf(&f.report, file);
    QCOMPARE(dialogs->texts(), QStringList{kExportado});
    // The report is set to print to a PDF file with the given name and without a print dialog.
    QCOMPARE(f.report.deviceType(), QStringLiteral("PDFFile"));
    QCOMPARE(f.report.textFileName(), file);
    QVERIFY(!f.report.showPrintDialog());
    const QString text = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // With "-layout", pdftotext keeps the page's text lines. "007" checks that the leading zeros
    // survive in the PDF.
    for (const char* expected : {"Títulos exportados", "Alfa Ltda", "123", "Beta & Cia", "007"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

void TstExportacao::fullDiskLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("spreadsheet (component)") << "excel2";
    QTest::newRow("spreadsheet (office)") << "excel";
    QTest::newRow("pdf") << "pdf";
}

void TstExportacao::fullDiskLeavesTheOldFile()
{
    QFETCH(QString, route);
    ExportFixture f;
    ScopedDialogService dialogs;
    TExportacaoRelatorio exportacao;
    const QString file = path(QStringLiteral("cheio.") + (route == "pdf" ? "pdf" : "xlsx"));
    writeFile(file, "versão boa");
    // The excel2 route asks nothing about an existing file (see excel2AddsASheetOnEachExport). The
    // other routes take this answer at the overwrite prompt.
    dialogs->queueAnswer(mrYes); // overwrite
    bool raised = false;
    {
        // 1500 bytes is more than the old file but less than any export, so the new write fails.
        // The scope ends before the checks, so reading back runs without the limit.
        const FileSizeLimit limit(1500);
        try {
            if (route == QLatin1String("excel2"))
                exportacao.exportar_excel2(&f.query, file);
            else if (route == QLatin1String("excel"))
                exportacao.exportar_excel(&f.query, file, 0);
            else
                exportacao.exportar_pdf(&f.report, file);
        } catch (const std::exception&) {
            raised = true;
        }
    }
    QCOMPARE(contents(file), QByteArray("versão boa"));
    // The directory holds only the target, so no temporary or partial file is left behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(file).fileName()});
    // The component's route says so itself; the others leave it to the error window.
    QCOMPARE(raised, route != QLatin1String("excel2"));
    // A failed export never announces success and never offers to open the file.
    QVERIFY(!dialogs->texts().contains(kExportado));
    QVERIFY(!dialogs->texts().contains(kPergunta));
    if (route == QLatin1String("excel2"))
        QCOMPARE(dialogs->texts().last(), kErroGerar);
}

void TstExportacao::abrirPlanilha_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("opens");
    // The script stands in for whichever program the export starts. "neither" leaves the folder
    // empty, so nothing on PATH can be started.
    QTest::newRow("desktop default") << "xdg-open" << true;
    QTest::newRow("LibreOffice only") << "libreoffice" << true;
    QTest::newRow("neither") << "" << false;
}

void TstExportacao::abrirPlanilha()
{
    QFETCH(QString, program);
    QFETCH(bool, opens);
    ExportFixture f;
    // The programs this machine would start are put in a folder of their own; the one here
    // writes down what it was asked to open.
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("aberto"));
    if (!program.isEmpty()) {
        const QString script = bin.filePath(program);
        // PATH holds this folder only: the script names its tools in full.
        writeFile(script, QStringLiteral("#!/bin/sh\n/bin/sleep 1\necho \"$0 $1\" > '%1.tmp'\n"
                                         "/bin/mv '%1.tmp' '%1'\n")
                              .arg(record)
                              .toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray savedPath = qgetenv("PATH");
    // PATH holds only the temporary folder, so the export can find no program except the script
    // written here.
    qputenv("PATH", QFile::encodeName(bin.path()));
    ScopedDialogService dialogs;
    dialogs->queueAnswer(mrYes);
    TExportacaoRelatorio exportacao;
    const QString file = path(QStringLiteral("abrir.xlsx"));
    QElapsedTimer clock;
    clock.start();
    exportacao.exportar_excel2(&f.query, file);
    // The program runs on its own: the export does not wait for it.
    QVERIFY(clock.elapsed() < 900);
    qputenv("PATH", savedPath);
    QVERIFY(QFile::exists(file));
    if (opens) {
        QCOMPARE(dialogs->texts(), QStringList{kPergunta});
        // Allows for the script's 1 s sleep. The record shows the program as found on PATH,
        // followed by the exported file's path.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QCOMPARE(QString::fromUtf8(contents(record)).trimmed(),
                 bin.filePath(program) + u' ' + file);
    } else {
        // With no program found, a warning follows the question.
        QCOMPARE(dialogs->texts(), (QStringList{kPergunta, kAdvertencia}));
        QCOMPARE(dialogs->messages().back().title, QStringLiteral(".:: Advertência ::."));
        QCOMPARE(dialogs->messages().back().request.type, keldo::toolkit::mtWarning);
    }
}

QTEST_MAIN(TstExportacao)
#include "tst_exportacao.moc"
