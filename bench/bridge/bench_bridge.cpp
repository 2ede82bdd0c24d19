// Figures of the Oracle dialect bridge:
// - translation time of the module's report statements, the first time and from the cache
//   (beside a plain hash-map lookup of the same text);
// - a one-million-row aggregate through the bridge beside the same query written natively for
//   SQLite, run alternately on one connection (ratio of the best times).
// Times are processor time of this process. Prints figures; never fails on time.
#include "bridge/bridge.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Processor time of this process: the machine may be shared, wall time would count the others.
struct Clock
{
    using time_point = double;
    // Seconds as a double from CLOCK_PROCESS_CPUTIME_ID: processor time of all this process's
    // threads, not the wall clock.
    static double now()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
};

double secondsSince(double start)
{
    return Clock::now() - start;
}

// Reads the whole file as bytes; a path that cannot be opened gives an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// For each report statement, three figures: the best of 200 uncached translations, the mean of
// 200000 cached ones, and the mean time to hash the same text, a floor for any lookup keyed by the
// text.
void translationFigures()
{
    std::printf("Translation (Oracle text -> SQLite text)\n");
    for (const char* name : {"q_relatorio.sql", "q_subrelatorio.sql", "q_relatoriosintetico.sql"}) {
        const std::string sql = readFile(std::string(KELDO_BRIDGE_CORPUS) + "/" + name);
        // Lines are the newlines plus one, so a text ending in a newline counts one line more than
        // it shows.
        const long lines = std::count(sql.begin(), sql.end(), '\n') + 1;
        constexpr int firstRuns = 200;
        // The start of 1e9 seconds is above any run, so the first measurement replaces it; the
        // minimum is kept so that a run slowed by something else does not count.
        double best = 1e9;
        for (int i = 0; i < firstRuns; ++i) {
            const auto start = Clock::now();
            const auto t = keldo::bridge::translateUncached(sql);
            best = std::min(best, secondsSince(start));
        }
        // One cached call first puts the text in the cache, so every timed call below is a hit.
        keldo::bridge::translate(sql);
        constexpr int hits = 200000;
        auto start = Clock::now();
        std::size_t sink = 0;
        for (int i = 0; i < hits; ++i)
            sink += keldo::bridge::translate(sql)->statements.size();
        const double hit = secondsSince(start) / hits;
        // Baseline: hashing the text with the standard library's string hash.
        start = Clock::now();
        for (int i = 0; i < hits; ++i)
            sink += std::hash<std::string_view>{}(std::string_view(sql).substr(i % 2));
        const double lookup = secondsSince(start) / hits;
        // sink only chooses between "" and " " as the last argument, which makes both loops' sums
        // part of the output.
        std::printf("  %-26s %4ld lines, %6zu bytes: first %.3f ms, cached %.2f us "
                    "(std::hash of the text %.2f us)%s\n",
                    name, lines, sql.size(), best * 1e3, hit * 1e6, lookup * 1e6, sink ? "" : " ");
    }
}

// A failing statement prints SQLite's message and ends the process with status 1.
void exec(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        std::exit(1);
    }
}

// The time covers preparing and stepping every row; column 1 of each row is added to checksum,
// which is reset per call, so the bridge and native runs of a case can be compared by their sums.
double runQuery(sqlite3* db, const std::string& sql, double& checksum)
{
    sqlite3_stmt* st = nullptr;
    const auto start = Clock::now();
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    checksum = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        checksum += sqlite3_column_double(st, 1);
    sqlite3_finalize(st);
    return secondsSince(start);
}

