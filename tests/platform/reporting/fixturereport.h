#pragma once
// A small report with two nested groups over an in-memory data set, shared by the engine,
// device and viewer tests. Small paper (150 x 100 mm) so that a dozen rows make three pages:
// supplier 202 does not fit under supplier 101 and moves whole to page 2, supplier 303 moves
// whole to page 3, the last page, which has no page header.

#include "reporting/aliases.h"
#include "reporting/memorycursor.h"

#include <memory>

namespace fixture {

using namespace keldo::reporting;

struct FixtureReport
{
    FixtureReport();

    MemoryCursor data;
    MemoryCursor docs;
    Pipeline main;
    Pipeline docPipeline;
    Report report;

    Group* supplierGroup = nullptr;
    Group* keyGroup = nullptr;
    DBCalc* groupSum = nullptr;
    DBCalc* groupMax = nullptr;
    Variable* groupBalance = nullptr;
    DBCalc* totalSum = nullptr;
    DBCalc* totalComp = nullptr;
    Variable* grandBalance = nullptr;
    DBMemo* note = nullptr;
    CheckBox* pending = nullptr;
    // Values the balance events saw, in print order.
    std::vector<double> balancesSeen;
};

// Rows: supplier, name, key, date-time, amount, percentage, compensated, note.
std::unique_ptr<FixtureReport> makeFixture();

} // namespace fixture
