// The report's filter window while another program writes to the demo database. In
// write-ahead-log mode (the demo's own) "&Visualiza" reads the committed rows at once. On a file
// that could not be switched (another program had it open) the read waits for the writer: the
// window repaints, the hourglass shows, clicks are dropped, and Esc or closing the window stops
// the wait silently, the document list's companion read included; the window runs the report
// again once the writer is done. Driven with real keys and clicks on the offscreen platform.

#include "embedded/demodata.h"
#include "embedded/schema.h"
#include "embedded/embeddeddatabase.h"

#include "data/u_keldo.h"
#include "data/workstationclock.h"
#include "dialogs/c_pesquisaglobal5.h"
#include "preview/u_preview.h"
#include "format/tdatetime.h"
#include "reportviewer/printing.h"
#include "reportviewer/viewer.h"
#include "toolkit/tapplication.h"
#include "toolkit/tcxdateedit.h"
#include "db/tdatabase.h"
#include "db/tquery.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tform.h"
#include "report/advancereport.h"
#include "report/reportqueries.h"
#include "reportwindow/u_relacompanhamentoadiantfornec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

using keldo::format::EncodeDate;
using keldo::format::EncodeTime;
using keldo::reportwindow::TF_RelAcompanhamentoAdiantFornec;
using keldo::toolkit::TApplication;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// Another program's connection to the database file.
class OtherProgram
{
public:
    explicit OtherProgram(const QString& path) { sqlite3_open(path.toUtf8().constData(), &m_db); }
    ~OtherProgram() { sqlite3_close(m_db); }
    void exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const QByteArray message(error);
            sqlite3_free(error);
            QFAIL(message.constData());
        }
    }

private:
    sqlite3* m_db = nullptr;
};

int previewWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<keldo::preview::TF_Preview*>(w) ? 1 : 0;
    return n;
}

// Pages of the preview the next click opens; the preview is closed once they are made. Polled:
// while the data are read the window may handle events before the preview exists.
void closePreviewWhenMade(QObject* context, int& pages)
{
    auto* timer = new QTimer(context);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &pages] {
        QPointer<keldo::preview::TF_Preview> preview = keldo::preview::F_Preview;
        if (!preview || !preview->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (QTest::qWaitForWindowActive(preview) &&
            QTest::qWaitFor([&] { return preview->IsExecuted(); }))
            pages = preview->ppViewer1->pageCount();
        if (preview)
            QTest::mouseClick(preview->B_Sair, Qt::LeftButton);
    });
    timer->start();
}

} // namespace

class TstReportWait : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void readsWhileAnotherProgramWrites();
    void userStopsTheWait_data();
    void userStopsTheWait();

private:
    // Opens the demo file as the module's connection; with `held`, another program has it open
    // meanwhile, so it stays out of write-ahead-log mode.
    void connect(bool held);
    void showWindow();

    std::unique_ptr<TApplication> m_app;
    keldo::data::LocalClock m_previousClock;
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<keldo::db::TDatabase> m_database;
    TF_RelAcompanhamentoAdiantFornec* m_form = nullptr;
    QStringList m_errors;
};

void TstReportWait::initTestCase()
{
    // What the module's start-up does for printing ("&Imprime" sends a layout to "Printer").
    keldo::reportviewer::installPrinting();
    m_app = std::make_unique<TApplication>(QStringLiteral("Keldo"));
    m_app->OnException = [this](QObject*, const std::exception& e) {
        m_errors << QString::fromUtf8(e.what());
    };
    keldo::dialogs::F_PesquisaGlobal5 = m_app->CreateForm<keldo::dialogs::TF_PesquisaGlobal5>();
    m_previousClock =
        keldo::data::setLocalClock([] { return EncodeDate(2031, 1, 1) + EncodeTime(0, 10, 0); });
    keldo::embedded::installEmbeddedDatabase();
}

void TstReportWait::cleanupTestCase()
{
    keldo::data::setLocalClock(m_previousClock);
    if (auto* dialog = keldo::dialogs::F_PesquisaGlobal5) {
        keldo::dialogs::F_PesquisaGlobal5 = nullptr;
        dialog->Free();
    }
    m_app.reset();
}

void TstReportWait::init()
{
    m_errors.clear();
    m_path = m_dir.filePath(QStringLiteral("demo-%1.db").arg(QTest::currentDataTag()));
    QFile::remove(m_path);
    sqlite3* raw = nullptr;
    sqlite3_open(m_path.toUtf8().constData(), &raw);
    keldo::embedded::createSchema(raw);
    keldo::embedded::loadDemoData(raw);
    sqlite3_close(raw);
}

void TstReportWait::cleanup()
{
    if (m_form)
        m_form->Free();
    m_form = nullptr;
    m_database.reset();
}

