/*
 * Parses the keldo-sql command line into Options, then either prints the statement's SQLite
 * translation or opens the connection, binds each --param and writes the result: CSV rows when the
 * statement yields rows, a ROWS_AFFECTED line otherwise. assignParam picks integer, float, date or
 * text from the shape of each value. For numbers, requireExact compares the significant digits of
 * the given text with those of the double that holds it, and refuses any value a double would
 * change. Usage errors travel as std::invalid_argument and all other exceptions count as database
 * failures; run turns both into exit statuses only after the output has been flushed and checked.
 */
#include "cli/sqlcommand.h"

#include "exporting/csvwriter.h"

#include "db/errors.h"
#include "db/sqliteaccess.h"
#include "db/tdatabase.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "format/tdatetime.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace keldo::cli::sqlcommand {

using namespace keldo::db;
using exporting::CsvCells;
using exporting::writeChecked;
using exporting::writeCsv;

namespace {

// Connection name shared by the TDatabase and the TQuery in run; the query finds its connection
// through this name, so both must use the same text.
const QString kDatabaseName = QStringLiteral("KELDO_SQL");

// Every usage error goes through std::invalid_argument, which run catches apart from other
// exceptions so that it returns UsageFailure rather than DatabaseFailure.
[[noreturn]] void usageError(const QString& reason)
{
    throw std::invalid_argument(reason.toStdString());
}

void print(std::FILE* out, const QString& text)
{
    writeChecked(out, text.toUtf8());
}

// A write that fails only at the final flush (a full disk, a closed pipe) still ends in an
// exception here instead of a success status.
void finish(std::FILE* out)
{
    if (std::fflush(out) != 0 || std::ferror(out))
        writeChecked(out, {}); // throws with the stream's reason
}

// The significant digits of a number written in decimal (no leading or trailing zeros) and the
// power of ten of the last one: "-120.50" and "-1.205e2" both give -, "1205", -1; zero gives "".
struct Significant
{
    bool negative = false;
    std::string digits;
    long long exponent = 0;
    bool operator==(const Significant&) const = default;
};

Significant significant(const std::string& text)
{
    Significant s;
    std::size_t i = 0;
    // A leading sign is consumed; '+' leaves negative false.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        s.negative = text[i++] == '-';
    bool point = false;
    // Digits are gathered up to an exponent marker, and each digit after the point lowers the
    // exponent by one: "-120.50" gives "12050" with exponent -2 before trimming.
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        s.digits += text[i];
        s.exponent -= point ? 1 : 0;
    }
    // The exponent's own sign and digits are read by strtoll: "-1.205e2" gives "1205" with -3 + 2
    // = -1.
    if (i < text.size())
        s.exponent += std::strtoll(text.c_str() + i + 1, nullptr, 10);
    const std::size_t first = s.digits.find_first_not_of('0');
    // All zeros, or no digits at all, give the default value, so zero matches zero whatever its
    // sign or form: "-0" and "0.0" compare equal.
    if (first == std::string::npos)
        return {};
    // Leading zeros change nothing, and trailing zeros move into the exponent: "1200" and "1.2e3"
    // both give "12" with exponent 2.
    s.digits.erase(0, first);
    while (s.digits.back() == '0') {
        s.digits.pop_back();
        ++s.exponent;
    }
    return s;
}

// A number is held as a double: one whose digits a double does not keep (a code of 17 digits)
// would come back as another number, so it is refused, naming the text form that keeps it.
void requireExact(const TParam& param, const QString& value, double number)
{
    char shortest[64];
    // std::to_chars without a format writes the shortest text that reads back as the same double,
    // so it shows exactly the digits the double keeps; if it failed, the held text would be empty.
    const auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, number);
    const std::string held(shortest, ec == std::errc() ? end : shortest);
    // Comparing significant digits instead of text lets "1.50", "+1.5" and "15e-1" all pass for
    // 1.5, while 12345678901234567 fails because the double's shortest form is 12345678901234568.
    if (significant(value.toStdString()) == significant(held))
        return;
    usageError(QStringLiteral("--param %1=%2: a number keeps 15 to 17 significant digits and "
                              "this one would be %3; to bind the digits as text give "
                              "--param %1=t:%2")
                   .arg(param.Name(), value, QString::fromStdString(held)));
}

