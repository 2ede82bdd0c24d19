#include "db/internal/odbcdriver.h"

#include "db/errors.h"
#include "db/internal/odbcrowreader.h"
#include "db/internal/resultset.h"
#include "db/internal/sqlitedriver.h"
#include "format/tdatetime.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace keldo::db {

namespace {

// SQLSTATEs of a connection that is gone (class 08) and of a server that went away mid-call.
bool isLostConnection(const std::string& state)
{
    return state.starts_with("08") || state == "HYT01";
}

struct Diagnostic
{
    std::string state;
    std::string text;
};

Diagnostic diagnose(SQLSMALLINT type, SQLHANDLE handle)
{
    Diagnostic d;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLCHAR text[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (d.state.empty())
            d.state = reinterpret_cast<const char*>(state);
        if (!d.text.empty())
            d.text += "; ";
        d.text += reinterpret_cast<const char*>(text);
    }
    if (d.text.empty())
        d.text = "the ODBC driver gave no reason";
    return d;
}

// The secrets of a connection, cut out of every message before it leaves the driver.
class Secrets
{
public:
    void add(const QString& secret)
    {
        if (!secret.isEmpty())
            m_items.push_back(secret.toStdString());
    }
    std::string scrub(std::string text) const
    {
        for (const std::string& secret : m_items)
            for (std::size_t at; (at = text.find(secret)) != std::string::npos;)
                text.replace(at, secret.size(), "***");
        return text;
    }

private:
    std::vector<std::string> m_items;
};

QString connectionString(const QStringList& params, Secrets& secrets, QString& shownName)
{
    const QString password = paramValue(params, QStringLiteral("PASSWORD"));
    secrets.add(password);
    const QString full = paramValue(params, QStringLiteral("CONNECTION STRING"));
    if (!full.isEmpty()) {
        secrets.add(full);
        // The parts of a connection string may be secrets too (PWD=..., a token).
        for (const QString& part : full.split(u';', Qt::SkipEmptyParts))
            if (part.section(u'=', 0, 0)
                    .trimmed()
                    .compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0)
                secrets.add(part.section(u'=', 1));
        shownName = QStringLiteral("the data source of the connection string");
        return full;
    }
    QString dsn = paramValue(params, QStringLiteral("DSN"));
    if (dsn.isEmpty())
        dsn = paramValue(params, QStringLiteral("SERVER NAME"));
    if (dsn.isEmpty())
        throw EDatabaseError(
            QStringLiteral("ODBC driver: give DSN, CONNECTION STRING or SERVER NAME"));
    shownName = QStringLiteral("data source %1").arg(dsn);
    // Braces keep a ';' inside a value from starting a new attribute; only where needed, since
    // some drivers take the braces of a plain value as part of it.
    const auto braced = [](const QString& v) {
        if (!v.contains(u';') && !v.contains(u'{') && !v.contains(u'}') && v.trimmed() == v)
            return v;
        return u'{' + QString(v).replace(QLatin1String("}"), QLatin1String("}}")) + u'}';
    };
    QString text = QStringLiteral("DSN=") + braced(dsn) + u';';
    const QString user = paramValue(params, QStringLiteral("USER NAME"));
    if (!user.isEmpty())
        text += QStringLiteral("UID=") + braced(user) + u';';
    if (!password.isEmpty())
        text += QStringLiteral("PWD=") + braced(password) + u';';
    secrets.add(text);
    return text;
}

// One bound parameter's storage, alive until the statement ran.
struct Bound
{
    std::string bytes;
    SQLBIGINT integer = 0;
    double number = 0;
    SQL_TIMESTAMP_STRUCT timestamp = {};
    SQLLEN indicator = 0;
};

class OdbcConnection : public Connection
{
public:
    explicit OdbcConnection(const QStringList& params);
    ~OdbcConnection() override;
    StatementResult run(const QString& sql, const std::vector<Variant>& values, Mode mode) override;
    void beginSnapshot() override;
    void endSnapshot() override;

private:
    void closeSnapshot();
    [[noreturn]] void fail(SQLSMALLINT type, SQLHANDLE handle, const char* step);
    void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* step)
    {
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            fail(type, handle, step);
    }
    StatementResult runOne(const std::string& sql, const std::vector<Variant>& values,
                           bool readCursor);
    void bind(SQLHSTMT stmt, SQLUSMALLINT index, const Variant& value, Bound& storage);
    std::unique_ptr<ResultSet> readRows(SQLHSTMT stmt, const std::vector<std::string>& declared);
    std::string exactReals(const std::string& sql, std::vector<std::string>& declared);

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    Secrets m_secrets;
    QString m_name;
    bool m_sqliteDialect = false;
    bool m_lost = false;
    int m_snapshotDepth = 0;
    bool m_snapshotOwn = false;          // autocommit is off for the snapshot's transaction
    SQLUINTEGER m_getDataExtensions = 0; // what SQLGetData may read besides unbound columns
    SQLUINTEGER m_cursorAttributes = 0;  // what a forward-only cursor does (SQLSetPos in a block)
};

