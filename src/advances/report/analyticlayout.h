#pragma once
// Builds ppReport1, the analytic layout of the supplier-advance report: title on the first page,
// column titles on every page but the last, one group per supplier (with an inner group per
// advance that keeps an advance's line whole), one line per advance with its first document,
// page footer and grand totals. The components the run and the print handlers reach are
// returned by name; all of them belong to the report.

#include "reporting/aliasesfwd.h"

namespace keldo::report {

struct AnalyticLayout
{
    reporting::TppImage* ppImage1 = nullptr;
    reporting::TppLabel* txtDATA_INICIAL = nullptr;
    reporting::TppLabel* txtDATA_FINAL = nullptr;
    reporting::TppLabel* txtDATA_BASE = nullptr;
    reporting::TmyCheckBox* myCheckBox1 = nullptr;
    reporting::TmyCheckBox* myCheckBox2 = nullptr;
    reporting::TppDBText* ppDBText4 = nullptr;
    reporting::TppLabel* ppNomeUsuario2 = nullptr;
    reporting::TppDBCalc* DBCalc1 = nullptr;
    reporting::TppDBCalc* DBCalc7 = nullptr;
    reporting::TppDBCalc* DBCalc8 = nullptr;
    reporting::TppVariable* Variable1 = nullptr;
    reporting::TppDBCalc* DBCalc2 = nullptr;
    reporting::TppDBCalc* DBCalc3 = nullptr;
    reporting::TppDBCalc* DBCalc4 = nullptr;
    reporting::TppVariable* Variable2 = nullptr;
};

// Lays out `report` over `advances` (ppDBPipeline1, traversed) and `documents` (ppDBPipeline3,
// read at its current row). Events are left for the caller to bind.
AnalyticLayout buildAnalyticLayout(reporting::TppReport& report, reporting::TppDBPipeline& advances,
                                   reporting::TppDBPipeline& documents);

// The detailed analytic layout ("Analítico com documentos"): the same bands over `lines`, a
// pipeline over a DocumentLinesCursor, so that every document of an advance prints on its own
// line under the advance's; the advance group breaks on the cursor's ADIANTAMENTO field and
// makes one outline node per advance. `documents` is the pipeline over the document list the
// cursor moves. The group and grand totals are the analytic layout's.
AnalyticLayout buildDetailedLayout(reporting::TppReport& report, reporting::TppDBPipeline& lines,
                                   reporting::TppDBPipeline& documents);

// Page set-up, outline and thumbnails shared by both layouts: A4 landscape, 6.35 mm margins.
void setUpAdvancePage(reporting::TppReport& report);

} // namespace keldo::report
