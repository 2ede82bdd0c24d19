#include "db/internal/odbcrowreader.h"

#include "db/errors.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace keldo::db {

namespace {

// The longest value bound to a buffer; longer columns, and those of no known size, are read
// through SQLGetData.
constexpr SQLULEN kLongestBound = 4096;
// Room for the text of any number or date (Oracle's NUMBER has up to 40 digits).
constexpr SQLULEN kNumberText = 64;

// The declared type the layer's columns understand, from the ODBC type of the column.
std::string declaredType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_TINYINT:
    case SQL_BIGINT:
        return "INTEGER";
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return "NUMBER";
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        return "DATE";
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return "BLOB";
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return "CLOB";
    default:
        return "VARCHAR";
    }
}

std::string declaredTypeFromName(std::string name)
{
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    if (has("BLOB") || has("RAW") || has("BINARY"))
        return "BLOB";
    if (has("CLOB") || has("LONG") || has("TEXT"))
        return "CLOB";
    if (has("DATE") || has("TIME"))
        return "DATE";
    if (has("CHAR"))
        return "VARCHAR";
    if (has("INT"))
        return "INTEGER";
    if (has("NUM") || has("DEC") || has("FLOAT") || has("DOUBLE") || has("REAL"))
        return "NUMBER";
    return "VARCHAR";
}

bool isBinary(SQLSMALLINT sqlType)
{
    return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
}

// Bytes of a bound buffer for a column of `sqlType` and `size` read as `cType` (with the
// terminator of a text); 0 for a column read through SQLGetData.
SQLLEN boundWidth(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT cType)
{
    const SQLLEN terminator = cType == SQL_C_CHAR ? 1 : 0;
    switch (sqlType) {
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_LONGVARBINARY:
        return 0;
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
        return SQLLEN(std::max(kNumberText, size + 8)) + terminator;
    default:
        break;
    }
    if (size == 0 || size > kLongestBound)
        return 0;
    // A text column's size counts characters, of up to four bytes each in UTF-8.
    const SQLULEN bytes = isBinary(sqlType) ? size : std::min(size * 4, kLongestBound);
    return SQLLEN(bytes) + terminator;
}

// A value in SQLite's own text form, typed as SQLite typed it (the ODBC layer hands over text).
void appendDynamic(Column& column, std::string_view text)
{
    qint64 integer = 0;
    const char* end = text.data() + text.size();
    if (!text.empty() && text.size() < 19) {
        const auto [p, ec] = std::from_chars(text.data(), end, integer);
        if (ec == std::errc() && p == end && (text == "0" || text[0] != '0'))
            return column.appendInteger(integer);
    }
    double number = 0;
    if (!text.empty() && text.find_first_of(".eE") != std::string_view::npos) {
        const auto [p, ec] = std::from_chars(text.data(), end, number);
        if (ec == std::errc() && p == end)
            return column.appendFloat(number);
    }
    column.appendText(text);
}

} // namespace

OdbcRowReader::OdbcRowReader(SQLHSTMT stmt, const std::vector<std::string>& inner,
                             const OdbcReadOptions& options, Fail fail)
    : m_stmt(stmt), m_sqliteDialect(options.sqliteDialect), m_fail(std::move(fail))
{
    describe(inner);
    m_rows = emptyRows();
    bindColumns(options);
}

OdbcRowReader::~OdbcRowReader()
{
    unbind();
}

std::size_t OdbcRowReader::rowsPerFetchSetting(std::size_t fallback)
{
    const char* text = std::getenv("KELDO_ODBC_ROWS_PER_FETCH");
    if (!text)
        return fallback;
    const long rows = std::strtol(text, nullptr, 10);
    return rows > 0 ? std::size_t(std::min(rows, 65536L)) : fallback;
}

void OdbcRowReader::describe(const std::vector<std::string>& inner)
{
    SQLSMALLINT count = 0;
    SQLNumResultCols(m_stmt, &count);
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeCol(m_stmt, i, name, sizeof name, &nameLength, &type, &size, &digits,
                             &nullable),
              "describing the result");
        SQLCHAR typeName[128] = {};
        SQLSMALLINT typeLength = 0;
        SQLColAttribute(m_stmt, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeLength,
                        nullptr);
        std::string declared = declaredType(type);
        // A driver that reports a type it has no ODBC type for as text still names it.
        if (declared == "VARCHAR")
            declared = declaredTypeFromName(reinterpret_cast<const char*>(typeName));
        if (m_sqliteDialect) {
            // SQLite's declared type of the column, as the SQLite driver would see it.
            declared = i <= inner.size() ? inner[i - 1]
                                         : std::string(reinterpret_cast<const char*>(typeName));
            if (isBinary(type))
                declared = "BLOB";
        }
        Field field;
        field.name = QString::fromUtf8(reinterpret_cast<const char*>(name));
        field.kind = kindOf(isBinary(type) ? std::string("BLOB") : declaredTypeFromName(declared));
        field.declared = std::move(declared);
        field.cType = field.kind == Kind::Blob ? SQL_C_BINARY : SQL_C_CHAR;
        field.width = boundWidth(type, size, field.cType);
        m_fields.push_back(std::move(field));
    }
}