OdbcConnection::OdbcConnection(const QStringList& params)
{
    m_sqliteDialect = paramValue(params, QStringLiteral("DIALECT"))
                          .compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0;
    const QByteArray text = connectionString(params, m_secrets, m_name).toUtf8();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
        throw EDatabaseError(QStringLiteral("ODBC driver: cannot start the driver manager"));
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    check(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc), SQL_HANDLE_ENV, m_env, "connecting");
    const SQLRETURN rc = SQLDriverConnect(
        m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())),
        SQLSMALLINT(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        const Diagnostic d = diagnose(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        throw EDatabaseError(
            m_secrets.scrub("cannot connect to " + m_name.toStdString() + ": " + d.text));
    }
    // Autocommit, as the platform's SQL pass-through mode of the suite (SHARED AUTOCOMMIT).
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
    if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_GETDATA_EXTENSIONS, &m_getDataExtensions,
                                  sizeof m_getDataExtensions, nullptr)))
        m_getDataExtensions = 0; // every cell read through SQLGetData, row by row
    if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, &m_cursorAttributes,
                                  sizeof m_cursorAttributes, nullptr)))
        m_cursorAttributes = 0; // one row per fetch
}

OdbcConnection::~OdbcConnection()
{
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

void OdbcConnection::fail(SQLSMALLINT type, SQLHANDLE handle, const char* step)
{
    const Diagnostic d = diagnose(type, handle);
    SQLUINTEGER dead = SQL_CD_FALSE;
    SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    if (isLostConnection(d.state) || dead == SQL_CD_TRUE) {
        m_lost = true;
        throw EDatabaseError(m_secrets.scrub("the connection to " + m_name.toStdString() +
                                             " was lost (" + step + "): " + d.text));
    }
    throw EDatabaseError(m_secrets.scrub(d.text));
}

// One transaction holds the state: on Oracle a read-only one, whose queries all read the state
// committed when it began; on a SQLite data source (DIALECT=SQLITE) the SQLite ODBC driver's
// transaction, whose reads begin with its first statement. Autocommit, the connection's usual
// mode, is back when it ends.
void OdbcConnection::beginSnapshot()
{
    if (m_snapshotDepth++ > 0 || m_lost)
        return;
    SQLUINTEGER autocommit = SQL_AUTOCOMMIT_ON;
    SQLGetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr);
    // A transaction of the caller's is left as it is.
    if (autocommit != SQL_AUTOCOMMIT_ON)
        return;
    try {
        check(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_HANDLE_DBC, m_dbc, "beginning a read");
        m_snapshotOwn = true;
        // The first statement of the transaction. A server without read-only transactions
        // still gives the report, read as each statement finds the data.
        if (!m_sqliteDialect) {
            try {
                runOne("SET TRANSACTION READ ONLY", {}, false);
            } catch (const EDatabaseError& e) {
                if (m_lost)
                    throw;
                qWarning("%s refused a read-only transaction (%s): the statements of one report "
                         "may see what is committed meanwhile.",
                         qPrintable(m_name), e.what());
                // Back to autocommit, with nothing left of the refused transaction.
                m_snapshotOwn = false;
                SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
                SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
            }
        }
    } catch (...) {
        closeSnapshot();
        --m_snapshotDepth;
        throw;
    }
}

void OdbcConnection::endSnapshot()
{
    if (m_snapshotDepth > 0 && --m_snapshotDepth == 0)
        closeSnapshot();
}

void OdbcConnection::closeSnapshot()
{
    if (!std::exchange(m_snapshotOwn, false) || m_lost)
        return;
    // Nothing was written in it.
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
}

StatementResult OdbcConnection::run(const QString& sql, const std::vector<Variant>& values,
                                    Mode mode)
{
    if (m_lost)
        throw EDatabaseError(
            QStringLiteral("the connection to %1 was lost; connect again").arg(m_name));
    // A statement that may write runs outside the snapshot's transaction, as it would without.
    if (mode != Mode::Cursor)
        closeSnapshot();
    std::vector<std::string> statements;
    if (m_sqliteDialect)
        statements = SqliteDriver::translate(sql);
    else
        statements.push_back(sql.toStdString());
    StatementResult total;
    // A block the bridge split into statements is atomic, as the block is on Oracle.
    const bool block = statements.size() > 1;
    if (block)
        runOne("SAVEPOINT keldo_block", {}, false);
    try {
        for (const std::string& statement : statements) {
            StatementResult one = runOne(statement, values, mode != Mode::Command);
            total.rowsAffected += one.rowsAffected;
            if (one.rows)
                total.rows = std::move(one.rows);
        }
    } catch (...) {
        if (block && !m_lost) {
            try {
                runOne("ROLLBACK TO keldo_block", {}, false);
                runOne("RELEASE keldo_block", {}, false);
            } catch (const EDatabaseError&) {
                // The statement's own error is the one to report.
            }
        }
        throw;
    }
    if (block)
        runOne("RELEASE keldo_block", {}, false);
    if (mode == Mode::Cursor && !total.rows)
        throw noRowsError();
    return total;
}

