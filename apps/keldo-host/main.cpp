// keldo-host: plays the suite's desktop application for the module. It opens the database,
// makes a company current, writes its session rows, loads the module, hands it the connection
// with DBSync, offers the module's report in its menu, and calls LibExit before unloading.

#include "cli/connectionoptions.h"
#include "host/hostsession.h"
#include "host/hostwindow.h"
#include "host/lastwindowwatch.h"
#include "host/modalwatch.h"
#include "host/moduleloader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// Status 1, or 2 for an option's value the host cannot take (a usage error).
int fail(const QString& text, bool quiet, int status = 1)
{
    if (quiet)
        fprintf(stderr, "keldo-host: %s\n", qPrintable(text));
    else
        QMessageBox::critical(nullptr, QStringLiteral("Keldo"), text);
    return status;
}

// Without a window the host needs no display: Qt starts on its offscreen platform.
void offscreenWithoutWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--no-window") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The toolkit aborts (with a core dump) when its window system cannot start: no display at all,
// or one that cannot be reached. Both end here in one line and status 1, before anything opens.
bool displayMissing()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void noDisplay(const QString& detail)
{
    std::fprintf(stderr, "keldo-host: no display (%s); --no-window runs without one\n",
                 qPrintable(detail));
    std::fflush(stderr);
}

// The toolkit's messages while it starts: held back, so that a start that fails says so in one
// line; given on once it started.
QList<std::pair<QtMsgType, QString>> g_startMessages;
QtMessageHandler g_previousHandler = nullptr;

void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtFatalMsg) {
        g_startMessages.append({type, text});
        return;
    }
    // The first complaint names the cause ("could not connect to display :1").
    const QString cause = g_startMessages.isEmpty() ? text : g_startMessages.front().second;
    noDisplay(cause.section(QLatin1Char('\n'), 0, 0));
    std::_Exit(1);
}

void startupEnded()
{
    qInstallMessageHandler(g_previousHandler);
    for (const auto& [type, text] : std::exchange(g_startMessages, {}))
        qt_message_output(type, QMessageLogContext(), text);
}

bool asksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"})
            if (qstrcmp(argv[i], option) == 0)
                return true;
    return false;
}

struct HostOptions
{
    QCommandLineOption db{QStringLiteral("db"), QStringLiteral("Database file."),
                          QStringLiteral("FILE")};
    QCommandLineOption company{QStringLiteral("company"),
                               QStringLiteral("Current company (default 1)."), QStringLiteral("N"),
                               QStringLiteral("1")};
    QCommandLineOption language{QStringLiteral("language"),
                                QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                QStringLiteral("N"), QStringLiteral("1")};
    QCommandLineOption moduleFile{QStringLiteral("module"),
                                  QStringLiteral("Module library to load."),
                                  QStringLiteral("PATH")};
    QCommandLineOption noWindow{
        QStringLiteral("no-window"),
        QStringLiteral("Load the module, hand it the connection and exit without a window.")};
    QCommandLineOption dsn{QStringLiteral("dsn"),
                           QStringLiteral("ODBC data source (user and password from "
                                          "KELDO_USER_NAME and KELDO_PASSWORD)."),
                           QStringLiteral("NAME")};
    QCommandLineOption connect{QStringLiteral("connect"), QStringLiteral("ODBC connection string."),
                               QStringLiteral("STRING")};
    QCommandLineOption dialect{
        QStringLiteral("dialect"),
        QStringLiteral("sqlite: the ODBC data source is a SQLite database (statements through "
                       "the Oracle dialect bridge)."),
        QStringLiteral("oracle|sqlite"), QStringLiteral("oracle")};
    QCommandLineOption busyTimeout{
        QStringLiteral("busy-timeout"),
        QStringLiteral("How long a write to the database file waits for another program's write "
                       "(default 5000)."),
        QStringLiteral("MS")};

    void describe(QCommandLineParser& parser) const
    {
        parser.setApplicationDescription(
            QStringLiteral("Desktop host of the Keldo report module."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions(
            {db, dsn, connect, dialect, busyTimeout, company, language, moduleFile, noWindow});
        parser.addPositionalArgument(QStringLiteral("file"),
                                     QStringLiteral("Database file (the same as --db FILE)."),
                                     QStringLiteral("[FILE]"));
    }
};

void setNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("keldo-host"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELDO_VERSION));
}

} // namespace

