#pragma once
// The layouts of the supplier-advance report: ppReport1, the analytic report (advances per
// supplier, each line with its first document), ppReport2, the synthetic report (one line per
// supplier and company), and the detailed analytic report (every document of each advance on a
// line of its own), with their pipelines over the report queries and their print-time handlers. The
// report window holds one of these beside its ReportQueries; the report command and the benchmarks
// build one without a window. Nothing here names a widget: the layouts need the engine and Qt Gui
// only.
//
// Ownership: owns both layouts, their bands and components, and the three pipelines; the
// queries are the run's (AdvanceReport) and must outlive this object. The run prepares the
// queries, sets the check boxes (setCheckBoxes) and hands out the layout the filter chooses
// (layoutFor). The titles print the period and the base date from the queries' filter.
//
// Errors: a database error while a layout is generated reaches the caller unchanged (the
// pipelines close what they opened); the logo is fetched at most once per layout object and
// any failure to get it leaves the picture empty without a word.

#include "reporting/aliasesfwd.h"

#include <memory>
#include <optional>

namespace keldo::report {

struct AdvanceAging;
struct AdvanceFilter;
class ReportQueries;

class AdvanceReportLayouts
{
public:
    explicit AdvanceReportLayouts(ReportQueries& queries);
    ~AdvanceReportLayouts();
    AdvanceReportLayouts(const AdvanceReportLayouts&) = delete;
    AdvanceReportLayouts& operator=(const AdvanceReportLayouts&) = delete;

    // Analytic layout over ppDBPipeline1 (Q_Relatorio), showing ppDBPipeline3 (Q_SubRelatorio).
    reporting::TppReport& ppReport1();
    // Synthetic layout over ppDBPipeline2 (Q_RelatorioSintetico).
    reporting::TppReport& ppReport2();
    // "Analítico com documentos": the analytic bands over the advance list and the document
    // list read together (DocumentLinesCursor); the same queries as ppReport1.
    reporting::TppReport& detailedReport();
    // ppReport1 when the filter asks for the analytic layout (the detailed one when it also asks
    // for the documents), else ppReport2.
    reporting::TppReport& layoutFor(const AdvanceFilter& filter);

    reporting::TppDBPipeline& ppDBPipeline1();
    reporting::TppDBPipeline& ppDBPipeline2();
    reporting::TppDBPipeline& ppDBPipeline3();

    // "Pendentes" / "Compensados" of the analytic title (1, 2) and of the synthetic title (3, 4).
    reporting::TmyCheckBox& myCheckBox1();
    reporting::TmyCheckBox& myCheckBox2();
    reporting::TmyCheckBox& myCheckBox3();
    reporting::TmyCheckBox& myCheckBox4();
    // What the run does with the check boxes: for the analytic layout myCheckBox1 and 2 (and
    // the detailed layout's own pair), for the synthetic one myCheckBox3 and 4, from the
    // filter's pending and compensated choices. The other layout's boxes keep their state.
    void setCheckBoxes(const AdvanceFilter& filter);

    // The synthetic layout's aging page: shown with these figures, or hidden (nullptr).
    void setAging(const AdvanceAging* aging);

    // A fixed print date-time (days since 30/12/1899) on both layouts' page footers, for
    // repeatable output; nullopt: the clock at each run.
    void setPrintDateTime(std::optional<double> when);

    // The logo pictures of the two titles (their tag is 1 once the logo was asked for) and the
    // user labels of the two page footers.
    reporting::TppImage& ppImage1();
    reporting::TppImage& ppImage2();
    reporting::TppLabel& ppNomeUsuario1();
    reporting::TppLabel& ppNomeUsuario2();

    // Print-time handlers bound in the layouts (public so that a window can name them).
    void ppReport1BeforePrint();
    void ppReport2BeforePrint();
    void ppDBText4Print();
    void detailedReportBeforePrint();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace keldo::report