struct StatementHandle
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ~StatementHandle()
    {
        if (stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
};

// The bridge numbers its markers ?1..?n by occurrence; ODBC knows only bare '?', taken in order.
// A '?' inside a literal or a quoted name is text, not a marker.
// On a SQLite data source the SQLite ODBC driver hands every parameter over as text; a cast
// gives a number back its type, so that it compares as the SQLite driver's bound number does.
const char* sqliteCast(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Integer:
        return "CAST(? AS INTEGER)";
    case Variant::Type::Double:
        return "CAST(? AS REAL)";
    default:
        return "?";
    }
}

std::string positionalMarkers(const std::string& sql, std::vector<int>& order,
                              const std::vector<Variant>* castFor)
{
    std::string out;
    char quote = 0; // inside '...' or "..." (a name may hold the text of an expression)
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote ? c == quote : (c == '\'' || c == '"'))
            quote = quote ? 0 : c;
        if (!quote && c == '?') {
            std::size_t j = i + 1;
            int n = 0;
            while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9')
                n = n * 10 + (sql[j++] - '0');
            order.push_back(j > i + 1 ? n : int(order.size()) + 1);
            const std::size_t k = std::size_t(order.back());
            out += castFor && k >= 1 && k <= castFor->size() ? sqliteCast((*castFor)[k - 1]) : "?";
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

StatementResult OdbcConnection::runOne(const std::string& sqlText,
                                       const std::vector<Variant>& values, bool readCursor)
{
    std::vector<int> order;
    std::string sql = positionalMarkers(sqlText, order, m_sqliteDialect ? &values : nullptr);
    std::vector<std::string> declared;
    if (m_sqliteDialect && readCursor)
        sql = exactReals(sql, declared);
    StatementHandle h;
    check(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &h.stmt), SQL_HANDLE_DBC, m_dbc, "statement");
    std::vector<Bound> storage(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t n = std::size_t(order[i]);
        if (n < 1 || n > values.size())
            throw EDatabaseError(QStringLiteral("ODBC driver: no value for marker %1").arg(n));
        bind(h.stmt, SQLUSMALLINT(i + 1), values[n - 1], storage[i]);
    }
    const SQLRETURN rc = SQLExecDirect(
        h.stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQLINTEGER(sql.size()));
    check(rc, SQL_HANDLE_STMT, h.stmt, "running a statement");
    StatementResult result;
    SQLSMALLINT columns = 0;
    SQLNumResultCols(h.stmt, &columns);
    if (columns > 0 && readCursor) {
        result.rows = readRows(h.stmt, declared);
        return result;
    }
    SQLLEN affected = 0;
    if (rc != SQL_NO_DATA && SQL_SUCCEEDED(SQLRowCount(h.stmt, &affected)) && affected > 0)
        result.rowsAffected = affected;
    return result;
}

// SQLite hands a REAL to a client reading text (as the SQLite ODBC driver does) with 15
// significant digits, which is not the stored double. Each column of a query is therefore read
// through an outer select that writes a REAL with 17 digits (exact when read back) and leaves
// the other values as they are; the inner columns' declared types are kept for the layer. A
// statement that yields no columns, or columns of the same name, runs as it is.
std::string OdbcConnection::exactReals(const std::string& sql, std::vector<std::string>& declared)
{
    StatementHandle h;
    check(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &h.stmt), SQL_HANDLE_DBC, m_dbc, "statement");
    if (!SQL_SUCCEEDED(SQLPrepare(h.stmt,
                                  reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                                  SQLINTEGER(sql.size()))))
        return sql; // its error comes when it runs
    SQLSMALLINT count = 0;
    SQLNumResultCols(h.stmt, &count);
    std::vector<std::string> names;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        SQLCHAR name[256] = {}, typeName[128] = {};
        SQLSMALLINT length = 0;
        SQLColAttribute(h.stmt, i, SQL_DESC_NAME, name, sizeof name, &length, nullptr);
        SQLColAttribute(h.stmt, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &length, nullptr);
        const std::string n = reinterpret_cast<const char*>(name);
        if (n.empty() || n.find('"') != std::string::npos ||
            std::find(names.begin(), names.end(), n) != names.end())
            return sql;
        names.push_back(n);
        // The SQLite ODBC driver names a column without a declared type "varchar"; the SQLite
        // driver sees no declared type there and types it by its values, and so does this one.
        std::string type = reinterpret_cast<const char*>(typeName);
        declared.push_back(type == "varchar" ? std::string() : type);
    }
    if (names.empty())
        return sql;
    std::string outer = "SELECT ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string c = '"' + names[i] + '"';
        outer += (i ? ", " : "") + std::string("CASE WHEN typeof(") + c +
                 ") = 'real' THEN printf('%!.17g', " + c + ") ELSE " + c + " END AS " + c;
    }
    return outer + " FROM (" + sql + ")";
}

