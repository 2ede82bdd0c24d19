// Figures of the embedded database generator, for N = 10,000 and 100,000 advances (or the
// counts given as arguments):
// - generation alone into an in-memory database (rows and advances per second);
// - the whole database file as keldo-demo-db builds it (tables, rows, indexes, statistics,
//   sync and rename), with its size on disk.
// Wall time and processor time are both shown: the machine may be shared. Never fails on time.

#include "embedded/databasefile.h"
#include "embedded/generator.h"
#include "embedded/schema.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Stopwatch
{
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();

    double wallSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double cpuSeconds() const { return static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

void inMemory(long long advances)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    keldo::embedded::createTables(db);
    Stopwatch watch;
    auto counts = keldo::embedded::generate(db, advances, 1);
    double wall = watch.wallSeconds(), cpu = watch.cpuSeconds();
    sqlite3_close(db);
    std::printf("%-8s %9lld %9lld %8.2f %8.2f %12.0f %12.0f %12s\n", "memory", advances,
                counts.rows, wall, cpu, counts.rows / wall, advances / wall, "-");
}

void toFile(long long advances, const std::filesystem::path& folder)
{
    keldo::embedded::DatabaseFileOptions options;
    options.output = (folder / ("bench-" + std::to_string(advances) + ".db")).string();
    options.content = keldo::embedded::DatabaseFileOptions::Content::Generated;
    options.advances = advances;
    options.replace = true;
    Stopwatch watch;
    auto result = keldo::embedded::buildDatabaseFile(options);
    double wall = watch.wallSeconds(), cpu = watch.cpuSeconds();
    std::printf("%-8s %9lld %9lld %8.2f %8.2f %12.0f %12.0f %12lld\n", "file", advances,
                result.counts.rows, wall, cpu, result.counts.rows / wall, advances / wall,
                result.fileBytes);
    std::filesystem::remove(options.output);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<long long> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoll(argv[i]));
    if (counts.empty())
        counts = {10000, 100000};
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::printf("%-8s %9s %9s %8s %8s %12s %12s %12s\n", "target", "advances", "rows", "wall s",
                "cpu s", "rows/s", "advances/s", "file bytes");
    try {
        for (long long n : counts) {
            inMemory(n);
            toFile(n, folder);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_embedded: %s\n", error.what());
        return 1;
    }
    return 0;
}
