// Figures of the supplier-advance report's data for generated databases of N advances (default
// 10,000 and 100,000): the analytic run (document list opened once, advance list opened and each
// advance narrowing the document list by its key) and the synthetic run, each in a child process
// of its own so that its peak memory is its own. Prints wall and processor time, the time per
// 1,000 advances, peak resident memory, and where the time goes (processor seconds): the
// statement stepped bare on SQLite (execution, database functions, decimal arithmetic) against
// the query's Open (which also converts and stores every row). With --plans, SQLite's plan of
// each switched statement. With --dump DIR, each switched statement as a script for the sqlite3
// shell (parameter values set, the functions loaded from keldo_functions.so), to try plans by hand.
// KELDO_BENCH_PRAGMAS="PRAGMA cache_size = -262144;" runs the queries with other connection
// settings (here a page cache of 256 MB instead of SQLite's 2 MB), to show how much of the cost
// is pages read again. Never fails on time.

#include "benchdata.h"
#include "embedded/databasefile.h"
#include "embedded/embeddeddatabase.h"
#include "db/sqliteaccess.h"
#include "db/statementtext.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "format/tdatetime.h"
#include "report/advancequeries.h"
#include "report/advancereport.h"
#include "report/reportqueries.h"
#include "report/statements.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace keldo;

