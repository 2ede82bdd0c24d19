// keldo-host: plays the suite's desktop application for the module. It opens the database,
// makes a company current, writes its session rows, loads the module, hands it the connection
// with DBSync, offers the module's report in its menu, and calls LibExit before unloading.

#include "connectionoptions.h"
#include "hostsession.h"
#include "hostwindow.h"
#include "modalwatch.h"
#include "moduleloader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include <memory>

namespace {

int fail(const QString& text, bool quiet)
{
    if (quiet)
        fprintf(stderr, "keldo-host: %s\n", qPrintable(text));
    else
        QMessageBox::critical(nullptr, QStringLiteral("Keldo"), text);
    return 1;
}

// Without a window the host needs no display: Qt starts on its offscreen platform.
void offscreenWithoutWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--no-window") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char** argv)
{
    offscreenWithoutWindow(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("keldo-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Desktop host of the Keldo report module."));
    parser.addHelpOption();
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Database file."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption companyOption(QStringLiteral("company"),
                                           QStringLiteral("Current company (default 1)."),
                                           QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                            QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption moduleOption(QStringLiteral("module"),
                                          QStringLiteral("Module library to load."),
                                          QStringLiteral("PATH"));
    const QCommandLineOption noWindowOption(
        QStringLiteral("no-window"),
        QStringLiteral("Load the module, hand it the connection and exit without a window."));
    const QCommandLineOption dsnOption(
        QStringLiteral("dsn"),
        QStringLiteral("ODBC data source (user and password from KELDO_USER_NAME and "
                       "KELDO_PASSWORD)."),
        QStringLiteral("NAME"));
    const QCommandLineOption connectOption(QStringLiteral("connect"),
                                           QStringLiteral("ODBC connection string."),
                                           QStringLiteral("STRING"));
    const QCommandLineOption dialectOption(
        QStringLiteral("dialect"),
        QStringLiteral("sqlite: the ODBC data source is a SQLite database (statements through "
                       "the Oracle dialect bridge)."),
        QStringLiteral("oracle|sqlite"), QStringLiteral("oracle"));
    const QCommandLineOption busyTimeoutOption(
        QStringLiteral("busy-timeout"),
        QStringLiteral("How long a write to the database file waits for another program's write "
                       "(default 5000)."),
        QStringLiteral("MS"));
    parser.addOptions({dbOption, dsnOption, connectOption, dialectOption, busyTimeoutOption,
                       companyOption, languageOption, moduleOption, noWindowOption});
    parser.process(app);
    const bool quiet = parser.isSet(noWindowOption);

    keldo::cli::ConnectionOptions connection;
    connection.file = parser.value(dbOption);
    connection.dsn = parser.value(dsnOption);
    connection.connect = parser.value(connectOption);
    connection.busyTimeout = parser.value(busyTimeoutOption);
    try {
        connection.sqliteDialect =
            keldo::cli::ConnectionOptions::parseDialect(parser.value(dialectOption));
        if (!connection.given())
            return fail(QStringLiteral("Give the database file with --db FILE. An ODBC data "
                                       "source: --dsn NAME or --connect STRING."),
                        quiet);
        connection.validate();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()), quiet);
    }
    bool okCompany = false, okLanguage = false;
    const double company = parser.value(companyOption).toDouble(&okCompany);
    const int language = parser.value(languageOption).toInt(&okLanguage);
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
            parser.isSet(moduleOption) ? parser.value(moduleOption)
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