void aggregateFigures()
{
    sqlite3* db = nullptr;
    // The table lives in memory, so disk speed does not enter the figures; the bridge's Oracle
    // functions are registered on the connection before any translated statement runs on it.
    sqlite3_open(":memory:", &db);
    keldo::bridge::ConnectionInfo info;
    keldo::bridge::registerOracleFunctions(db, &info);
    // The quoted name keeps the dot inside one table name, as the native queries write it. The
    // rows: supplier i % 500, VALOR ((i * 7919) % 1000000) / 100, and no VALOR_PAGO when i % 3 is
    // 0; for i = 3 that is supplier 3, VALOR 237.57, VALOR_PAGO null.
    exec(db, "CREATE TABLE \"KELDO_FIN.TITULO_PAGAR\" (SEQUENCIAL_TITULO_PAGAR INTEGER PRIMARY "
             "KEY, CODIGO_FORNECEDOR INTEGER, VALOR REAL, VALOR_PAGO REAL)");
    // One million titles of 500 suppliers, amounts in cents, some payments missing.
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
             "INSERT INTO \"KELDO_FIN.TITULO_PAGAR\" SELECT i, i % 500, "
             "((i * 7919) % 1000000) / 100.0, CASE WHEN i % 3 = 0 THEN NULL ELSE "
             "((i * 104729) % 100000) / 100.0 END FROM n");

    // Each case pairs an Oracle-dialect text for the bridge with a hand-written SQLite equivalent:
    // NVL beside IFNULL, DECODE over MOD beside CASE with % and IS.
    struct Case
    {
        const char* label;
        std::string oracle;
        std::string native;
    };
    const std::vector<Case> cases = {
        {"SUM per supplier",
         "SELECT TP.CODIGO_FORNECEDOR, SUM(TP.VALOR), COUNT(*) FROM KELDO_FIN.TITULO_PAGAR TP "
         "GROUP BY TP.CODIGO_FORNECEDOR",
         "SELECT TP.CODIGO_FORNECEDOR, SUM(TP.VALOR), COUNT(*) FROM \"KELDO_FIN.TITULO_PAGAR\" TP "
         "GROUP BY TP.CODIGO_FORNECEDOR"},
        {"SUM of a difference with NVL",
         "SELECT TP.CODIGO_FORNECEDOR, SUM(TP.VALOR - NVL(TP.VALOR_PAGO, 0)) FROM "
         "KELDO_FIN.TITULO_PAGAR TP GROUP BY TP.CODIGO_FORNECEDOR",
         "SELECT TP.CODIGO_FORNECEDOR, SUM(TP.VALOR - IFNULL(TP.VALOR_PAGO, 0)) FROM "
         "\"KELDO_FIN.TITULO_PAGAR\" TP GROUP BY TP.CODIGO_FORNECEDOR"},
        {"SUM of a converted amount",
         "SELECT TP.CODIGO_FORNECEDOR, SUM(DECODE(MOD(TP.CODIGO_FORNECEDOR, 2), 0, TP.VALOR, "
         "TP.VALOR * 5.4321)) FROM KELDO_FIN.TITULO_PAGAR TP GROUP BY TP.CODIGO_FORNECEDOR",
         "SELECT TP.CODIGO_FORNECEDOR, SUM(CASE WHEN TP.CODIGO_FORNECEDOR % 2 IS 0 THEN TP.VALOR "
         "ELSE TP.VALOR * 5.4321 END) FROM \"KELDO_FIN.TITULO_PAGAR\" TP "
         "GROUP BY TP.CODIGO_FORNECEDOR"},
    };
    std::printf("One-million-row aggregate, bridge vs native SQLite (best of 5, alternating)\n");
    for (const auto& c : cases) {
        // Only the first translated statement runs; each case's Oracle text is a single SELECT.
        const std::string translated = keldo::bridge::translate(c.oracle)->statements.at(0);
        double bestBridge = 1e9, bestNative = 1e9, sumBridge = 0, sumNative = 0;
        // The two versions alternate five times on the same connection, so neither always runs
        // right after the other; the best of each is kept, and a ratio above 1 means the bridge
        // version took longer.
        for (int i = 0; i < 5; ++i) {
            bestBridge = std::min(bestBridge, runQuery(db, translated, sumBridge));
            bestNative = std::min(bestNative, runQuery(db, c.native, sumNative));
        }
        std::printf("  %-30s bridge %.1f ms, native %.1f ms, ratio %.2f (checksums %.2f / %.2f)\n",
                    c.label, bestBridge * 1e3, bestNative * 1e3, bestBridge / bestNative, sumBridge,
                    sumNative);
    }
    sqlite3_close(db);
}

} // namespace

int main()
{
    translationFigures();
    aggregateFigures();
    return 0;
}