void TstReportWait::connect(bool held)
{
    std::unique_ptr<OtherProgram> holder;
    if (held) {
        holder = std::make_unique<OtherProgram>(m_path);
        holder->exec("BEGIN; SELECT count(*) FROM sqlite_master;");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("could not be put in write-ahead-log mode"));
    }
    m_database = std::make_unique<keldo::db::TDatabase>();
    m_database->SetDatabaseName(keldo::data::kConnectionName);
    m_database->SetDriverName(QStringLiteral("SQLITE"));
    // Long enough that only the user's stop can end the wait within the test.
    m_database->SetParams({QStringLiteral("PATH=") + m_path, QStringLiteral("BUSY TIMEOUT=30000")});
    keldo::db::TQuery company;
    company.SetDatabaseName(keldo::data::kConnectionName);
    company.SQL().SetText(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(1); END;"));
    company.ExecSQL();
}

void TstReportWait::showWindow()
{
    m_form = m_app->CreateForm<TF_RelAcompanhamentoAdiantFornec>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_form->cxDateEdit1->SetDate(EncodeDate(2024, 1, 1));
    m_form->cxDateEdit2->SetDate(EncodeDate(2024, 6, 30));
    m_form->cxDateEdit3->SetDate(EncodeDate(2024, 6, 30));
}

void TstReportWait::readsWhileAnotherProgramWrites()
{
    ScopedDialogService dialogs;
    connect(false);
    showWindow();
    int before = 0;
    closePreviewWhenMade(m_form, before);
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QVERIFY(before > 0);

    OtherProgram writer(m_path);
    writer.exec(R"(BEGIN IMMEDIATE; DELETE FROM "KELDO_FIN.TITULO_PAGAR";)");
    int during = 0;
    closePreviewWhenMade(m_form, during);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    // The committed rows: the same report.
    QCOMPARE(during, before);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('|')));
    writer.exec("ROLLBACK");
}

void TstReportWait::userStopsTheWait_data()
{
    QTest::addColumn<bool>("analytic");
    QTest::addColumn<bool>("closing");
    QTest::newRow("synthetic, Esc") << false << false;
    QTest::newRow("analytic, Esc") << true << false;
    QTest::newRow("analytic, closing the window") << true << true;
}

void TstReportWait::userStopsTheWait()
{
    QFETCH(bool, analytic);
    QFETCH(bool, closing);
    ScopedDialogService dialogs;
    connect(true);
    showWindow();
    if (analytic)
        QTest::mouseClick(m_form->cxRadioButton1, Qt::LeftButton);
    OtherProgram writer(m_path);
    writer.exec("BEGIN EXCLUSIVE");

    // What the user sees while the window waits: looked at 400 ms into the wait, and again
    // after the window's next answers, when the user stops it.
    int stage = 0;
    bool hourglass = false;
    int paints = 0;
    struct PaintCounter : QObject
    {
        int& paints;
        explicit PaintCounter(int& p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter(paints);
    QElapsedTimer clock;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, m_form, [&] {
        if (stage == 0 && clock.elapsed() >= 400) {
            stage = 1;
            hourglass = QApplication::overrideCursor() &&
                        QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            m_form->Label3->installEventFilter(&counter);
            m_form->Label3->setText(QStringLiteral("repintado"));
        } else if (stage == 1 && clock.elapsed() >= 600) {
            stage = 2;
            m_form->Label3->removeEventFilter(&counter);
            QTest::mouseClick(m_form->B_Imprime, Qt::LeftButton); // dropped
            if (closing)
                m_form->close();
            else
                QTest::keyClick(m_form->cxDateEdit1, Qt::Key_Escape);
        }
    });
    look.start();
    clock.start();
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    const qint64 took = clock.elapsed();
    look.stop();

    QCOMPARE(stage, 2);
    QVERIFY(hourglass);
    QVERIFY2(paints > 0, "the window did not repaint during the wait");
    QVERIFY2(took < 10000, qPrintable(QString::number(took)));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('|')));
    QVERIFY2(dialogs->messages().empty(), qPrintable(dialogs->texts().join('|')));
    QVERIFY(dialogs->printRequests().empty());
    QCOMPARE(previewWindows(), 0);
    QVERIFY(!m_form->ActionRunning());
    QVERIFY(!m_form->Report().queries().Q_Relatorio.Active());
    QVERIFY(!m_form->Report().queries().Q_SubRelatorio.Active());
    if (closing) {
        QTRY_VERIFY(!m_form->isVisible());
        return;
    }
    QVERIFY(m_form->isVisible());
    // The writer done, the same click runs the report.
    writer.exec("COMMIT");
    int pages = 0;
    closePreviewWhenMade(m_form, pages);
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QVERIFY(pages > 0);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('|')));
}

QTEST_MAIN(TstReportWait)
#include "tst_reportwait.moc"
