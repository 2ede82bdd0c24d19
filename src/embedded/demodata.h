#pragma once
// The demo data set: a few companies, suppliers and advances of the year 2024, each advance
// built to show one rule of the supplier-advance tracking report. Read it with the report
// filters: period 01/01/2024 to 30/06/2024, base date 30/06/2024.
// Throws std::runtime_error carrying SQLite's message when a row is refused.

#include <string>
#include <vector>

struct sqlite3;

namespace keldo::embedded {

// Loads the demo rows into a database created by createSchema, in one transaction.
void loadDemoData(sqlite3* db);

// The rows every data set shares (companies with the logo, national currency, accounts,
// purchase and sales orders, settlement types, parameters, error messages), without a
// transaction of its own. Returns the number of rows written.
long long loadReferenceData(sqlite3* db);

// The company logo of the demo: a small Windows bitmap (BMP file bytes).
std::vector<unsigned char> demoLogoBitmap();

} // namespace keldo::embedded
