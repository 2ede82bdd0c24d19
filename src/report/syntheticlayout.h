#pragma once
// Builds ppReport2, the synthetic layout of the supplier-advance report: title on the first
// page, column titles on every page, one line per supplier and company, page footer and totals.
// The components the run and the print handlers reach are returned by name; all of them belong
// to the report.

#include "enginenames.h"

namespace keldo::report {

struct SyntheticLayout
{
    TppImage* ppImage2 = nullptr;
    TppLabel* txtDATA_INICIAL = nullptr;
    TppLabel* txtDATA_FINAL = nullptr;
    TmyCheckBox* myCheckBox3 = nullptr;
    TmyCheckBox* myCheckBox4 = nullptr;
    TppLabel* ppNomeUsuario1 = nullptr;
};

// Lays out `report` over `lines` (ppDBPipeline2). Events are left for the caller to bind.
SyntheticLayout buildSyntheticLayout(TppReport& report, TppDBPipeline& lines);

} // namespace keldo::report