std::unique_ptr<ResultSet> OdbcRowReader::emptyRows() const
{
    auto rows = std::make_unique<ResultSet>();
    rows->columns.reserve(m_fields.size());
    for (const Field& field : m_fields)
        rows->columns.emplace_back(field.name, field.declared);
    return rows;
}

void OdbcRowReader::bindColumns(const OdbcReadOptions& options)
{
    const SQLUINTEGER extensions = options.getDataExtensions;
    // A bound value longer than its buffer is read again through SQLGetData, which a driver
    // without SQL_GD_BOUND refuses on a bound column: such a driver reads every cell that way.
    bool anyBound = false;
    bool unboundBefore = false;
    for (Field& field : m_fields) {
        // Without SQL_GD_ANY_COLUMN, SQLGetData reads only columns after the last bound one.
        if (options.rowsPerFetch <= 1 || !(extensions & SQL_GD_BOUND) ||
            (unboundBefore && !(extensions & SQL_GD_ANY_COLUMN)))
            field.width = 0;
        unboundBefore = unboundBefore || field.width == 0;
        anyBound = anyBound || field.width > 0;
    }
    if (!anyBound)
        return;
    // Several rows per fetch only where SQLGetData may read any row of the block, since any
    // bound text may come back cut.
    const bool rowInBlock =
        (extensions & SQL_GD_BLOCK) && (options.cursorAttributes & SQL_CA1_POS_POSITION);
    SQLULEN rows = rowInBlock ? SQLULEN(options.rowsPerFetch) : 1;
    const auto set = [this](SQLINTEGER attribute, SQLPOINTER value) {
        return SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, attribute, value, 0));
    };
    if (!set(SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN))))
        return readCellByCell();
    if (!set(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows)) ||
        !SQL_SUCCEEDED(SQLGetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, &rows, 0, nullptr)) ||
        rows < 1)
        rows = 1;   // the driver keeps its own (one row)
    m_bound = true; // from here on the statement is unbound again when done
    m_rowsPerFetch = std::size_t(rows);
    m_status.assign(m_rowsPerFetch, SQL_ROW_SUCCESS);
    bool bound =
        set(SQL_ATTR_ROW_STATUS_PTR, m_status.data()) && set(SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched);
    for (std::size_t i = 0; bound && i < m_fields.size(); ++i) {
        Field& field = m_fields[i];
        if (field.width == 0)
            continue;
        field.data.resize(std::size_t(field.width) * m_rowsPerFetch);
        field.indicator.resize(m_rowsPerFetch);
        bound = SQL_SUCCEEDED(SQLBindCol(m_stmt, SQLUSMALLINT(i + 1), field.cType,
                                         field.data.data(), field.width, field.indicator.data()));
    }
    if (!bound)
        readCellByCell();
}

// A driver that refuses a binding reads as it would with nothing bound.
void OdbcRowReader::readCellByCell()
{
    unbind();
    for (Field& field : m_fields) {
        field.width = 0;
        field.data = {};
        field.indicator = {};
    }
    m_rowsPerFetch = 1;
}

void OdbcRowReader::unbind()
{
    if (!m_bound)
        return;
    SQLFreeStmt(m_stmt, SQL_UNBIND);
    SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    m_bound = false;
}

std::unique_ptr<ResultSet> OdbcRowReader::takeRows()
{
    std::unique_ptr<ResultSet> rows = std::move(m_rows);
    m_rows = emptyRows();
    return rows;
}

std::size_t OdbcRowReader::append(std::size_t count)
{
    std::size_t appended = 0;
    while (appended < count) {
        if (m_next >= m_fetched && !fetchBlock())
            break;
        appendRow(m_next++);
        ++appended;
    }
    return appended;
}

bool OdbcRowReader::fetchBlock()
{
    if (m_end)
        return false;
    m_fetched = 0;
    m_next = 0;
    const SQLRETURN rc = SQLFetch(m_stmt);
    if (rc != SQL_NO_DATA)
        check(rc, "reading a row");
    if (rc != SQL_NO_DATA && m_fetched == 0 && m_rowsPerFetch == 1)
        m_fetched = 1; // one row a fetch (and no count bound when nothing is)
    for (std::size_t row = 0; m_bound && row < m_fetched; ++row)
        if (m_status[row] == SQL_ROW_ERROR)
            m_fail(SQL_HANDLE_STMT, m_stmt, "reading a row");
    m_end = m_fetched == 0;
    return !m_end;
}

