// Figures of the data-access layer on a generated database (reported, never judged):
//  - opening a query of N rows (default 1,000,000) into the column store, and the memory it takes;
//  - switching a key filter ("CHAVE = k", off / text / on, as the report does per advance): the
//    first switch builds the index, later ones are lookups; a filter the index cannot serve
//    (a comparison) scans, for contrast.
// usage: bench_db [ROWS]

#include "db/sqliteaccess.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tquery.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

using namespace keldo::db;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident size in kB from the VmRSS line of /proc/self/status; substr(6) leaves the spaces and "
// kB", which stol skips and stops at; 0 when no such line is found.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Fills the table through raw SQLite in one transaction with journaling and syncing off. The
// column types are Oracle names, which SQLite takes as declared types.
void generate(const QString& path, long rows)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "pragma journal_mode = off; pragma synchronous = off;"
                 "create table doc(chave number, doc varchar2(20), valor number, data date);"
                 "begin",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into doc values (?, ?, ?, ?)", -1, &insert, nullptr);
    // A fixed seed gives the same data on every run. Each row gets a random document number, a
    // value of 0.00 to 9999.99, and a month of 1 to 12 with a day of 1 to 28, so every date
    // exists; rows 0 to 7 get key 0, rows 8 to 15 key 1.
    std::mt19937 random(7);
    for (long i = 0; i < rows; ++i) {
        const std::string doc = "NF-" + std::to_string(random() % 1000000);
        char date[32];
        std::snprintf(date, sizeof date, "2024-%02d-%02d 00:00:00", int(random() % 12 + 1),
                      int(random() % 28 + 1));
        sqlite3_bind_int64(insert, 1, i / 8); // about eight documents per advance
        sqlite3_bind_text(insert, 2, doc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, double(random() % 1000000) / 100.0);
        sqlite3_bind_text(insert, 4, date, -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Steps the translated statement on the raw connection, touching every value once.
double stepNatively(sqlite3* db, const std::string& sql)
{
    // Preparing counts in the time. bytes adds text lengths and 8 for any other value; when
    // nothing is read the function returns 0 instead of a time.
    const auto start = Clock::now();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    std::size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            bytes +=
                sqlite3_column_type(stmt, i) == SQLITE_TEXT ? sqlite3_column_bytes(stmt, i) : 8;
    sqlite3_finalize(stmt);
    return bytes ? msSince(start) : 0.0;
}

// Each switch turns the filter off, puts a random key in [0, keys) in place of every %k, and turns
// it on again, returning the mean milliseconds per switch. The fixed seed gives both calls below
// the same key sequence.
double switchFilters(TQuery& query, long keys, int times, const char* format)
{
    std::mt19937 random(11);
    const auto start = Clock::now();
    for (int i = 0; i < times; ++i) {
        query.SetFiltered(false);
        const long key = long(random() % keys);
        query.SetFilter(
            QString::fromLatin1(format).replace(QLatin1String("%k"), QString::number(key)));
        query.SetFiltered(true);
    }
    return msSince(start) / times;
}

} // namespace

int main(int argc, char* argv[])
{
    // Row count from the first argument; one million when none is given.
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    // The temporary folder and the database file inside it are removed when dir goes, at the end
    // of main.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    auto start = Clock::now();
    generate(path, rows);
    std::printf("generated %ld rows in %.0f ms\n", rows, msSince(start));

    TDatabase database;
    database.SetDatabaseName(QStringLiteral("BENCH"));
    database.SetDriverName(QStringLiteral("SQLITE"));
    // The connection is registered under the name BENCH, which the query below uses to find it.
    database.SetParams({QStringLiteral("PATH=") + path});
    database.Open();
    const std::string sql = "select chave, doc, valor, data from doc order by chave";
    // Each native statement that the text translates into is stepped directly, as a baseline for
    // TQuery's open below.
    for (const std::string& native : sqlite::statements(QString::fromStdString(sql))) {
        start = Clock::now();
        std::printf("the same statement stepped natively: %.0f ms\n",
                    stepNatively(sqlite::nativeHandle(database.Handle()), native));
    }
    TQuery query;
    query.SetDatabaseName(QStringLiteral("BENCH"));
    query.SQL().SetText(QString::fromStdString(sql));
    // Memory is the growth of resident size across Open, so it counts all that Open allocates, not
    // only the stored values; bytes per row divides that growth by the generated rows.
    const long before = residentKb();
    start = Clock::now();
    query.Open();
    const double openMs = msSince(start);
    std::printf("open: %.0f ms for %d rows, %.1f MB resident for the result (%.1f bytes/row)\n",
                openMs, query.RecordCount(), (residentKb() - before) / 1024.0,
                (residentKb() - before) * 1024.0 / rows);

    // With eight rows per key, rows / 8 is the key count: one million rows give 125,000 keys, 0 to
    // 124,999.
    const long keys = rows / 8;
    start = Clock::now();
    query.SetFilter(QStringLiteral("CHAVE = 1"));
    query.SetFiltered(true);
    std::printf("first key filter (builds the index): %.1f ms\n", msSince(start));
    std::printf("key filter switch: %.4f ms each (%d passing)\n",
                switchFilters(query, keys, 20000, "chave = %k"), query.RecordCount());
    // The two-sided comparison passes the same rows as the key filter but is served by a scan, so
    // only 20 switches are timed.
    std::printf("scanning filter switch (CHAVE >= k AND CHAVE <= k): %.2f ms each\n",
                switchFilters(query, keys, 20, "chave >= %k and chave <= %k"));
    return 0;
}