namespace {

double processCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Wall time and this process's processor time: on a shared machine the processor time is the
// steadier figure.
struct Stopwatch
{
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = processCpu();
    double wallSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double cpuSeconds() const { return processCpu() - cpu; }
};

// The SQLite text of a query's statement as its before-open handler leaves it.
std::string translated(db::TQuery& q)
{
    return db::sqlite::statements(q.SQL().Text()).at(0);
}

// Binds the query's parameter values by marker order as the driver does, steps every row.
double stepBare(sqlite3* handle, db::TQuery& q, long long& rows)
{
    const QStringList markers = db::driverMarkers(q.SQL().Text());
    const std::string sql = translated(q);
    sqlite3_stmt* stmt = nullptr;
    Stopwatch watch;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    for (int i = 0; i < markers.size(); ++i) {
        const db::TParam& p = q.ParamByName(markers[i]);
        const int n = i + 1;
        if (p.DataType() == db::ftString)
            sqlite3_bind_text(stmt, n, p.AsString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        else if (p.DataType() == db::ftDate || p.DataType() == db::ftDateTime)
            sqlite3_bind_text(stmt, n, format::DateTimeToIso(p.AsDateTime()).toUtf8().constData(),
                              -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_double(stmt, n, p.AsFloat());
    }
    rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(handle));
    return watch.cpuSeconds();
}

struct Figures
{
    double wall = 0, cpu = 0;         // the run
    double bareMain = 0, bareSub = 0; // statements stepped bare
    double openMain = 0, openSub = 0; // the queries' Open
    long long mainRows = 0, subRows = 0, docsSeen = 0;
};

Figures analyticRun(const std::string& path)
{
    auto database = bench::openDatabase(path);
    report::AdvanceReport advanceReport(bench::kDatabaseName);
    report::ReportQueries& q = advanceReport.queries();
    Figures fig;
    Stopwatch run;
    Stopwatch sub;
    // Opens the advance list and the document list, whole.
    advanceReport.prepareRows(bench::benchFilter(true), report::ReportRows::Relatorio);
    fig.openSub = sub.cpuSeconds();
    fig.subRows = q.Q_SubRelatorio.RecordCount();
    Stopwatch main;
    bool first = true;
    q.forEachAdvance([&](db::TQuery& rel, db::TQuery& docs) {
        if (first) {
            fig.openMain = main.cpuSeconds();
            fig.mainRows = rel.RecordCount();
            first = false;
        }
        // What the line prints: the advance's fields and its first document.
        (void)rel.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).AsFloat();
        if (!docs.IsEmpty())
            fig.docsSeen += docs.FieldByName(QStringLiteral("SALDO")).IsNull() ? 0 : 1;
    });
    fig.wall = run.wallSeconds();
    fig.cpu = run.cpuSeconds();
    // The same statements stepped bare, for the split of the time.
    sqlite3* handle = db::sqlite::nativeHandle(database->Handle());
    long long n = 0;
    report::Q_RelatorioBeforeOpen(q.Q_Relatorio, q.filter());
    fig.bareMain = stepBare(handle, q.Q_Relatorio, n);
    fig.bareSub = stepBare(handle, q.Q_SubRelatorio, n);
    return fig;
}

Figures syntheticRun(const std::string& path)
{
    auto database = bench::openDatabase(path);
    report::AdvanceReport advanceReport(bench::kDatabaseName);
    report::ReportQueries& q = advanceReport.queries();
    Figures fig;
    Stopwatch run;
    advanceReport.prepareRows(bench::benchFilter(false), report::ReportRows::Sintetico);
    fig.openMain = run.cpuSeconds();
    for (q.Q_RelatorioSintetico.First(); !q.Q_RelatorioSintetico.Eof();
         q.Q_RelatorioSintetico.Next())
        ++fig.mainRows;
    fig.wall = run.wallSeconds();
    fig.cpu = run.cpuSeconds();
    long long n = 0;
    fig.bareMain =
        stepBare(db::sqlite::nativeHandle(database->Handle()), q.Q_RelatorioSintetico, n);
    return fig;
}

// Runs one measurement in a child process; returns its figures and peak resident memory (kB).
bool measure(bool analytic, const std::string& path, Figures& fig, long& peakKb)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int status = 0;
        try {
            embedded::installEmbeddedDatabase();
            if (const char* pragmas = std::getenv("KELDO_BENCH_PRAGMAS")) {
                // Experiments with the connection's settings (page cache, memory mapping).
                const std::string text = pragmas;
                db::sqlite::addConnectionInitializer("bench-pragmas", [text](sqlite3* h) {
                    sqlite3_exec(h, text.c_str(), nullptr, nullptr, nullptr);
                });
            }
            fig = analytic ? analyticRun(path) : syntheticRun(path);
            if (write(fds[1], &fig, sizeof fig) != ssize_t(sizeof fig))
                status = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "run failed: %s\n", e.what());
            status = 1;
        }
        _exit(status);
    }
    close(fds[1]);
    const bool got = read(fds[0], &fig, sizeof fig) == ssize_t(sizeof fig);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakKb = usage.ru_maxrss;
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void printPlans(const std::string& path)
{
    embedded::installEmbeddedDatabase();
    auto database = bench::openDatabase(path);
    sqlite3* handle = db::sqlite::nativeHandle(database->Handle());
    report::AdvanceReport advanceReport(bench::kDatabaseName);
    report::ReportQueries& q = advanceReport.queries();
    const report::AdvanceFilter f = bench::benchFilter(true);
    report::Q_RelatorioBeforeOpen(q.Q_Relatorio, f);
    report::Q_SubRelatorioBeforeOpen(q.Q_SubRelatorio, f);
    report::Q_RelatorioSinteticoBeforeOpen(q.Q_RelatorioSintetico, f);
    for (db::TQuery* query : {&q.Q_Relatorio, &q.Q_SubRelatorio, &q.Q_RelatorioSintetico}) {
        std::printf("\n-- plan of %s\n", qPrintable(query->Name()));
        const std::string sql = "EXPLAIN QUERY PLAN " + translated(*query);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            std::printf("cannot prepare: %s\n", sqlite3_errmsg(handle));
            continue;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW)
            std::printf("%4d %4d  %s\n", sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1),
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
        sqlite3_finalize(stmt);
    }
}

// The value a parameter is bound with, as an SQL literal for the shell's .parameter command.
std::string shellLiteral(const db::TParam& p)
{
    QString text;
    if (p.DataType() == db::ftString)
        text = p.AsString();
    else if (p.DataType() == db::ftDate || p.DataType() == db::ftDateTime)
        text = format::DateTimeToIso(p.AsDateTime());
    else
        return std::to_string(p.AsFloat());
    return "\"'" + text.replace(QLatin1Char('\''), QStringLiteral("''")).toStdString() + "'\"";
}

