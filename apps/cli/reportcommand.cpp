/*
 * Parses the keldo-report command line into Options and runs one advance report with them.
 * parseArguments walks the arguments once. Switches set filter members through a table; value
 * options go to ConnectionOptions first, then to the report's own parsers. After the loop it
 * checks the connection, the output's suffix, the files the run would replace and the combinations
 * of options, and throws each failure as std::invalid_argument. run checks the period and opens
 * the database under the shared connection name. For PDF and PNG it sets the session company and
 * print date, then calls report::writeOutput and maps exceptions to exit statuses.
 */
#include "cli/reportcommand.h"

#include "data/connectionname.h"
#include "db/tdatabase.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "files/besidetarget.h"
#include "format/formatting.h"
#include "report/advancereport.h"
#include "report/advancereportlayouts.h"
#include "report/runoutput.h"
#include "reporting/reportfiles.h"
#include "exporting/csvwriter.h"
#include "embedded/embeddeddatabase.h"
#include "exporting/planilharelatorio.h"
#include "report/reportworkbook.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace keldo::cli::reportcommand {

using report::AdvanceFilter;

namespace {

// Every usage failure in parsing goes through here, so run's caller can tell them apart by type.
[[noreturn]] void usageError(const QString& reason)
{
    throw std::invalid_argument(reason.toStdString());
}

void print(std::FILE* out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), out);
}

// At most 15 digits, so the double holds the code exactly; signs, spaces and decimals are refused.
double parseCode(const QString& option, const QString& value)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,15}$"));
    if (!digits.match(value).hasMatch())
        usageError(QStringLiteral("%1 takes a code of digits, not '%2'").arg(option, value));
    return value.toDouble();
}

report::TDateTime parseDate(const QString& option, const QString& value)
{
    // The pattern demands exactly two, two and four digits; the date must also exist, so
    // 31/02/2024 and 1/2/2024 are both refused.
    static const QRegularExpression shape(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    const QDate date = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
    if (!shape.match(value).hasMatch() || !date.isValid())
        usageError(QStringLiteral("%1 takes a date DD/MM/YYYY, not '%2'").arg(option, value));
    return format::EncodeDate(date.year(), date.month(), date.day());
}

double parseDateTime(const QString& option, const QString& value)
{
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{2}/\\d{2}/\\d{4}) (\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = shape.match(value);
    // When nothing matches, the captures are empty and toInt gives 0; hasMatch decides the
    // outcome.
    const int hour = m.captured(2).toInt(), minute = m.captured(3).toInt();
    if (!m.hasMatch() || hour > 23 || minute > 59)
        usageError(QStringLiteral("%1 takes DD/MM/YYYY HH:MM, not '%2'").arg(option, value));
    // The date part is checked by parseDate with the same option name, so "31/02/2024 10:00"
    // reports --emissao; "05/03/2024 14:30" gives that date plus 14:30.
    return parseDate(option, m.captured(1)) + format::EncodeTime(hour, minute, 0);
}

void parsePurchaseOrder(const QString& value, AdvanceFilter& filter)
{
    // Year of 1 to 9 digits, number of 1 to 15 digits, separated by a single slash: "2024/123"
    // sets both members.
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,9})/(\\d{1,15})$"));
    const QRegularExpressionMatch m = shape.match(value);
    if (!m.hasMatch())
        usageError(QStringLiteral("--ordem-compra takes ANO/NUMERO, not '%1'").arg(value));
    filter.anoOrdemCompra = m.captured(1).toDouble();
    filter.numeroOrdemCompra = m.captured(2).toDouble();
}

// Matching is case-sensitive; the layout's own query is chosen only by leaving --query out.
QueryChoice parseQuery(const QString& value)
{
    if (value == QLatin1String("relatorio"))
        return QueryChoice::Relatorio;
    if (value == QLatin1String("subrelatorio"))
        return QueryChoice::SubRelatorio;
    if (value == QLatin1String("sintetico"))
        return QueryChoice::Sintetico;
    usageError(
        QStringLiteral("--query takes relatorio, subrelatorio or sintetico, not '%1'").arg(value));
}

