// The report opener: the clock check in whole seconds (exactly three hours passes, one second
// more warns), the window shown modally and destroyed, the warning instead of the window, and
// modeless windows shown without a check. The server's clock is the database's SYSDATE moved by
// the connection's offset; the workstation's is the real clock read through the module's
// replaceable local clock.

#include "demodatabase.h"

#include "data/workstationclock.h"
#include "reportwindow/reportopener.h"
#include "format/tdatetime.h"
#include "toolkit/tapplication.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "reportwindow/u_relacompanhamentoadiantfornec.h"

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <ctime>

using keldo::format::EncodeTime;
using keldo::reportwindow::clocksAgree;
using keldo::reportwindow::F_RelAcompanhamentoAdiantFornec;
using keldo::reportwindow::TF_RelAcompanhamentoAdiantFornec;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

const QString kWarning =
    QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// Waits for the start of a second, so that the server's and the workstation's readings, taken a
// few milliseconds apart, fall in the same second.
void startOfASecond()
{
    const std::time_t now = std::time(nullptr);
    while (std::time(nullptr) == now)
        QTest::qSleep(1);
}

// The workstation's clock to the whole second, as SYSDATE reads the server's.
double wholeSecondNow()
{
    const double now = keldo::format::Now();
    const double day = keldo::format::DateOf(now);
    return day + std::floor((now - day) * 86400.0 + 1e-6) / 86400.0;
}

} // namespace

class TstReportOpener : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    }
    void cleanupTestCase() { m_app.reset(); }
    void clocksAgree_data();
    void clocksAgree();
    void modal_data();
    void modal();
    void modelessWithoutCheck();

private:
    std::unique_ptr<keldo::toolkit::TApplication> m_app;
};

void TstReportOpener::clocksAgree_data()
{
    QTest::addColumn<double>("server");
    QTest::addColumn<double>("local");
    QTest::addColumn<bool>("agree");
    const double day = 45356; // 05/03/2024
    const double noon = day + 0.5;
    QTest::newRow("same moment") << noon << noon << true;
    QTest::newRow("server 3 h ahead") << noon + EncodeTime(3, 0, 0) << noon << true;
    QTest::newRow("server 3 h behind") << noon - EncodeTime(3, 0, 0) << noon << true;
    QTest::newRow("server 3 h 1 s ahead") << noon + EncodeTime(3, 0, 1) << noon << false;
    QTest::newRow("server 3 h 1 s behind") << noon - EncodeTime(3, 0, 1) << noon << false;
    QTest::newRow("milliseconds do not count")
        << noon + EncodeTime(3, 0, 0, 400) << noon + EncodeTime(0, 0, 0, 600) << true;
    QTest::newRow("across midnight")
        << day + 1 + EncodeTime(1, 0, 0) << day + EncodeTime(22, 0, 0) << true;
    QTest::newRow("a day off") << noon + 1 << noon << false;
}

void TstReportOpener::clocksAgree()
{
    QFETCH(double, server);
    QFETCH(double, local);
    QFETCH(bool, agree);
    QCOMPARE(keldo::reportwindow::clocksAgree(server, local), agree);
}

void TstReportOpener::modal_data()
{
    QTest::addColumn<int>("offset"); // server minus workstation, in seconds
    QTest::addColumn<bool>("shown");
    QTest::newRow("same clock") << 0 << true;
    QTest::newRow("exactly 3 h ahead") << 3 * 3600 << true;
    QTest::newRow("exactly 3 h behind") << -3 * 3600 << true;
    QTest::newRow("3 h 1 s ahead") << 3 * 3600 + 1 << false;
    QTest::newRow("3 h 1 s behind") << -3 * 3600 - 1 << false;
}

void TstReportOpener::modal()
{
    QFETCH(int, offset);
    QFETCH(bool, shown);
    ScopedDialogService dialogs;
    DemoDatabase db(offset);
    // The workstation reads the real clock to the second, as SYSDATE does.
    auto previous = keldo::data::setLocalClock(&wholeSecondNow);
    QPointer<TF_RelAcompanhamentoAdiantFornec> window;
    bool wasShown = false;
    // Polled: the window's creation handles pending events before the window exists.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        window = F_RelAcompanhamentoAdiantFornec;
        if (!window || !window->isVisible())
            return;
        poll.stop();
        if (QTest::qWaitForWindowActive(window)) {
            wasShown = window->Modal();
            QTest::mouseClick(window->B_Sair, Qt::LeftButton);
        }
    });
    poll.start();
    startOfASecond();
    keldo::reportwindow::openAdvanceReport(true);
    poll.stop();
    keldo::data::setLocalClock(previous);
    QCOMPARE(wasShown, shown);
    QCOMPARE(dialogs->texts(), shown ? QStringList{} : QStringList{kWarning});
    if (!shown)
        QCOMPARE(dialogs->messages().front().request.type, keldo::toolkit::mtWarning);
    // Destroyed before the call returned, shown or not.
    QCoreApplication::processEvents();
    QVERIFY(!F_RelAcompanhamentoAdiantFornec);
}

void TstReportOpener::modelessWithoutCheck()
{
    ScopedDialogService dialogs;
    DemoDatabase db(86400); // the server a day ahead
    keldo::reportwindow::openAdvanceReport(false);
    QPointer<TF_RelAcompanhamentoAdiantFornec> first = F_RelAcompanhamentoAdiantFornec;
    keldo::reportwindow::openAdvanceReport(false);
    QPointer<TF_RelAcompanhamentoAdiantFornec> second = F_RelAcompanhamentoAdiantFornec;
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    QVERIFY(dialogs->messages().empty());
    // Closing hides; the windows stay with the application object.
    QTest::mouseClick(first->B_Sair, Qt::LeftButton);
    QVERIFY(first && !first->isVisible());
    second->Free();
    first->Free();
}

QTEST_MAIN(TstReportOpener)
#include "tst_reportopener.moc"