void OdbcConnection::bind(SQLHSTMT stmt, SQLUSMALLINT index, const Variant& value, Bound& b)
{
    SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR;
    SQLPOINTER data = nullptr;
    SQLLEN size = 0;
    SQLSMALLINT digits = 0;
    switch (value.type()) {
    case Variant::Type::Null:
        b.indicator = SQL_NULL_DATA;
        break;
    case Variant::Type::Integer:
        b.integer = value.toInteger();
        if (m_sqliteDialect)
            b.bytes = std::to_string(b.integer);
        else
            cType = SQL_C_SBIGINT, sqlType = SQL_BIGINT, data = &b.integer;
        break;
    case Variant::Type::Double: {
        b.number = value.toDouble();
        if (!std::isfinite(b.number))
            throw EDatabaseError(
                QStringLiteral("ORA-01426: numeric overflow: parameter %1").arg(index));
        if (!m_sqliteDialect) {
            cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE, data = &b.number;
            break;
        }
        char text[64];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, b.number);
        b.bytes.assign(text, end);
        break;
    }
    case Variant::Type::DateTime:
        if (m_sqliteDialect) { // the SQLite storage form of dates
            b.bytes = format::DateTimeToIso(value.toDateTime()).toStdString();
        } else {
            const format::DateParts p = format::DecodeDateTime(value.toDateTime());
            b.timestamp = {SQLSMALLINT(p.year),
                           SQLUSMALLINT(p.month),
                           SQLUSMALLINT(p.day),
                           SQLUSMALLINT(p.hour),
                           SQLUSMALLINT(p.minute),
                           SQLUSMALLINT(p.second),
                           0};
            cType = SQL_C_TYPE_TIMESTAMP, sqlType = SQL_TYPE_TIMESTAMP, data = &b.timestamp;
            size = 19;
        }
        break;
    case Variant::Type::String:
        b.bytes = value.toString().toStdString();
        if (b.bytes.empty()) // Oracle reads the empty string as NULL
            b.indicator = SQL_NULL_DATA;
        break;
    case Variant::Type::Blob: {
        const QByteArray bytes = value.toBytes();
        b.bytes.assign(bytes.constData(), std::size_t(bytes.size()));
        cType = SQL_C_BINARY, sqlType = SQL_LONGVARBINARY;
        break;
    }
    }
    if (!data && b.indicator != SQL_NULL_DATA) {
        data = b.bytes.data();
        b.indicator = SQLLEN(b.bytes.size());
        size = std::max<SQLLEN>(1, SQLLEN(b.bytes.size()));
    }
    check(SQLBindParameter(stmt, index, SQL_PARAM_INPUT, cType, sqlType, SQLULEN(size), digits,
                           data, SQLLEN(b.bytes.size()), &b.indicator),
          SQL_HANDLE_STMT, stmt, "binding a parameter");
}

std::unique_ptr<ResultSet> OdbcConnection::readRows(SQLHSTMT stmt,
                                                    const std::vector<std::string>& inner)
{
    OdbcReadOptions options;
    options.sqliteDialect = m_sqliteDialect;
    options.getDataExtensions = m_getDataExtensions;
    options.cursorAttributes = m_cursorAttributes;
    options.rowsPerFetch = OdbcRowReader::rowsPerFetchSetting(options.rowsPerFetch);
    OdbcRowReader reader(
        stmt, inner, options,
        [this](SQLSMALLINT type, SQLHANDLE handle, const char* step) { fail(type, handle, step); });
    while (reader.append(4096) > 0) {
    }
    std::unique_ptr<ResultSet> rows = reader.takeRows();
    for (Column& column : rows->columns)
        column.finish();
    return rows;
}

} // namespace

std::unique_ptr<Connection> OdbcDriver::connect(const QStringList& params)
{
    return std::make_unique<OdbcConnection>(params);
}

} // namespace keldo::db