// Each switch writes a fixed value, so the last of a pair wins: "--pendentes --sem-pendentes"
// leaves pendentes false. --rede, --detalhado and --aging have no "off" switch.
bool applySwitch(const QString& arg, AdvanceFilter& f)
{
    struct Switch
    {
        const char* name;
        bool AdvanceFilter::*member;
        bool value;
    };
    static const Switch switches[] = {
        {"--pendentes", &AdvanceFilter::pendentes, true},
        {"--sem-pendentes", &AdvanceFilter::pendentes, false},
        {"--compensados", &AdvanceFilter::compensados, true},
        {"--sem-compensados", &AdvanceFilter::compensados, false},
        {"--analitico", &AdvanceFilter::analitico, true},
        {"--sintetico", &AdvanceFilter::analitico, false},
        {"--numerica", &AdvanceFilter::ordemNumerica, true},
        {"--alfabetica", &AdvanceFilter::ordemNumerica, false},
        {"--rede", &AdvanceFilter::filtraRede, true},
        {"--detalhado", &AdvanceFilter::detalhado, true},
        {"--aging", &AdvanceFilter::aging, true},
    };
    for (const Switch& s : switches) {
        if (arg == QLatin1String(s.name)) {
            f.*s.member = s.value;
            return true;
        }
    }
    return false;
}

void applyValue(const QString& arg, const QString& value, Options& o)
{
    AdvanceFilter& f = o.filter;
    // Connection options are tried first; database follows the file after each one, so it stays
    // empty unless --db was given.
    if (o.connection.take(arg, [&value] { return value; }))
        o.database = o.connection.file;
    else if (arg == QLatin1String("--output"))
        o.output = value;
    else if (arg == QLatin1String("--empresa"))
        f.codigoEmpresa = parseCode(arg, value);
    else if (arg == QLatin1String("--fornecedor"))
        f.codigoFornecedor = parseCode(arg, value);
    else if (arg == QLatin1String("--empenho"))
        f.empenho = parseCode(arg, value);
    else if (arg == QLatin1String("--ordem-venda"))
        f.ordemVenda = parseCode(arg, value);
    else if (arg == QLatin1String("--ordem-compra"))
        parsePurchaseOrder(value, f);
    else if (arg == QLatin1String("--data-inicial"))
        f.dataInicial = parseDate(arg, value);
    else if (arg == QLatin1String("--data-final"))
        f.dataFinal = parseDate(arg, value);
    else if (arg == QLatin1String("--data-base"))
        f.baseDate = parseDate(arg, value);
    else if (arg == QLatin1String("--query"))
        o.query = parseQuery(value);
    else if (arg == QLatin1String("--emissao"))
        o.printDateTime = parseDateTime(arg, value);
    else if (arg == QLatin1String("--empresa-atual"))
        o.currentCompany = parseCode(arg, value);
    else if (arg == QLatin1String("--usuario"))
        o.user = value;

    else
        usageError(QStringLiteral("unknown option %1").arg(arg));
}

// The rows a CSV or XLSX of rows holds: the layout's main query unless --query chooses another.
std::optional<report::ReportRows> chosenRows(QueryChoice choice)
{
    // Layout maps to none, which leaves the choice of rows to the layout's main query.
    switch (choice) {
    case QueryChoice::Layout:
        return std::nullopt;
    case QueryChoice::Relatorio:
        return report::ReportRows::Relatorio;
    case QueryChoice::SubRelatorio:
        return report::ReportRows::SubRelatorio;
    case QueryChoice::Sintetico:
        return report::ReportRows::Sintetico;
    }
    return std::nullopt;
}

