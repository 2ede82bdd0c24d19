// The host run end to end on a real X server (Xvfb): the host's window, session and module
// loader as keldo-host builds them, the module loaded with dlopen, the report opened from the
// host's menu with keys, previewed, paged through, closed and previewed again, with no error box
// and nothing on the error output. The test runs itself again under xvfb-run; it is skipped only
// when xvfb-run is missing. With KELDO_SCREENSHOT_DIR set, the run also saves pictures of the
// filter window and of the preview there.

#include "hostsession.h"
#include "hostwindow.h"
#include "moduleloader.h"

#include "embedded.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDir>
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
    void underXvfb();
    void endToEnd();

private:
    // Runs one preview from the filter window: opens it, pages through it, closes it.
    bool previewOnce(QWidget* filter, int round);
};

void TstHostReport::underXvfb()
{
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
                          QCoreApplication::applicationFilePath(), QStringLiteral("endToEnd")});
    QVERIFY(child.waitForFinished(180000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(out + err));
    QVERIFY2(out.contains(QStringLiteral("PASS   : TstHostReport::endToEnd()")), qPrintable(out));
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
        // The report is generated when the page field first takes the focus.
        QTest::qWait(300);
        if (round == 1)
            saveShot(preview, QStringLiteral("preview.png"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        const QString last = page->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        const QString first = page->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        paged = first == QLatin1String("1") && !last.isEmpty() && errorBoxes().isEmpty();
        if (!paged)
            qWarning("preview %d: first page %s, last %s, boxes %s", round, qPrintable(first),
                     qPrintable(last), qPrintable(errorBoxes()));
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

QTEST_MAIN(TstHostReport)
#include "tst_hostreport.moc"