int main(int argc, char** argv)
{
    const HostOptions options;
    // Help and version are answered before the GUI application exists: they need no display.
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        setNames();
        QCommandLineParser parser;
        options.describe(parser);
        parser.process(app); // prints and exits, unless the option was another one's value
    }
    offscreenWithoutWindow(argc, argv);
    if (displayMissing()) {
        noDisplay(QStringLiteral("DISPLAY is not set"));
        return 1;
    }
    g_previousHandler = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    startupEnded();
    setNames();
    QCommandLineParser parser;
    options.describe(parser);
    parser.process(app);
    const bool quiet = parser.isSet(options.noWindow);

    keldo::cli::ConnectionOptions connection;
    connection.file = parser.value(options.db);
    connection.dsn = parser.value(options.dsn);
    connection.connect = parser.value(options.connect);
    if (parser.isSet(options.busyTimeout))
        connection.busyTimeout = parser.value(options.busyTimeout);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1 || (files.size() == 1 && !connection.file.isEmpty()))
        return fail(QStringLiteral("Give one database file: FILE or --db FILE."), quiet);
    if (files.size() == 1)
        connection.file = files.front();
    try {
        connection.sqliteDialect =
            keldo::cli::ConnectionOptions::parseDialect(parser.value(options.dialect));
        if (!connection.given())
            return fail(QStringLiteral("Give the database file with --db FILE. An ODBC data "
                                       "source: --dsn NAME or --connect STRING."),
                        quiet);
        connection.validate();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()), quiet, 2);
    }
    bool okCompany = false, okLanguage = false;
    const double company = parser.value(options.company).toDouble(&okCompany);
    const int language = parser.value(options.language).toInt(&okLanguage);
    if (!okCompany || !okLanguage)
        return fail(QStringLiteral("--company and --language take numbers."), quiet);

    const QString dbFile = connection.shownName();
    std::unique_ptr<keldo::host::HostSession> session;
    try {
        session =
            connection.file.isEmpty()
                ? std::make_unique<keldo::host::HostSession>(connection.driverName(),
                                                             connection.params())
                : std::make_unique<keldo::host::HostSession>(dbFile, connection.busyTimeoutMs());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()), quiet);
    }

    // The module is loaded before the session rows are written: rows that may carry the
    // connection's secrets are never left behind for a module that did not come.
    std::unique_ptr<keldo::host::ModuleLoader> module;
    try {
        module = std::make_unique<keldo::host::ModuleLoader>(
            parser.isSet(options.moduleFile) ? parser.value(options.moduleFile)
                                             : keldo::host::ModuleLoader::defaultPath());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()), quiet);
    }
    try {
        session->setCompany(company);
        session->writeSessionRows(language, company);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()), quiet);
    }
    int result = 0;
    {
        // Without a window a modal error window would wait for ever: its text goes to stderr.
        std::unique_ptr<keldo::host::ModalWatch> watch;
        if (quiet)
            watch = std::make_unique<keldo::host::ModalWatch>(stderr);
        module->dbSync()(0, session->handle(), 0);
        if (watch && watch->failed())
            result = 1;
    }
    try {
        session->deleteSessionRows();
    } catch (const std::exception& e) {
        result = fail(QString::fromUtf8(e.what()), quiet);
    }

    if (!quiet) {
        keldo::host::HostWindow window(*module, *session, dbFile, language, company);
        window.show();
        // The host ends when its last window goes, whichever that is.
        QApplication::setQuitOnLastWindowClosed(false);
        keldo::host::LastWindowWatch lastWindow;
        QObject::connect(&lastWindow, &keldo::host::LastWindowWatch::lastWindowGone, &app,
                         &QCoreApplication::quit, Qt::QueuedConnection);
        result = app.exec();
    }
    {
        std::unique_ptr<keldo::host::ModalWatch> watch;
        if (quiet)
            watch = std::make_unique<keldo::host::ModalWatch>(stderr);
        module->libExit();
        if (watch && watch->failed())
            result = 1;
    }
    module.reset(); // unload before the connection and the application go
    return result;
}
