#pragma once
// Builds ppReport1, the analytic layout of the supplier-advance report: title on the first page,
// column titles on every page but the last, one group per supplier (with an inner group per
// advance that keeps an advance's line whole), one line per advance with its first document,
// page footer and grand totals. The components the run and the print handlers reach are
// returned by name; all of them belong to the report.

#include "enginenames.h"

namespace keldo::report {

struct AnalyticLayout
{
    TppImage* ppImage1 = nullptr;
    TppLabel* txtDATA_INICIAL = nullptr;
    TppLabel* txtDATA_FINAL = nullptr;
    TppLabel* txtDATA_BASE = nullptr;
    TmyCheckBox* myCheckBox1 = nullptr;
    TmyCheckBox* myCheckBox2 = nullptr;
    TppDBText* ppDBText4 = nullptr;
    TppLabel* ppNomeUsuario2 = nullptr;
    TppDBCalc* DBCalc1 = nullptr;
    TppDBCalc* DBCalc7 = nullptr;
    TppDBCalc* DBCalc8 = nullptr;
    TppVariable* Variable1 = nullptr;
    TppDBCalc* DBCalc2 = nullptr;
    TppDBCalc* DBCalc3 = nullptr;
    TppDBCalc* DBCalc4 = nullptr;
    TppVariable* Variable2 = nullptr;
};

// Lays out `report` over `advances` (ppDBPipeline1, traversed) and `documents` (ppDBPipeline3,
// read at its current row). Events are left for the caller to bind.
AnalyticLayout buildAnalyticLayout(TppReport& report, TppDBPipeline& advances,
                                   TppDBPipeline& documents);

// The detailed analytic layout ("Analítico com documentos"): the same bands over `lines`, a
// pipeline over a DocumentLinesCursor, so that every document of an advance prints on its own
// line under the advance's; the advance group breaks on the cursor's ADIANTAMENTO field and
// makes one outline node per advance. `documents` is the pipeline over the document list the
// cursor moves. The group and grand totals are the analytic layout's.
AnalyticLayout buildDetailedLayout(TppReport& report, TppDBPipeline& lines,
                                   TppDBPipeline& documents);

// Page set-up, outline and thumbnails shared by both layouts: A4 landscape, 6.35 mm margins.
void setUpAdvancePage(TppReport& report);

} // namespace keldo::report
