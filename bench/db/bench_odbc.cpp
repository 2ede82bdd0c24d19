// Rows per processor-second of the report's three statements read through the ODBC driver on the
// SQLite ODBC driver (libsqliteodbc, keldo_functions.so as its LoadExt, the dialect bridge on), as
// keldo-report --connect "Driver=...;Database=FILE" --dialect sqlite reads them: each statement
// opened with one row per fetch read cell by cell through SQLGetData (KELDO_ODBC_ROWS_PER_FETCH=1,
// the reading before bound columns) and with the driver's default, best of a few runs each.
// The processor time of an Open includes SQLite running the statement inside the ODBC driver; a
// whole table read the same two ways shows the reading's own share.
// usage: bench_odbc [DATABASE] [RUNS]   (without DATABASE, 100,000 advances generated, seed 7)

#include "benchdata.h"
#include "embedded/databasefile.h"
#include "db/tdatabase.h"
#include "db/tquery.h"
#include "report/advancereport.h"
#include "report/reportqueries.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

using namespace keldo;

namespace {

const char* const kSqliteOdbc = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

double processCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Figure
{
    int rows = 0;
    double cpu = 0;
};

// Opens `query` again `runs` times with `rowsPerFetch` ("" for the default); the fastest run.
Figure openAgain(db::TQuery& query, const char* rowsPerFetch, int runs)
{
    if (*rowsPerFetch)
        setenv("KELDO_ODBC_ROWS_PER_FETCH", rowsPerFetch, 1);
    else
        unsetenv("KELDO_ODBC_ROWS_PER_FETCH");
    Figure best;
    for (int i = 0; i < runs; ++i) {
        query.Close();
        const double start = processCpu();
        query.Open();
        const double cpu = processCpu() - start;
        if (i == 0 || cpu < best.cpu)
            best = {query.RecordCount(), cpu};
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    std::string path = argc > 1 ? argv[1] : std::string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (path.empty()) {
        embedded::DatabaseFileOptions options;
        options.output = (std::filesystem::temp_directory_path() / "bench-odbc-100000.db").string();
        options.content = embedded::DatabaseFileOptions::Content::Generated;
        options.advances = 100000;
        options.seed = 7;
        options.replace = true;
        embedded::buildDatabaseFile(options);
        path = options.output;
    }
    if (!QFileInfo::exists(QString::fromLatin1(kSqliteOdbc))) {
        std::fprintf(stderr, "the SQLite ODBC driver (%s) is not installed\n", kSqliteOdbc);
        return 1;
    }
    db::TDatabase database;
    database.SetDatabaseName(bench::kDatabaseName);
    database.SetDriverName(QStringLiteral("ODBC"));
    database.SetParams({QStringLiteral("CONNECTION STRING=Driver=%1;Database=%2;LoadExt=%3")
                            .arg(QString::fromLatin1(kSqliteOdbc), QString::fromStdString(path),
                                 QStringLiteral(KELDO_FUNCTIONS)),
                        QStringLiteral("DIALECT=SQLITE")});
    database.Open();
    report::AdvanceReport advanceReport(bench::kDatabaseName);
    report::ReportQueries& q = advanceReport.queries();
    // Sets each statement's parameters and opens it once.
    advanceReport.prepareRows(bench::benchFilter(true), report::ReportRows::Relatorio);
    advanceReport.prepareRows(bench::benchFilter(false), report::ReportRows::Sintetico);

    std::printf("%s through ODBC, best of %d runs (rows per processor-second of the Open)\n",
                path.c_str(), runs);
    std::printf("%-22s %9s %24s %24s %7s\n", "statement", "rows", "row by row (SQLGetData)",
                "bound, default", "gain");
    // For contrast, a statement whose reading is most of its cost: a whole table, unsorted.
    db::TQuery table;
    table.SetName(QStringLiteral("whole TITULO_PAGAR"));
    table.SetDatabaseName(bench::kDatabaseName);
    table.SQL().SetText(QStringLiteral("select * from KELDO_FIN.TITULO_PAGAR"));
    for (db::TQuery* query : {&q.Q_Relatorio, &q.Q_SubRelatorio, &q.Q_RelatorioSintetico, &table}) {
        const Figure before = openAgain(*query, "1", runs);
        const Figure after = openAgain(*query, "", runs);
        std::printf("%-22s %9d %10.0f/s (%6.2f s) %10.0f/s (%6.2f s) %6.2fx\n",
                    qPrintable(query->Name()), after.rows, before.rows / before.cpu, before.cpu,
                    after.rows / after.cpu, after.cpu, before.cpu / after.cpu);
        if (before.rows != after.rows)
            std::printf("  row counts differ: %d row by row\n", before.rows);
    }
    return 0;
}