// Needs the open connection registered under kConnectionName; it runs a package call that sets the
// session's company.
void setCurrentCompany(double company)
{
    db::TQuery q;
    q.SetDatabaseName(data::kConnectionName);
    q.SQL().SetText(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;"));
    q.ParamByName(QStringLiteral("empresa")).AsFloat(company);
    q.ExecSQL();
}

// Ends the progress line, whatever way the run ends.
struct ProgressLine
{
    std::FILE* out;
    reporting::PageProgress progress;
    // With a null stream there is no message and progress stays empty, so writeOutput gets no page
    // callback.
    explicit ProgressLine(std::FILE* o) : out(o)
    {
        if (!out)
            return;
        // The carriage return leaves the cursor at the line's start, so the next message
        // overwrites this one.
        print(out, QStringLiteral("keldo-report: reading the advances...\r"));
        progress = [o](int page) {
            // ESC[2K erases the whole line before the page number is drawn over it.
            print(o, QStringLiteral("\33[2Kkeldo-report: page %1\r").arg(page));
        };
    }
    ~ProgressLine()
    {
        // Runs on a normal return and during unwinding, so the terminal line is cleared before
        // run's handlers print an error.
        if (out)
            print(out, QStringLiteral("\33[2K"));
    }
};

// The same file by any name: a symbolic or hard link, a path through another folder.
bool sameFile(const QString& a, const QString& b)
{
    // If either path cannot be stat'ed, such as an output that does not exist yet, the files count
    // as different.
    struct stat sa = {}, sb = {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The files a run would replace: the output, or each page of the PNG output there is now (a
// later run's pages replace every earlier page of that name).
void refuseOutputs(const Options& o)
{
    // For PNG, each existing page file of that name is checked, because a run replaces all of
    // them.
    const bool pages = o.format == OutputFormat::Png;
    for (const QString& name :
         pages ? reporting::existingPngPages(o.output) : QStringList{o.output}) {
        // Only a --db file can be overwritten this way; ODBC sources have no local file to
        // compare.
        if (!o.database.isEmpty() && sameFile(o.database, name))
            usageError(pages ? QStringLiteral("--output %1: page %2 is the database file; choose "
                                              "another name")
                                   .arg(o.output, name)
                             : QStringLiteral("--output %1 is the database file; choose another "
                                              "name")
                                   .arg(o.output));
        try {
            // A special target is turned into a usage error carrying that check's own message.
            files::refuseSpecialTarget(QFile::encodeName(name).toStdString());
        } catch (const files::WriteError& e) {
            usageError(QStringLiteral("--output: %1").arg(QString::fromLocal8Bit(e.what())));
        }
    }
}

} // namespace

QString usage()
{
    return QStringLiteral(
        "Usage: keldo-report --db FILE|--dsn NAME|--connect STRING --output FILE [options]\n"
        "  --db FILE              an embedded database file\n"
        "  --dsn NAME             an ODBC data source (user and password from KELDO_USER_NAME\n"
        "                         and KELDO_PASSWORD)\n"
        "  --connect STRING       an ODBC connection string\n"
        "  --dialect sqlite       the ODBC data source is a SQLite database (statements through\n"
        "                         the Oracle dialect bridge)\n"
        "  --busy-timeout MS      how long a write to the --db file waits for another program's\n"
        "                         write (default 5000)\n"
        "  --mmap-size MB         how much of the --db file is mapped into memory (default\n"
        "                         1024; 0 reads it without mapping: less resident memory,\n"
        "                         more processor time)\n"
        "  --output FILE.pdf      the chosen layout as the preview shows it\n"
        "  --output FILE.png      one image per page: FILE-001.png, FILE-002.png, ...\n"
        "  --output FILE.csv      the rows of the layout's main query (see --query)\n"
        "  --output FILE.xlsx     the same rows in a workbook, sheet \"Relatório\"\n"
        "  --relatorio            with an .xlsx output: the report itself, sheets \"Relatório\"\n"
        "                         (lines per supplier with subtotals), \"Documentos\" and\n"
        "                         \"Aging\"\n"
        "  --empresa N            company (0: every allowed company; default 0)\n"
        "  --fornecedor N         supplier (0: all; default 0)\n"
        "  --empenho N            accounting commitment account (0: all; default 0)\n"
        "  --ordem-venda N        sales order (0: all; default 0)\n"
        "  --ordem-compra ANO/NUMERO  purchase order (default none)\n"
        "  --data-inicial DD/MM/YYYY  --data-final DD/MM/YYYY  --data-base DD/MM/YYYY\n"
        "                         period of payment and base date (default today)\n"
        "  --pendentes | --sem-pendentes      pending advances (default on)\n"
        "  --compensados | --sem-compensados  compensated advances (default off)\n"
        "  --analitico | --sintetico          layout (default synthetic)\n"
        "  --alfabetica | --numerica          order of suppliers (default numeric)\n"
        "  --rede                 supplier-network filter (default off)\n"
        "  --detalhado            with --analitico: every document of each advance on a line of\n"
        "                         its own (\"Analítico com documentos\"; PDF and PNG)\n"
        "  --aging                with --sintetico: the aging of the pending advances as the\n"
        "                         last page (PDF and PNG)\n"
        "  --query relatorio|subrelatorio|sintetico\n"
        "                         query whose rows go to the CSV or XLSX (default: the layout's\n"
        "                         main one)\n"
        "  --emissao 'DD/MM/YYYY HH:MM'  print date-time in the page footer (default now)\n"
        "  --empresa-atual N      the session's current company, whose logo heads the report\n"
        "                         (default 1)\n"
        "  --usuario NAME         database user named in the page footer (default: the\n"
        "                         operating-system user)\n"
        "  --raw-csv              CSV text cells exactly as stored (by default a text starting\n"
        "                         with = + - @ gets a leading ' so spreadsheets show it as "
        "text)\n"
        "  --help                 this text\n"
        "  --version              the program's version\n");
}

Options parseArguments(const QStringList& args, report::TDateTime today)
{
    Options o;
    // The filter starts from the defaults for today; --data-base and the switches then override
    // it.
    o.filter = report::defaultFilter(today);
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Switches and the two flags take no value; every other "--" argument consumes the next
        // one.
        if (applySwitch(arg, o.filter))
            continue;
        if (arg == QLatin1String("--raw-csv")) {
            o.rawCsv = true;
            continue;
        }
        if (arg == QLatin1String("--relatorio")) {
            o.reportWorkbook = true;
            continue;
        }
        if (!arg.startsWith(QLatin1String("--")))
            usageError(QStringLiteral("unexpected argument '%1'").arg(arg));
        // A value option as the last argument, such as a trailing "--output", has no value.
        if (i + 1 >= args.size())
            usageError(QStringLiteral("%1 needs a value").arg(arg));
        // The next argument is taken as the value even if it starts with "--", so "--usuario --x"
        // names user "--x".
        applyValue(arg, args[++i], o);
    }
    // The connection is checked only after the whole loop, so its options may appear in any order.
    o.connection.validate();
    if (o.output.isEmpty())
        usageError(QStringLiteral("--output FILE is required"));
    // The suffix is matched without regard to case: "OUT.PDF" is a PDF, and "out" with no suffix
    // is refused.
    const QString suffix = QFileInfo(o.output).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        o.format = OutputFormat::Csv;
    else if (suffix == QLatin1String("pdf"))
        o.format = OutputFormat::Pdf;
    else if (suffix == QLatin1String("png"))
        o.format = OutputFormat::Png;
    else if (suffix == QLatin1String("xlsx"))
        o.format = OutputFormat::Xlsx;
    else
        usageError(
            QStringLiteral("--output: unsupported format of '%1' (use .csv, .xlsx, .pdf or .png)")
                .arg(o.output));
    // This comes after the format is known, because the PNG check looks for page files rather than
    // the name itself.
    refuseOutputs(o);
    const bool rows = o.format == OutputFormat::Csv || o.format == OutputFormat::Xlsx;
    // The combination checks run after the whole loop, so they hold whatever order the options
    // came in.
    if (!rows && o.query != QueryChoice::Layout)
        usageError(QStringLiteral(
            "--query chooses the rows of a CSV or XLSX; a PDF or PNG shows the layout"));
    if (o.filter.detalhado && !o.filter.analitico)
        usageError(
            QStringLiteral("--detalhado lists the analytic layout's documents: add --analitico"));
    if (o.filter.aging && o.filter.analitico)
        usageError(QStringLiteral("--aging is the synthetic layout's last page: add --sintetico"));
    // --relatorio needs an .xlsx output and the layout's own rows.
    if (o.reportWorkbook && (o.format != OutputFormat::Xlsx || o.query != QueryChoice::Layout))
        usageError(QStringLiteral("--relatorio writes the report as a workbook: an .xlsx output, "
                                  "without --query"));
    // These options shape only PDF and PNG layouts, so a CSV or XLSX output refuses them.
    if (rows && (o.filter.detalhado || o.filter.aging))
        usageError(QStringLiteral("--detalhado and --aging shape a PDF or PNG layout"));
    return o;
}

int run(const Options& options, std::FILE* err, bool progress)
{
    try {
        // A filter the report refuses is refused before anything connects.
        report::AdvanceReport::checkPeriod(options.filter);
        db::TDatabase database;
        database.SetDatabaseName(data::kConnectionName);
        QStringList params;
        // The user name is given to the driver only for an embedded file; ODBC takes it from the
        // environment.
        if (!options.user.isEmpty() && !options.database.isEmpty())
            params << QStringLiteral("USER NAME=") + options.user;
        // A file without the suite's tables is refused before anything is written to it.
        if (!options.database.isEmpty())
            params << embedded::suiteTablesParam();
        // Its own parameters come first, then these extras.
        options.connection.configure(database, params);
        // A failure to open is caught below and exits with DatabaseFailure.
        database.Open();
        report::AdvanceReport run(data::kConnectionName);
        report::OutputOptions output{.rows = chosenRows(options.query),
                                     .reportWorkbook = options.reportWorkbook,
                                     .rawCsv = options.rawCsv};
        const bool layout =
            options.format == OutputFormat::Pdf || options.format == OutputFormat::Png;
        if (layout) {
            // The report window's run, with the PDF or PNG files in place of the preview.
            setCurrentCompany(options.currentCompany);
            run.layouts().setPrintDateTime(options.printDateTime);
        }
        // The progress line exists only for a layout run with progress asked for; otherwise it
        // stays silent.
        const ProgressLine line(layout && progress ? err : nullptr);
        // Copies the callback; the ProgressLine keeps its own copy until it ends its line.
        output.progress = line.progress;
        report::writeOutput(run, options.filter, options.output, output);
        return Success;
    } catch (const report::PeriodRefused& refused) {
        print(err, refused.message() + u'\n');
        return UsageFailure;
    } catch (const std::exception& e) {
        print(err, QString::fromUtf8(e.what()) + u'\n');
        return DatabaseFailure;
    }
}

} // namespace keldo::cli::reportcommand
