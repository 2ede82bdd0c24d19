// The settings file of the module's own connection: used only when it is a private regular file
// of the user running the program; otherwise refused with the reason, without reading a value
// from it and without hanging on a FIFO.

#include "data/deploymentsettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using keldo::data::DeploymentSettings;
using keldo::data::readDeploymentSettings;

class TstDeploymentSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void settingsFile_data();
    void settingsFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Every KELDO_ variable that the settings may take is cleared, so only file values show. The file
// is then written and given mode 0600, owner read and write only, which is the one case expected
// to be accepted.
void TstDeploymentSettings::init()
{
    for (const char* name : {"KELDO_SERVER_NAME", "KELDO_USER_NAME", "KELDO_PASSWORD",
                             "KELDO_ROLE_PASSWORD", "KELDO_DRIVER_NAME", "KELDO_DATABASE_PATH"})
        qunsetenv(name);
    m_dir = std::make_unique<QTemporaryDir>();
    QFile file(m_dir->filePath("private.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The password is quoted and contains '=' and ';', so the test checks that it is read whole
    // with the quotes removed.
    file.write("[connection]\nUserName=KELDO_APP\nPassword=\"p=w;d\"\nDriverName=ODBC\n");
    file.close();
    QVERIFY(::chmod(qPrintable(file.fileName()), 0600) == 0);
}

void TstDeploymentSettings::cleanup()
{
    qunsetenv("KELDO_SETTINGS");
    m_dir.reset();
}

// Each row gives a bash command that alters the temporary folder, the file name that
// KELDO_SETTINGS will point at, and the expected refusal reason.
void TstDeploymentSettings::settingsFile_data()
{
    QTest::addColumn<QString>("prepare"); // bash, run in the folder that holds private.ini
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusedBecause"); // empty: the file is used

    QTest::newRow("private file of the user") << "true"
                                              << "private.ini"
                                              << "";
    QTest::newRow("readable by the group") << "chmod 640 private.ini"
                                           << "private.ini"
                                           << "may be read or changed by other users";
    QTest::newRow("writable by others") << "chmod 602 private.ini"
                                        << "private.ini"
                                        << "may be read or changed by other users";
    QTest::newRow("symbolic link to a private file") << "ln -s private.ini link.ini"
                                                     << "link.ini"
                                                     << "is a symbolic link";
    // Opening a FIFO for reading would block until a writer appears, so this row only finishes if
    // the FIFO is refused before it is read.
    QTest::newRow("FIFO") << "mkfifo fifo.ini"
                          << "fifo.ini"
                          << "is not a regular file";
    QTest::newRow("folder") << "mkdir folder.ini"
                            << "folder.ini"
                            << "is not a regular file";
    // Root can read a file with mode 000, so under root this row expects the file to be used.
    QTest::newRow("unreadable") << "chmod 000 private.ini"
                                << "private.ini"
                                << (::geteuid() == 0 ? "" : "cannot be read: Permission denied");
    // Only root can give a file to another user, so this row is added only then.
    if (::geteuid() == 0)
        QTest::newRow("owned by another user") << "chown nobody private.ini"
                                               << "private.ini"
                                               << "belongs to another user";
}

// Runs the prepare command with bash in the temporary folder, and the command must exit with 0.
// For a refused file, the test expects a warning that contains the reason, escaped so it is
// matched literally, and a fileProblem naming both the reason and the path.
void TstDeploymentSettings::settingsFile()
{
    QFETCH(QString, prepare);
    QFETCH(QString, name);
    QFETCH(QString, refusedBecause);
    QProcess bash;
    bash.setWorkingDirectory(m_dir->path());
    bash.start("bash", {"-c", prepare});
    QVERIFY(bash.waitForFinished());
    QCOMPARE(bash.exitCode(), 0);
    qputenv("KELDO_SETTINGS", m_dir->filePath(name).toLocal8Bit());
    if (!refusedBecause.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QRegularExpression::escape(refusedBecause)));
    const DeploymentSettings s = readDeploymentSettings();
    if (refusedBecause.isEmpty()) {
        QCOMPARE(s.fileProblem, QString());
        QCOMPARE(s.userName, QString("KELDO_APP"));
        QCOMPARE(s.password, QString("p=w;d"));
        QCOMPARE(s.driverName, QString("ODBC"));
    } else {
        QVERIFY2(s.fileProblem.contains(refusedBecause), qPrintable(s.fileProblem));
        QVERIFY(s.fileProblem.contains(m_dir->filePath(name)));
        QCOMPARE(s.userName, QString());
        QCOMPARE(s.password, QString());
        // No value comes from a refused file, so the driver name falls back to the built-in
        // default instead of the ODBC value in the file.
        QCOMPARE(s.driverName, QString("ORACLE"));
    }
}

QTEST_GUILESS_MAIN(TstDeploymentSettings)
#include "tst_deploymentsettings.moc"