// Numbers as numbers, d:DD/MM/YYYY as a date, t:TEXT as the text after the prefix, anything
// else as text.
void assignParam(TParam& param, const QString& value)
{
    // At most 18 digits, so value.toLongLong cannot overflow qint64; longer digit strings fall
    // through to the decimal pattern and are bound as floats.
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d{1,18}$"));
    // Accepts forms such as "5.", ".5" and "2e-3"; a comma or any trailing letter makes the value
    // text.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // The t: prefix is checked first, so t:00123 keeps its leading zeros as text.
    if (value.startsWith(QLatin1String("t:"))) {
        param.AsString(value.mid(2));
    } else if (value.startsWith(QLatin1String("d:"))) {
        const QDate date = QDate::fromString(value.mid(2), QStringLiteral("dd/MM/yyyy"));
        // A day that does not exist in its month makes the QDate invalid and is a usage error.
        if (!date.isValid())
            usageError(QStringLiteral("not a date (d:DD/MM/YYYY): %1").arg(value));
        param.AsDateTime(keldo::format::EncodeDate(date.year(), date.month(), date.day()));
    } else if (integer.match(value).hasMatch()) {
        const qint64 number = value.toLongLong();
        // The integer is checked as a double too, so an 18-digit code beyond what a double holds
        // exactly is refused rather than bound changed.
        requireExact(param, value, double(number));
        param.AsInteger(number);
    } else if (decimal.match(value).hasMatch()) {
        const std::string text = value.toStdString();
        double number = 0;
        // std::from_chars does not accept a leading '+', so it is skipped here; the pattern has
        // already vetted the rest.
        const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
        const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), number);
        // The database's rule for a number out of range, naming the value; a value too small
        // to hold is zero, as the database rounds it.
        if (ec == std::errc::result_out_of_range && std::fabs(std::strtod(begin, nullptr)) > 1)
            throw EDatabaseError(QStringLiteral("ORA-01426: numeric overflow: --param %1=%2")
                                     .arg(param.Name(), value));
        // Only a value that parsed is checked; an underflow skips the check and is bound as 0.0 on
        // the next line.
        if (ec == std::errc())
            requireExact(param, value, number);
        param.AsFloat(ec == std::errc() ? number : 0.0);
    } else {
        // Anything else, such as "12abc", "1,5" or an empty value, is bound as text.
        param.AsString(value);
    }
}

int translateOnly(const Options& options, std::FILE* out)
{
    // Prints each statement that sqlite::statements yields for the text, each ended by ';' and a
    // newline, without opening any database.
    for (const std::string& statement : sqlite::statements(options.statement))
        print(out, QString::fromStdString(statement) + QLatin1String(";\n"));
    return Success;
}

void bindParams(TQuery& query, const Options& options)
{
    for (const auto& [name, value] : options.params) {
        TParam* param = query.FindParam(name);
        // Each given name must be a parameter of the statement; an unknown one is a usage error.
        if (!param)
            usageError(QStringLiteral("the statement has no parameter %1").arg(name));
        assignParam(*param, value);
    }
    // Any parameter still unbound after all pairs is a usage error, so the statement never runs
    // with an open placeholder.
    for (int i = 0; i < query.ParamCount(); ++i)
        if (!query.Params(i).Bound())
            usageError(QStringLiteral("no value for parameter %1 (use --param %1=VALUE)")
                           .arg(query.Params(i).Name()));
}

} // namespace

QString extensionPath()
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral("keldo_functions.so");
    // The build tree's lib/ beside bin/, else the package's private library folder
    // (KELDO_PRIVATE_LIBDIR, relative to the installed programs' folder).
    const QString inBuildTree = exeDir.filePath(QStringLiteral("../lib/") + name);
    // The build-tree file wins when it exists and is returned canonical; otherwise the installed
    // path is returned cleaned, without checking that it exists.
    if (QFileInfo::exists(inBuildTree))
        return QFileInfo(inBuildTree).canonicalFilePath();
    return QDir::cleanPath(exeDir.filePath(QStringLiteral(KELDO_PRIVATE_LIBDIR "/") + name));
}

