// The desktop host as a process: it opens the database, writes its session rows, loads the
// module and hands it the connection; its own failures are clear messages, not crashes.

#include "moduletestdb.h"

#include <QProcess>
#include <QTest>

class TstHost : public QObject
{
    Q_OBJECT
private slots:
    void handsTheConnectionToTheModule();
    void failures_data();
    void failures();
    void missingModule();

private:
    static int runHost(const QStringList& args, QString* errors = nullptr)
    {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(KELDO_HOST_PATH), args);
        if (!host.waitForFinished(60000))
            return -1;
        if (errors)
            *errors = QString::fromUtf8(host.readAllStandardError());
        return host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -2;
    }
};

void TstHost::handsTheConnectionToTheModule()
{
    ModuleTestDb db;
    db.addSessionRow(1, QStringLiteral("OTHER ROW"), "kept");
    QString errors;
    QCOMPARE(runHost({QStringLiteral("--db"), db.path(), QStringLiteral("--company"),
                      QStringLiteral("2"), QStringLiteral("--language"), QStringLiteral("3"),
                      QStringLiteral("--no-window")},
                     &errors),
             0);
    QVERIFY2(!errors.contains(QStringLiteral("keldo")), qPrintable(errors));
    // The module read and deleted the host's rows; rows of others stay.
    QCOMPARE(
        db.value("select count(*) from KELDO.KELDO_SESSION where NAME like '*BDE*%'").toInteger(),
        qint64(0));
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(1));
}

void TstHost::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no database option")
        << QStringList{QStringLiteral("--no-window")} << "Give the database file with --db FILE.";
    QTest::newRow("missing database file")
        << QStringList{QStringLiteral("--db"), QStringLiteral("/nonexistent/suite.db"),
                       QStringLiteral("--no-window")}
        << "does not exist";
    QTest::newRow("company not a number")
        << QStringList{QStringLiteral("--db"), QStringLiteral("x.db"), QStringLiteral("--company"),
                       QStringLiteral("abc"), QStringLiteral("--no-window")}
        << "--company and --language take numbers.";
}

void TstHost::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QString errors;
    QCOMPARE(runHost(args, &errors), 1);
    QVERIFY2(errors.contains(message), qPrintable(errors));
}

void TstHost::missingModule()
{
    ModuleTestDb db;
    QString errors;
    QCOMPARE(runHost({QStringLiteral("--db"), db.path(), QStringLiteral("--module"),
                      QStringLiteral("/nonexistent/libkeldo.so"), QStringLiteral("--no-window")},
                     &errors),
             1);
    QVERIFY2(errors.contains(QStringLiteral("Cannot load the module")), qPrintable(errors));
    // No session rows are left behind for a module that never came.
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));
}

QTEST_GUILESS_MAIN(TstHost)
#include "tst_host.moc"
