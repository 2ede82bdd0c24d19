// A window's action under StatementWait while its statement lasts: the events are handled (a
// timer runs, the window repaints), the hourglass shows after a moment and goes at the end, a
// click on another button is dropped, Esc cancels silently, closing the window cancels and then
// closes it, and an error of the statement other than the cancel reaches the application's
// handler as usual. Driven with real keys and clicks on the offscreen platform.

#include "db/errors.h"
#include "toolkit_data/statementwait.h"
#include "toolkit/tapplication.h"
#include "db/tdatabase.h"
#include "toolkit/tform.h"
#include "db/tfield.h"
#include "db/tquery.h"

#include "testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <functional>

using keldo::db::EDatabaseError;
using keldo::db::TDatabase;
using keldo::db::TQuery;

namespace {

// Three thousand rows joined three times: a statement that runs for hours unless stopped.
const char* const kRows = "create table n(x integer);"
                          "with recursive c(x) as (select 1 union all select x + 1 from c "
                          "where x < 3000) insert into n select x from c;"
                          "create table t(id integer primary key);";

class Window : public keldo::toolkit::TForm
{
public:
    Window() : TForm(QStringLiteral("F_Espera"))
    {
        auto* layout = new QVBoxLayout(this);
        run = new QPushButton(QStringLiteral("Executar"), this);
        other = new QPushButton(QStringLiteral("Outro"), this);
        layout->addWidget(run);
        layout->addWidget(other);
        Events(run).OnClick = [this](QObject*) {
            keldo::toolkit::StatementWait wait(this);
            wait.run([&] {
                TQuery q;
                q.SetDatabaseName(QStringLiteral("Data_Base"));
                q.SQL().SetText(statement);
                q.ExecSQL();
            });
            finished = true;
        };
        Events(other).OnClick = [this](QObject*) { ++otherClicks; };
    }
    QPushButton* run;
    QPushButton* other;
    QString statement;
    bool finished = false;
    int otherClicks = 0;
};

// Counts the paint events of a widget and its children.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TstStatementWait : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void userStopsTheStatement_data();
    void userStopsTheStatement();
    void otherErrorsReachTheHandler();

private:
    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    std::unique_ptr<TestDatabase> m_file;
    std::unique_ptr<TDatabase> m_db;
    keldo::toolkit::FormPtr<Window> m_window;
    QStringList m_errors;
};

void TstStatementWait::initTestCase()
{
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    m_app->OnException = [this](QObject*, const std::exception& e) {
        m_errors << QString::fromUtf8(e.what());
    };
}

void TstStatementWait::init()
{
    m_errors.clear();
    m_file = std::make_unique<TestDatabase>(kRows);
    m_db = std::make_unique<TDatabase>();
    m_db->SetDatabaseName(QStringLiteral("Data_Base"));
    m_db->SetDriverName(QStringLiteral("SQLITE"));
    m_db->SetParams(m_file->params() << QStringLiteral("BUSY TIMEOUT=30000"));
    m_window = keldo::toolkit::MakeForm<Window>();
    m_window->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstStatementWait::cleanup()
{
    m_window.reset();
    m_db.reset();
    m_file.reset();
}

void TstStatementWait::userStopsTheStatement_data()
{
    QTest::addColumn<bool>("closing");
    QTest::newRow("Esc") << false;
    QTest::newRow("closing the window") << true;
}

void TstStatementWait::userStopsTheStatement()
{
    QFETCH(bool, closing);
    m_window->statement = QStringLiteral("insert into t select count(*) from n a, n b, n c");
    PaintCounter painted;
    m_window->installEventFilter(&painted);
    int ticks = 0;
    int paintsBefore = -1;
    int paintsWhileWaiting = -1;
    bool hourglass = false;
    QElapsedTimer clock;
    QTimer tick;
    tick.setInterval(20);
    connect(&tick, &QTimer::timeout, this, [&] {
        ++ticks;
        if (paintsBefore < 0) {
            paintsBefore = painted.paints;
            m_window->update();
            return;
        }
        if (clock.elapsed() < 400 || hourglass)
            return;
        paintsWhileWaiting = painted.paints - paintsBefore;
        hourglass = QApplication::overrideCursor() &&
                    QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QTest::mouseClick(m_window->other, Qt::LeftButton);
        if (closing)
            m_window->close();
        else
            QTest::keyClick(m_window->run, Qt::Key_Escape);
    });
    tick.start();
    clock.start();
    QTest::mouseClick(m_window->run, Qt::LeftButton);
    const qint64 took = clock.elapsed();
    tick.stop();

    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks))); // answered again and again
    QVERIFY2(paintsWhileWaiting > 0, qPrintable(QString::number(paintsWhileWaiting)));
    QVERIFY(hourglass);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    QVERIFY(!m_window->finished);
    QCOMPARE(m_window->otherClicks, 0);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join('|')));
    // Closed once the action has ended; Esc leaves it open.
    if (closing)
        QTRY_VERIFY(!m_window->isVisible());
    QTest::qWait(50);
    QCOMPARE(m_window->isVisible(), !closing);
    // Nothing of the statement stayed, and the database is usable at once.
    TQuery count;
    count.SetDatabaseName(QStringLiteral("Data_Base"));
    count.SQL().SetText(QStringLiteral("select count(*) from t"));
    count.Open();
    QCOMPARE(count.Fields(0).AsInteger(), 0);
}

void TstStatementWait::otherErrorsReachTheHandler()
{
    m_db->SetParams(m_file->params() << QStringLiteral("BUSY TIMEOUT=1000"));
    m_db->Open();
    sqlite3* other = nullptr;
    sqlite3_open(m_file->path().toUtf8().constData(), &other);
    QCOMPARE(sqlite3_exec(other, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    m_window->statement = QStringLiteral("insert into t values (1)");
    int ticks = 0;
    QTimer tick;
    tick.setInterval(20);
    connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
    tick.start();
    QTest::mouseClick(m_window->run, Qt::LeftButton);
    tick.stop();
    sqlite3_close(other);
    // The wait of a second answered the user, then the lock error went its usual way.
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].startsWith(QStringLiteral("ORA-00054: ")), qPrintable(m_errors[0]));
    QVERIFY(!m_window->finished);
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TstStatementWait)
#include "tst_statementwait.moc"
