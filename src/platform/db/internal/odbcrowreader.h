#pragma once
// Reads the rows of an executed ODBC statement into a column store, as many at a time as asked.
// Columns of a known, modest size are bound (SQLBindCol) and fetched several rows per SQLFetch
// where the driver allows SQLGetData inside a block (SQL_GD_BLOCK, and SQLSetPos to choose the
// row: SQL_CA1_POS_POSITION); otherwise one row per fetch, still bound. Long texts, LOBs and a
// bound value longer than its buffer are read whole through SQLGetData. Without SQL_GD_BOUND, or
// with one row per fetch asked, every cell is read through SQLGetData. Every way gives the same
// values: the driver's text of each cell, converted as appendValue() says. The reader holds the
// statement handle it is given but never frees it; it binds the statement's columns and unbinds
// them when destroyed, so it must be destroyed before the handle is freed. Errors go to the `fail`
// function given, which throws (it must outlive the reader). A driver that refuses to bind reads
// every cell through SQLGetData.

#include "db/internal/resultset.h"

#include <sql.h>
#include <sqlext.h>

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace keldo::db {

struct OdbcReadOptions
{
    // A SQLite data source: cells keep the type SQLite gave them.
    bool sqliteDialect = false;
    // SQLGetInfo(SQL_GETDATA_EXTENSIONS) of the connection.
    SQLUINTEGER getDataExtensions = 0;
    // SQLGetInfo(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1) (the statements' cursors are forward-only):
    // whether SQLSetPos may choose a row of a block.
    SQLUINTEGER cursorAttributes = 0;
    // Rows per SQLFetch asked for (the driver may allow fewer); 1 reads every cell through
    // SQLGetData, one row per fetch.
    std::size_t rowsPerFetch = 256;
};

class OdbcRowReader
{
public:
    // Throws through `fail` for the failed call on `handle` at `step` (it must not return).
    using Fail = std::function<void(SQLSMALLINT type, SQLHANDLE handle, const char* step)>;

    // `inner` are the declared types of a SQLite statement's own columns, in order (empty when
    // the statement's description is to be used).
    OdbcRowReader(SQLHSTMT stmt, const std::vector<std::string>& inner,
                  const OdbcReadOptions& options, Fail fail);
    ~OdbcRowReader();
    OdbcRowReader(const OdbcRowReader&) = delete;
    OdbcRowReader& operator=(const OdbcRowReader&) = delete;

    // Appends up to `count` further rows to rows(), raw (the columns are not finished); returns
    // how many, 0 at the end of the result.
    std::size_t append(std::size_t count);
    ResultSet& rows() { return *m_rows; }
    // Hands over the rows appended so far; later rows go to a new set of the same columns.
    std::unique_ptr<ResultSet> takeRows();

    // The rows per fetch the diagnostics setting KELDO_ODBC_ROWS_PER_FETCH asks for, or
    // `fallback` when it is not set (or is no positive number).
    static std::size_t rowsPerFetchSetting(std::size_t fallback);

private:
    // How a cell's text becomes a value.
    enum class Kind
    {
        Text,
        Integer,
        Number,
        Date,
        Blob,
        Dynamic // SQLite's own typing
    };
    struct Field
    {
        QString name;
        std::string declared; // the type the column store settles the column by
        Kind kind = Kind::Text;
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLLEN width = 0; // bytes of one bound value with its terminator; 0 read by SQLGetData
        std::vector<char> data;
        std::vector<SQLLEN> indicator;
    };

    void describe(const std::vector<std::string>& inner);
    void bindColumns(const OdbcReadOptions& options);
    void readCellByCell();
    void unbind();
    std::unique_ptr<ResultSet> emptyRows() const;
    bool fetchBlock();
    void appendRow(std::size_t row);
    bool getData(SQLUSMALLINT index, SQLSMALLINT cType, std::string& out);
    Kind kindOf(const std::string& type) const;
    void appendValue(Column& column, Kind kind, std::string_view text);
    void appendNumber(Column& column, bool integer, std::string_view text);
    void check(SQLRETURN rc, const char* step)
    {
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            m_fail(SQL_HANDLE_STMT, m_stmt, step);
    }

    SQLHSTMT m_stmt;
    bool m_sqliteDialect;
    Fail m_fail;
    std::vector<Field> m_fields;
    std::unique_ptr<ResultSet> m_rows;
    bool m_bound = false;
    std::size_t m_rowsPerFetch = 1;
    std::vector<SQLUSMALLINT> m_status;
    SQLULEN m_fetched = 0;  // rows of the current block
    std::size_t m_next = 0; // the next of them to append
    bool m_end = false;
    std::string m_cell;
    std::string m_number;
};

} // namespace keldo::db
