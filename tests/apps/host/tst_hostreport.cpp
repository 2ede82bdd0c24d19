// The host run end to end on a real X server (Xvfb): the host's window, session and module
// loader as keldo-host builds them, the module loaded with dlopen, the report opened from the
// host's menu with keys, previewed, paged through, closed and previewed again, with no error box
// and nothing on the error output. The test runs itself again under xvfb-run; it is skipped only
// when xvfb-run is missing. With KELDO_SCREENSHOT_DIR set, the run also saves pictures of the
// filter window and of the preview there.

#include "host/hostsession.h"
#include "host/hostwindow.h"
#include "host/lastwindowwatch.h"
#include "host/moduleloader.h"

#include "embedded/embedded.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

namespace {

const char* const kChildVariable = "KELDO_HOSTREPORT_UNDER_XVFB";

QWidget* visibleTopLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Runs `action` once the top-level window `name` is shown (polled, so that it runs from the
// event loop of the window's own showing, not from inside its creation).
void whenShown(const QString& name, std::function<void(QWidget*)> action)
{
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, name, action] {
        QWidget* found = visibleTopLevel(name);
        if (!found)
            return;
        poll->stop();
        poll->deleteLater();
        // Without a window manager nothing activates a window but the program itself.
        found->activateWindow();
        action(found);
    });
    poll->start();
}

QWidget* waitForWindow(const QString& name)
{
    QWidget* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            found = visibleTopLevel(name);
            return found && QApplication::activeWindow() == found;
        },
        20000);
    return found && QApplication::activeWindow() == found ? found : nullptr;
}

QString errorBoxes()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            texts << box->text();
    return texts.join(QLatin1Char('|'));
}

void saveShot(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("KELDO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(QDir(dir).filePath(name));
}

} // namespace

class TstHostReport : public QObject
{
    Q_OBJECT
private slots:
    void underXvfb_data();
    void underXvfb();
    void endToEnd();
    void mainWindowClosedWhileLoading();

private:
    // Runs one preview from the filter window: opens it, pages through it, closes it.
    bool previewOnce(QWidget* filter, int round);
};

void TstHostReport::underXvfb_data()
{
    QTest::addColumn<QString>("function");
    QTest::newRow("end to end") << "endToEnd";
    QTest::newRow("main window closed while the data loads") << "mainWindowClosedWhileLoading";
}

void TstHostReport::underXvfb()
{
    QFETCH(QString, function);
    if (qEnvironmentVariableIsSet(kChildVariable))
        QSKIP("running under Xvfb already");
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        QSKIP("xvfb-run is not installed");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"),
                          QStringLiteral("-screen 0 1280x1024x24"),
                          QCoreApplication::applicationFilePath(), function});
    QVERIFY(child.waitForFinished(180000 * KELDO_TEST_TIME_FACTOR));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(out + err));
    QVERIFY2(out.contains(QStringLiteral("PASS   : TstHostReport::%1()").arg(function)),
             qPrintable(out));
    QVERIFY2(!err.contains(QStringLiteral("keldo")), qPrintable(err));
}

