#pragma once
// Builds ppReport2, the synthetic layout of the supplier-advance report: title on the first
// page, column titles on every page, one line per supplier and company, page footer and totals.
// The components the run and the print handlers reach are returned by name; all of them belong
// to the report. The aging of the pending advances is an appendix band, hidden until a run
// asks for it: a page of its own after the totals, one line per supplier and a total line.

#include "reporting/aliasesfwd.h"

#include <array>

namespace keldo::report {

struct SyntheticLayout
{
    reporting::TppImage* ppImage2 = nullptr;
    reporting::TppLabel* txtDATA_INICIAL = nullptr;
    reporting::TppLabel* txtDATA_FINAL = nullptr;
    reporting::TmyCheckBox* myCheckBox3 = nullptr;
    reporting::TmyCheckBox* myCheckBox4 = nullptr;
    reporting::TppLabel* ppNomeUsuario1 = nullptr;
    // The aging page: its band, its title, and one memo per column (supplier, the five buckets,
    // the total), each one line per supplier and the total line last.
    reporting::TppBand* aging = nullptr;
    reporting::TppLabel* agingTitle = nullptr;
    std::array<reporting::TppMemo*, 7> agingColumns{};
};

// Lays out `report` over `lines` (ppDBPipeline2). Events are left for the caller to bind.
SyntheticLayout buildSyntheticLayout(reporting::TppReport& report, reporting::TppDBPipeline& lines);

} // namespace keldo::report
