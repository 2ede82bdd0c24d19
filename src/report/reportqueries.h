#pragma once
// The three report queries of the supplier-advance report with their stored statements and
// before-open handlers bound, and the data steps of a run: what the report window holds as its
// components and what the report command and the benchmarks drive without a window.
//
// A run closes the queries and sets their parameters from the filter. The analytic run opens
// the advance list and the document list, whole, side by side (the document list on a
// companion connection of the database when it offers one, see BackgroundOpen); each advance
// then narrows the document list with the indexed client-side filter on CHAVE, so no query runs
// per advance. The synthetic run opens its query. Either way the data is read when the run is
// prepared, before a preview or a file is made of it. Errors of the data layer
// (EDatabaseError) propagate; the queries stay usable for the next run.

#include "advancefilter.h"

#include "tquery.h"

#include <QString>

#include <functional>

namespace keldo::report {

class ReportQueries
{
public:
    explicit ReportQueries(const QString& databaseName = QStringLiteral("Data_Base"),
                           db::Session& session = db::Session::defaultSession());
    ReportQueries(const ReportQueries&) = delete;
    ReportQueries& operator=(const ReportQueries&) = delete;

    db::TQuery Q_Relatorio;
    db::TQuery Q_SubRelatorio;
    db::TQuery Q_RelatorioSintetico;

    // The filter the before-open handlers read; a run sets it.
    const AdvanceFilter& filter() const { return m_filter; }
    void setFilter(const AdvanceFilter& filter) { m_filter = filter; }

    // Analytic run: both lists open with their parameters set, Q_SubRelatorio unfiltered.
    void prepareAnalytic(const AdvanceFilter& filter);
    // Synthetic run: Q_RelatorioSintetico open with its parameters set.
    void prepareSynthetic(const AdvanceFilter& filter);

    // After prepareAnalytic: opens the advance list if closed and, for each advance in its order,
    // narrows the document list to that advance (positioned on its first document) and calls the
    // visitor. Closes the advance list at the end, as the report's pipeline does.
    using AdvanceVisitor = std::function<void(db::TQuery& relatorio, db::TQuery& subRelatorio)>;
    void forEachAdvance(const AdvanceVisitor& visit);

private:
    AdvanceFilter m_filter;
};

} // namespace keldo::report