bool TstHostReport::previewOnce(QWidget* filter, int round)
{
    bool paged = false;
    whenShown(QStringLiteral("F_Preview"), [&](QWidget*) {
        QWidget* preview = waitForWindow(QStringLiteral("F_Preview"));
        if (!preview)
            return;
        auto* page = preview->findChild<QLineEdit*>(QStringLiteral("NumEdit1"));
        // The report is generated when the page field first takes the focus; the status line
        // names the page shown among all of them once it is done ("Página 1 de N").
        auto* status = preview->findChild<QLabel*>(QStringLiteral("L_Status"));
        const bool generated =
            status &&
            QTest::qWaitFor(
                [status] { return status->text().startsWith(QStringLiteral("Página ")); }, 20000);
        if (round == 1)
            saveShot(preview, QStringLiteral("preview.png"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        const QString last = page->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        const QString first = page->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        paged =
            generated && first == QLatin1String("1") && !last.isEmpty() && errorBoxes().isEmpty();
        if (!paged)
            qWarning("preview %d: generated %d, first page %s, last %s, boxes %s", round, generated,
                     qPrintable(first), qPrintable(last), qPrintable(errorBoxes()));
        QTest::mouseClick(preview->findChild<QAbstractButton*>(QStringLiteral("B_Sair")),
                          Qt::LeftButton);
    });
    QTest::mouseClick(filter->findChild<QAbstractButton*>(QStringLiteral("B_Visualiza")),
                      Qt::LeftButton);
    return paged;
}

void TstHostReport::endToEnd()
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        QSKIP("run by underXvfb");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dbFile = dir.filePath(QStringLiteral("demo.db"));
    sqlite3* raw = nullptr;
    sqlite3_open(dbFile.toUtf8().constData(), &raw);
    keldo::embedded::createSchema(raw);
    keldo::embedded::loadDemoData(raw);
    sqlite3_close(raw);

    keldo::host::HostSession session(dbFile);
    auto module = std::make_unique<keldo::host::ModuleLoader>(QStringLiteral(KELDO_MODULE_PATH));
    session.setCompany(1);
    session.writeSessionRows(1, 1);
    module->dbSync()(0, session.handle(), 0);
    {
        keldo::host::HostWindow window(*module, session, dbFile, 1, 1);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        bool previewed = false;
        whenShown(QStringLiteral("F_RelAcompanhamentoAdiantFornec"), [&](QWidget*) {
            QWidget* filter = waitForWindow(QStringLiteral("F_RelAcompanhamentoAdiantFornec"));
            if (!filter)
                return;
            // Period of the demo data, typed into the date fields; analytic layout.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01012024"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30062024"));
            QTest::mouseClick(filter->findChild<QAbstractButton*>(QStringLiteral("cxRadioButton1")),
                              Qt::LeftButton);
            saveShot(filter, QStringLiteral("filter.png"));
            previewed = previewOnce(filter, 1) && previewOnce(filter, 2);
            QTest::mouseClick(filter->findChild<QAbstractButton*>(QStringLiteral("B_Sair")),
                              Qt::LeftButton);
        });
        // The menu with the keyboard: Alt+R opens "Relatórios", Enter picks its first entry
        // (the modal window); the call returns when the report window is closed.
        QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(previewed, 60000);
        QTRY_VERIFY(!visibleTopLevel(QStringLiteral("F_RelAcompanhamentoAdiantFornec")));
        QCOMPARE(errorBoxes(), QString());
    }
    module->libExit();
    module.reset();
}

// Under a window manager (openbox), the host's main window is closed through it (wmctrl) while
// the report's free window loads its data. The window stays responsive and the close is carried
// out once the data is read, not lost; the report is still shown, and the host's last window
// going ends it.
void TstHostReport::mainWindowClosedWhileLoading()
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        QSKIP("run by underXvfb");
    for (const char* tool : {"openbox", "wmctrl"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    QProcess windowManager;
    windowManager.start(QStringLiteral("openbox"), {});
    QVERIFY(windowManager.waitForStarted());
    QVERIFY(QTest::qWaitFor(
        [] {
            QProcess ask;
            ask.start(QStringLiteral("wmctrl"), {QStringLiteral("-m")});
            return ask.waitForFinished() && ask.exitCode() == 0;
        },
        10000));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dbFile = dir.filePath(QStringLiteral("big.db"));
    sqlite3* raw = nullptr;
    sqlite3_open(dbFile.toUtf8().constData(), &raw);
    keldo::embedded::createSchema(raw);
    keldo::embedded::generate(raw, 60000, 7);
    sqlite3_close(raw);

    keldo::host::HostSession session(dbFile);
    auto module = std::make_unique<keldo::host::ModuleLoader>(QStringLiteral(KELDO_MODULE_PATH));
    session.setCompany(1);
    session.writeSessionRows(1, 1);
    module->dbSync()(0, session.handle(), 0);
    {
        keldo::host::HostWindow window(*module, session, dbFile, 1, 1);
        keldo::host::LastWindowWatch lastWindow;
        bool gone = false;
        QObject::connect(&lastWindow, &keldo::host::LastWindowWatch::lastWindowGone,
                         [&] { gone = true; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Whether the window manager's close was asked while the data loaded (the hourglass
        // shown), and how long the load went on after it.
        bool closeDuringLoad = false;
        QElapsedTimer sinceClose;
        qint64 loadAfterClose = -1;
        bool previewShown = false;
        whenShown(QStringLiteral("F_RelAcompanhamentoAdiantFornec"), [&](QWidget* filter) {
            // The whole year of the generated data, analytic layout.
            for (const auto& [field, date] :
                 {std::pair{"cxDateEdit1", "01012024"}, std::pair{"cxDateEdit2", "31122024"}}) {
                QTest::mouseClick(filter->findChild<QWidget*>(QLatin1String(field)),
                                  Qt::LeftButton);
                QTest::keyClicks(QApplication::focusWidget(), QLatin1String(date));
            }
            QTest::mouseClick(filter->findChild<QAbstractButton*>(QStringLiteral("cxRadioButton1")),
                              Qt::LeftButton);
            whenShown(QStringLiteral("F_Preview"), [&](QWidget* preview) {
                previewShown = true;
                loadAfterClose = sinceClose.isValid() ? sinceClose.elapsed() : -1;
                // The main window's close is carried out once the data is read.
                QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
                QTest::mouseClick(preview->findChild<QAbstractButton*>(QStringLiteral("B_Sair")),
                                  Qt::LeftButton);
            });
            // Closed through the window manager once the run has lasted a moment.
            QTimer::singleShot(300, [&] {
                closeDuringLoad = QApplication::overrideCursor() != nullptr;
                QProcess::execute(
                    QStringLiteral("wmctrl"),
                    {QStringLiteral("-F"), QStringLiteral("-c"), QStringLiteral("Keldo")});
                sinceClose.start();
            });
            QTest::mouseClick(filter->findChild<QAbstractButton*>(QStringLiteral("B_Visualiza")),
                              Qt::LeftButton);
            QTest::mouseClick(filter->findChild<QAbstractButton*>(QStringLiteral("B_Sair")),
                              Qt::LeftButton);
        });
        // The free window, from the menu with keys: Alt+R, then "janela &livre".
        QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_L);
        QTRY_VERIFY_WITH_TIMEOUT(gone, 120000);
        QVERIFY(previewShown);
        QVERIFY2(closeDuringLoad && loadAfterClose >= 300,
                 qPrintable(QStringLiteral("the close was not asked well within the load "
                                           "(hourglass %1, load went on %2 ms)")
                                .arg(closeDuringLoad)
                                .arg(loadAfterClose)));
        QVERIFY(!window.isVisible());
        QCOMPARE(errorBoxes(), QString());
    }
    module->libExit();
    module.reset();
    windowManager.terminate();
    windowManager.waitForFinished();
}

QTEST_MAIN(TstHostReport)
#include "tst_hostreport.moc"
