#pragma once
// The three report queries of the supplier-advance report with their stored statements and
// before-open handlers bound. They belong to a run (AdvanceReport), whose filter they read: the
// handlers switch the statements' blocks from it when a query opens, and the run's data steps
// set the parameters from it.
//
// The analytic data step opens the advance list and the document list side by side (the
// document list on a companion connection of the database when it offers one, see
// BackgroundOpen); each advance then narrows the document list (`documents`), so no query runs
// per advance. A report's pass reads forward only: the lists are then read a block at a time and
// walked in step, so that memory does not grow with the rows, when the database orders rows as
// the walk compares them; otherwise, and for every other use, they are held whole and narrowed by
// the indexed client-side filter on CHAVE. The synthetic step opens its query. Errors of the data
// layer (EDatabaseError) propagate; the queries stay usable for the next run.

#include "report/advancedocuments.h"
#include "report/advancefilter.h"
#include "report/rowreading.h"

#include "db/tquery.h"

#include <QString>

#include <functional>

namespace keldo::report {

class ReportQueries
{
public:
    // `filter` is the run's; it must outlive the queries.
    ReportQueries(const AdvanceFilter& filter, const QString& databaseName,
                  db::Session& session = db::Session::defaultSession());
    ReportQueries(const ReportQueries&) = delete;
    ReportQueries& operator=(const ReportQueries&) = delete;

    db::TQuery Q_Relatorio;
    db::TQuery Q_SubRelatorio;
    db::TQuery Q_RelatorioSintetico;

    // The filter the before-open handlers read.
    const AdvanceFilter& filter() const { return m_filter; }

    using Reading = RowReading;
    // Analytic step: both lists open with their parameters set, Q_SubRelatorio unfiltered.
    void prepareAnalytic(Reading reading = Reading::Whole);
    // Synthetic step: Q_RelatorioSintetico open with its parameters set.
    void prepareSynthetic(Reading reading = Reading::Whole);
    // The advance list alone (the aging's rows): Q_Relatorio open with its parameters set.
    void prepareAdvanceList(Reading reading = Reading::Whole);

    // The document list narrowed to the advance Q_Relatorio stands on.
    AdvanceDocuments documents;

    // After prepareAnalytic: opens the advance list if closed and, for each advance in its order,
    // narrows the document list to that advance (positioned on its first document) and calls the
    // visitor. Closes the advance list at the end, as the report's pipeline does.
    using AdvanceVisitor = std::function<void(db::TQuery& relatorio, db::TQuery& subRelatorio)>;
    void forEachAdvance(const AdvanceVisitor& visit);

private:
    const AdvanceFilter& m_filter;
};

} // namespace keldo::report