void dumpStatements(const std::string& path, const std::string& folder)
{
    embedded::installEmbeddedDatabase();
    auto database = bench::openDatabase(path);
    report::AdvanceReport advanceReport(bench::kDatabaseName);
    report::ReportQueries& q = advanceReport.queries();
    const report::AdvanceFilter f = bench::benchFilter(true);
    // Sets the parameters (and opens the lists).
    advanceReport.prepareRows(f, report::ReportRows::Relatorio);
    advanceReport.prepareRows(bench::benchFilter(false), report::ReportRows::Sintetico);
    report::Q_RelatorioBeforeOpen(q.Q_Relatorio, f);
    report::Q_SubRelatorioBeforeOpen(q.Q_SubRelatorio, f);
    report::Q_RelatorioSinteticoBeforeOpen(q.Q_RelatorioSintetico, bench::benchFilter(false));
    std::filesystem::create_directories(folder);
    for (db::TQuery* query : {&q.Q_Relatorio, &q.Q_SubRelatorio, &q.Q_RelatorioSintetico}) {
        const QStringList markers = db::driverMarkers(query->SQL().Text());
        const std::string file = folder + "/" + query->Name().toStdString() + ".sql";
        std::FILE* out = std::fopen(file.c_str(), "w");
        if (!out)
            throw std::runtime_error("cannot write " + file);
        for (int i = 0; i < markers.size(); ++i)
            std::fprintf(out, ".parameter set ?%d %s\n", i + 1,
                         shellLiteral(query->ParamByName(markers[i])).c_str());
        std::fprintf(out, "%s;\n", translated(*query).c_str());
        if (std::fclose(out) != 0)
            throw std::runtime_error("cannot write " + file);
        std::printf("wrote %s\n", file.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<long long> counts;
    bool plans = false;
    std::string dumpFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--plans")
            plans = true;
        else if (std::string(argv[i]) == "--dump" && i + 1 < argc)
            dumpFolder = argv[++i];
        else
            counts.push_back(std::atoll(argv[i]));
    }
    if (counts.empty())
        counts = {10000, 100000};
    std::printf("%-9s %8s %8s %8s %8s %8s %11s %11s %8s %8s %8s %8s %8s\n", "run", "advances",
                "rows", "docs", "wall s", "cpu s", "wall/1000", "cpu/1000", "peak MB", "open",
                "bare", "openSub", "bareSub");
    for (long long n : counts) {
        std::string path;
        try {
            path = bench::generatedDatabase("bench-report", n);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot build the database: %s\n", e.what());
            return 1;
        }
        for (bool analytic : {true, false}) {
            Figures fig;
            long peakKb = 0;
            if (!measure(analytic, path, fig, peakKb)) {
                std::fprintf(stderr, "%s run of %lld advances failed\n",
                             analytic ? "analytic" : "synthetic", n);
                continue;
            }
            const double thousands = double(n) / 1000.0;
            std::printf("%-9s %8lld %8lld %8lld %8.2f %8.2f %11.4f %11.4f %8.1f %8.2f %8.2f %8.2f "
                        "%8.2f\n",
                        analytic ? "analytic" : "synthetic", n, fig.mainRows, fig.subRows, fig.wall,
                        fig.cpu, fig.wall / thousands, fig.cpu / thousands, peakKb / 1024.0,
                        fig.openMain, fig.bareMain, fig.openSub, fig.bareSub);
            std::fflush(stdout);
        }
        if (plans && n == counts.front())
            printPlans(path);
        if (!dumpFolder.empty() && n == counts.front()) {
            dumpStatements(path, dumpFolder);
            std::filesystem::copy_file(path, dumpFolder + "/advances.db",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::filesystem::remove(path);
    }
    return 0;
}