void OdbcRowReader::appendRow(std::size_t row)
{
    // SQLGetData reads the row the cursor is on: the only one, or the one SQLSetPos chose.
    bool positioned = m_rowsPerFetch == 1;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const Field& field = m_fields[i];
        Column& column = m_rows->columns[i];
        if (field.width > 0) {
            const SQLLEN length = field.indicator[row];
            if (length == SQL_NULL_DATA) {
                column.appendNull();
                continue;
            }
            const SQLLEN room = field.width - (field.cType == SQL_C_CHAR ? 1 : 0);
            if (length >= 0 && length <= room) {
                appendValue(column, field.kind,
                            std::string_view(field.data.data() + row * std::size_t(field.width),
                                             std::size_t(length)));
                continue;
            }
            // Longer than its buffer: read whole below.
        }
        if (!positioned) {
            check(SQLSetPos(m_stmt, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE),
                  "reading a row");
            positioned = true;
        }
        if (!getData(SQLUSMALLINT(i + 1), field.cType, m_cell))
            column.appendNull();
        else
            appendValue(column, field.kind, m_cell);
    }
}

// Reads a whole cell in pieces (long texts and blobs come in several); false for NULL.
bool OdbcRowReader::getData(SQLUSMALLINT index, SQLSMALLINT cType, std::string& out)
{
    out.clear();
    char buffer[8192];
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN rc = SQLGetData(m_stmt, index, cType, buffer, sizeof buffer, &length);
        if (rc == SQL_NO_DATA)
            return true;
        check(rc, "reading a row");
        if (length == SQL_NULL_DATA)
            return false;
        // A text piece ends with a terminator that is not part of the value.
        const std::size_t room = sizeof buffer - (cType == SQL_C_CHAR ? 1 : 0);
        const std::size_t got =
            length == SQL_NO_TOTAL || std::size_t(length) > room ? room : std::size_t(length);
        out.append(buffer, got);
        if (rc == SQL_SUCCESS)
            return true;
    }
}

// `text` is the driver's text of the cell (its bytes for a BLOB).
void OdbcRowReader::appendValue(Column& column, Kind kind, std::string_view text)
{
    switch (kind) {
    case Kind::Blob:
        return column.appendBlob(text);
    case Kind::Dynamic:
        return appendDynamic(column, text);
    case Kind::Integer:
    case Kind::Number:
        return appendNumber(column, kind == Kind::Integer, text);
    case Kind::Date: // "YYYY-MM-DD HH:MM:SS[.fff]": the storage form the layer reads
        if (text.size() != 10)
            return column.appendText(text.substr(0, 19));
        m_number.assign(text).append(" 00:00:00");
        return column.appendText(m_number);
    case Kind::Text:
        break;
    }
    column.appendText(text);
}

// `type` as declaredType() names it.
OdbcRowReader::Kind OdbcRowReader::kindOf(const std::string& type) const
{
    if (type == "BLOB")
        return Kind::Blob;
    if (m_sqliteDialect)
        return Kind::Dynamic;
    if (type == "INTEGER")
        return Kind::Integer;
    if (type == "NUMBER")
        return Kind::Number;
    return type == "DATE" ? Kind::Date : Kind::Text;
}

// Oracle's NUMBER arrives as its exact decimal text, with the session's decimal sign (a comma
// under a Brazilian NLS_LANG); the nearest double is kept, as the layer keeps numbers, and an
// integer column stays an integer.
void OdbcRowReader::appendNumber(Column& column, bool integer, std::string_view text)
{
    std::string_view number = text;
    if (text.find(',') != std::string_view::npos) {
        m_number.assign(text);
        std::replace(m_number.begin(), m_number.end(), ',', '.');
        number = m_number;
    }
    const char* end = number.data() + number.size();
    if (integer) {
        qint64 value = 0;
        const auto [p, ec] = std::from_chars(number.data(), end, value);
        if (ec == std::errc() && p == end)
            return column.appendInteger(value);
    }
    double value = 0;
    const auto [p, ec] = std::from_chars(number.data(), end, value);
    if (ec == std::errc::result_out_of_range)
        throw EDatabaseError("ORA-01426: numeric overflow: " + std::string(text));
    if (ec != std::errc() || p != end)
        throw EDatabaseError("ODBC driver: not a number in a numeric column: " + std::string(text));
    column.appendFloat(value);
}

} // namespace keldo::db