QString usage()
{
    const QString options = QStringLiteral(
        "Usage: keldo-sql --db FILE|--dsn NAME|--connect STRING [options] STATEMENT\n"
        "  --db FILE           an embedded database file\n"
        "  --dsn NAME          an ODBC data source (user and password from KELDO_USER_NAME and\n"
        "                      KELDO_PASSWORD)\n"
        "  --connect STRING    an ODBC connection string\n"
        "  --dialect sqlite    the ODBC data source is a SQLite database: statements go through\n"
        "                      the Oracle dialect bridge (default: sent unchanged)\n"
        "  --busy-timeout MS   how long a write to the --db file waits for another program's\n"
        "                      write, then fails with ORA-00054 (default 5000; 0: no wait)\n"
        "  --mmap-size MB      how much of the --db file is mapped into memory (default 1024;\n"
        "                      0 reads it without mapping)\n"
        "  --param NAME=VALUE  value of :NAME; numbers as numbers, d:DD/MM/YYYY as a date,\n"
        "                      t:TEXT as the text after t: (t:00123, t:12345678901234567),\n"
        "                      anything else as text. A number is held as a double (15 to 17\n"
        "                      significant digits): one whose digits a double would change is\n"
        "                      refused; give it as t:DIGITS to bind the digits as text\n"
        "  --help              print this text\n"
        "  --translate         print the SQLite text instead of running the statement\n"
        "  --raw-csv           text cells exactly as stored (by default a text starting with\n"
        "                      = + - @ gets a leading ' so that spreadsheets show it as text)\n"
        "  --help              this text\n"
        "  --version           the program's version\n"
        "In the sqlite3 shell the text --translate prints runs after the suite's functions:\n");
    // The .load line carries the path found at run time, so the help text names the library that
    // belongs to this build or install.
    return options + QStringLiteral("  .load ") + extensionPath() + u'\n';
}

Options parseArguments(const QStringList& args)
{
    Options options;
    bool haveStatement = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Consumes the following argument as the current option's value; a usage error if none is
        // left.
        const auto next = [&]() -> QString {
            if (i + 1 >= args.size())
                usageError(QStringLiteral("%1 needs a value").arg(arg));
            return args[++i];
        };
        // Connection options are offered each argument first; once one is taken, the loop moves
        // on.
        if (options.connection.take(arg, next)) {
            continue;
        } else if (arg == QLatin1String("--param")) {
            const QString pair = next();
            const qsizetype eq = pair.indexOf(u'=');
            // eq <= 0 refuses a pair without '=' and one with an empty name ("=5"); an empty value
            // ("N=") is allowed.
            if (eq <= 0)
                usageError(QStringLiteral("--param takes NAME=VALUE, not %1").arg(pair));
            options.params.emplace_back(pair.left(eq), pair.mid(eq + 1));
        } else if (arg == QLatin1String("--translate")) {
            options.translate = true;
        } else if (arg == QLatin1String("--raw-csv")) {
            options.rawCsv = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            usageError(QStringLiteral("unknown option %1").arg(arg));
        } else if (haveStatement) {
            usageError(QStringLiteral("only one statement may be given"));
        } else {
            options.statement = arg;
            haveStatement = true;
        }
    }
    // A statement made only of blanks counts as none.
    if (!haveStatement || options.statement.trimmed().isEmpty())
        usageError(QStringLiteral("no statement given"));
    // --translate connects to nothing, so the connection is validated only when the statement will
    // run.
    if (!options.translate)
        options.connection.validate();
    return options;
}

int run(const Options& options, std::FILE* out, std::FILE* err, bool hint)
{
    try {
        if (options.translate) {
            translateOnly(options, out);
            finish(out);
            // The hint goes to err only after out has been flushed, so out holds nothing but the
            // SQL.
            if (hint)
                std::fprintf(err,
                             "keldo-sql: in sqlite3, load the suite's functions first: .load %s\n",
                             qPrintable(extensionPath()));
            return Success;
        }
        TDatabase database;
        database.SetDatabaseName(kDatabaseName);
        // Any SQLite file may be given: it changes only as the statement changes it (its journal
        // mode stays as it is, an empty file stays empty unless the statement writes).
        options.connection.configure(database,
                                     options.connection.file.isEmpty()
                                         ? QStringList()
                                         : QStringList{QStringLiteral("WRITE AHEAD LOG=FALSE")});
        TQuery query;
        query.SetDatabaseName(kDatabaseName);
        query.SQL().SetText(options.statement);
        // Binding, with its usage errors, happens before anything is executed.
        bindParams(query, options);
        // When execute reports a result set, the rows are written as CSV; otherwise only the count
        // is printed, so an UPDATE of three rows prints ROWS_AFFECTED and then 3.
        if (query.execute())
            writeCsv(query, out, options.rawCsv ? CsvCells::Raw : CsvCells::SpreadsheetSafe);
        else
            print(out, QStringLiteral("ROWS_AFFECTED\n%1\n").arg(query.RowsAffected()));
        finish(out);
        return Success;
    } catch (const std::invalid_argument& e) {
        std::fprintf(err, "keldo-sql: %s\n", e.what());
        return UsageFailure;
    } catch (const std::exception& e) {
        // Database messages are written as they are, without the keldo-sql: prefix that usage
        // errors get.
        const QByteArray message = QByteArray(e.what()) + '\n';
        std::fwrite(message.constData(), 1, std::size_t(message.size()), err);
        return DatabaseFailure;
    }
}

} // namespace keldo::cli::sqlcommand
