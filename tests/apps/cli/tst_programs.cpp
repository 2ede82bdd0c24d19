// What the package's manual pages are made from, and what an operator types first: every program
// answers --help and --version without a display and without a database. keldo-sql names the
// SQLite extension its translated text needs: the build tree's copy when it runs from the build
// tree, the one in the package's private library folder when it runs from an installed layout.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kBin = QStringLiteral(KELDO_BINARY_DIR "/bin/");

struct Output
{
    int status = -1;
    QString out;
    QString err;
};

// Without any display: a program that needed one would fail here.
Output run(const QString& program, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(30000))
        return {};
    Output output;
    output.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    output.out = QString::fromUtf8(process.readAllStandardOutput());
    output.err = QString::fromUtf8(process.readAllStandardError());
    return output;
}

} // namespace

class TestPrograms : public QObject
{
    Q_OBJECT

private slots:
    void helpAndVersion_data();
    void helpAndVersion();
    void hostOptionValueIsNoRequest();
    void sqlNamesTheExtension();
};

void TestPrograms::helpAndVersion_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option"); // an option the help must list
    for (const char* program : {"keldo-demo-db", "keldo-sql", "keldo-report", "keldo-host"})
        QTest::newRow(program) << QString::fromLatin1(program)
                               << QString::fromLatin1(
                                      qstrcmp(program, "keldo-demo-db") == 0 ? "--output" : "--db");
}

void TestPrograms::helpAndVersion()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    const Output help = run(kBin + program, {QStringLiteral("--help")});
    QVERIFY2(help.status == 0, qPrintable(help.err));
    // help2man takes the synopsis from a first line "Usage: [FOLDER/]PROGRAM ...".
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^Usage: (\\S*/)?%1 ").arg(QRegularExpression::escape(program)))
                 .match(help.out)
                 .hasMatch(),
             qPrintable(help.out));
    QVERIFY2(help.out.contains(option), qPrintable(help.out));
    QVERIFY2(help.out.contains(QLatin1String("--version")), qPrintable(help.out));

    const Output version = run(kBin + program, {QStringLiteral("--version")});
    QVERIFY2(version.status == 0, qPrintable(version.err));
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^%1 \\d+(\\.\\d+)+\\n$").arg(QRegularExpression::escape(program)))
                 .match(version.out)
                 .hasMatch(),
             qPrintable(version.out));
}

// keldo-host answers --help and --version before its GUI application exists; a --version that
// is the value of --db is a file name, and the host goes on to its GUI application as usual.
void TestPrograms::hostOptionValueIsNoRequest()
{
    const Output output =
        run(kBin + QStringLiteral("keldo-host"),
            {QStringLiteral("--db"), QStringLiteral("--version"), QStringLiteral("--no-window")});
    QCOMPARE(output.status, 1);
    QVERIFY2(output.out.isEmpty(), qPrintable(output.out));
    QVERIFY2(output.err.contains(QLatin1String("--version")), qPrintable(output.err));
}

void TestPrograms::sqlNamesTheExtension()
{
    // From the build tree: the extension built beside the programs.
    const Output inTree = run(kBin + QStringLiteral("keldo-sql"), {QStringLiteral("--help")});
    QCOMPARE(inTree.status, 0);
    const QString built =
        QFileInfo(QStringLiteral(KELDO_BINARY_DIR "/lib/keldo_functions.so")).canonicalFilePath();
    QVERIFY2(inTree.out.contains(QLatin1String(".load ") + built + u'\n'), qPrintable(inTree.out));

    // From an installed layout (PREFIX/bin, no lib/ of the build tree): the private folder.
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    const QString copy = prefix.filePath(QStringLiteral("bin/keldo-sql"));
    QVERIFY(QFile::copy(kBin + QStringLiteral("keldo-sql"), copy));
    const Output installed = run(copy, {QStringLiteral("--help")});
    QCOMPARE(installed.status, 0);
    const QString expected = QDir(prefix.path()).canonicalPath() +
                             QStringLiteral("/lib/keldo-adiantamentos/keldo_functions.so");
    QVERIFY2(installed.out.contains(QLatin1String(".load ") + expected + u'\n'),
             qPrintable(installed.out));
}

QTEST_GUILESS_MAIN(TestPrograms)
#include "tst_programs.moc"
