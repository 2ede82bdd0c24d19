#pragma once
// One run of the supplier-advance report, as the filter window, the report command and the
// benchmarks make it: the run holds the one copy of the filter, the three report queries that
// read it and the two layouts over them. prepare() is the whole run up to the output: the period
// check, the data read with the statements prepared from the filter, the layout's check boxes;
// the layout it returns is ready to preview, print or generate, and prints the period and the
// base date from the same filter.
//
// Every statement of one run reads one committed state of the database (db::ReadSnapshot): from
// the start of prepare(), prepareRows() or readAging() until the layout prepare() returned has
// printed, the step fails, the next step starts or endReading() is called; the advance list,
// the document list, the synthetic lines and the aging then agree whatever another program
// commits meanwhile. A caller that makes several steps of one run (the report as a workbook)
// holds a SameState across them.
//
// Errors: a period the report refuses is a PeriodRefused carrying the message the user sees,
// raised before anything is read; errors of the data layer (EDatabaseError) propagate unchanged
// and leave the run usable for the next prepare().

#include "data/connectionname.h"
#include "report/advanceaging.h"
#include "report/advancefilter.h"
#include "report/rowreading.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace keldo::db {
class ReadSnapshot;
class Session;
class TQuery;
} // namespace keldo::db
namespace keldo::reporting {
class Report;
}

namespace keldo::report {

class AdvanceReportLayouts;
class ReportQueries;

// The filter's period runs backwards: message() is the text shown to the user.
class PeriodRefused : public std::runtime_error
{
public:
    explicit PeriodRefused(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The rows a file of rows holds: one of the three report queries.
enum class ReportRows
{
    Relatorio,    // the advance list of the analytic layout
    SubRelatorio, // its document list
    Sintetico     // the lines of the synthetic layout
};

class AdvanceReport
{
public:
    // The queries run on the connection named `databaseName` of `session` (the default session
    // when null).
    explicit AdvanceReport(const QString& databaseName = data::kConnectionName,
                           db::Session* session = nullptr);
    ~AdvanceReport();
    AdvanceReport(const AdvanceReport&) = delete;
    AdvanceReport& operator=(const AdvanceReport&) = delete;

    // The run: returns the layout `filter` chooses (the analytic ppReport1, the detailed
    // analytic layout or the synthetic ppReport2) with its data read and its check boxes set;
    // the synthetic layout with the aging page when the filter asks for it (the advance list is
    // then read too).
    reporting::Report& prepare(const AdvanceFilter& filter);
    // A file of rows: the period check and the data step `rows` belongs to (the analytic one
    // opens both of its lists, as a run does); returns that query open, read as `reading` says.
    db::TQuery& prepareRows(const AdvanceFilter& filter, ReportRows rows,
                            RowReading reading = RowReading::Whole);

    // The aging of the pending advances for `filter` (period check, then the advance list).
    AdvanceAging readAging(const AdvanceFilter& filter);

    // The period check alone (PeriodRefused), for a caller that refuses a filter before it
    // connects; prepare() and prepareRows() make it too.
    static void checkPeriod(const AdvanceFilter& filter);

    // Lets go of the state the run reads (the layouts call it when they have printed).
    void endReading();
    // While it lives, the run's steps go on reading the state the first of them began with,
    // and a layout that has printed does not end it; the last one to go ends it.
    class SameState
    {
    public:
        explicit SameState(AdvanceReport& run);
        ~SameState();
        SameState(const SameState&) = delete;
        SameState& operator=(const SameState&) = delete;

    private:
        AdvanceReport& m_run;
    };

    // The filter of the last run that passed the period check.
    const AdvanceFilter& filter() const { return m_filter; }
    ReportQueries& queries() { return *m_queries; }
    AdvanceReportLayouts& layouts() { return *m_layouts; }

private:
    // The period check, then the run's state of the database.
    void accept(const AdvanceFilter& filter);
    AdvanceAging readAgingRows();

    AdvanceFilter m_filter;
    QString m_databaseName;
    db::Session& m_session;
    std::unique_ptr<ReportQueries> m_queries;
    std::unique_ptr<AdvanceReportLayouts> m_layouts;
    std::unique_ptr<db::ReadSnapshot> m_state;
    int m_sameState = 0; // SameState objects alive
};

} // namespace keldo::report
