#pragma once
// Builds ppReport2, the synthetic layout of the supplier-advance report: title on the first
// page, column titles on every page, one line per supplier and company, page footer and totals.
// The components the run and the print handlers reach are returned by name; all of them belong
// to the report. The aging of the pending advances is an appendix band, hidden until a run
// asks for it: a page of its own after the totals, one line per supplier and a total line.

#include "enginenames.h"

#include <array>

namespace keldo::report {

struct SyntheticLayout
{
    TppImage* ppImage2 = nullptr;
    TppLabel* txtDATA_INICIAL = nullptr;
    TppLabel* txtDATA_FINAL = nullptr;
    TmyCheckBox* myCheckBox3 = nullptr;
    TmyCheckBox* myCheckBox4 = nullptr;
    TppLabel* ppNomeUsuario1 = nullptr;
    // The aging page: its band, its title, and one memo per column (supplier, the five buckets,
    // the total), each one line per supplier and the total line last.
    TppBand* aging = nullptr;
    TppLabel* agingTitle = nullptr;
    std::array<TppMemo*, 7> agingColumns{};
};

// Lays out `report` over `lines` (ppDBPipeline2). Events are left for the caller to bind.
SyntheticLayout buildSyntheticLayout(TppReport& report, TppDBPipeline& lines);

} // namespace keldo::report
