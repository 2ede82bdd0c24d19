#pragma once
// Large data sets for benchmarks and load tests: N advances in the demo's proportions of
// report branches, currencies and states, spread over a few thousand suppliers and the year
// 2024, the same rows for the same seed. Runs in one transaction with prepared statements.
// Throws std::runtime_error carrying SQLite's message; nothing is kept on failure.

#include <cstdint>

struct sqlite3;

namespace keldo::embedded {

struct GeneratedCounts
{
    long long advances = 0;
    long long suppliers = 0;
    long long rows = 0; // every row inserted, reference data included
};

// Fills a database created by createSchema (or createTables: the indexes may come after) that
// holds no rows yet: the reference rows (companies, accounts, ...) are written here too.
GeneratedCounts generate(sqlite3* db, long long advances, std::uint64_t seed);

} // namespace keldo::embedded
