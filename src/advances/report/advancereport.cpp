/*
 * Drives one report run. Each entry point first calls accept, which checks the period, copies the
 * filter and opens a ReadSnapshot unless a SameState keeps the current one. It then prepares the
 * queries inside endReadingIfFails, so a failure releases the snapshot before it propagates.
 * m_sameState counts live SameState guards, and endReading drops the snapshot only when that count
 * is zero. The layouts call endReading after they print.
 */
#include "report/advancereport.h"

#include "report/advancereportlayouts.h"
#include "report/reportqueries.h"

#include "db/tquery.h"
#include "reporting/aliases.h"
#include "db/readsnapshot.h"

namespace keldo::report {

PeriodRefused::PeriodRefused(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

// m_queries is initialised after m_session because of declaration order, and it needs both the
// filter and the session.
AdvanceReport::AdvanceReport(const QString& databaseName, db::Session* session)
    : m_databaseName(databaseName), m_session(session ? *session : db::Session::defaultSession()),
      m_queries(std::make_unique<ReportQueries>(m_filter, databaseName, m_session)),
      m_layouts(std::make_unique<AdvanceReportLayouts>(*m_queries))
{
    // A layout reads its lists while it prints: the run's state lasts until then.
    for (reporting::TppReport* layout :
         {&m_layouts->ppReport1(), &m_layouts->ppReport2(), &m_layouts->detailedReport()})
        layout->AfterPrint = [this] { endReading(); };
}

// Members are destroyed in reverse declaration order, which would release m_state first. The
// explicit resets release layouts, then queries, then the snapshot.
AdvanceReport::~AdvanceReport()
{
    // The queries let go of their statements before the state they read ends.
    m_layouts.reset();
    m_queries.reset();
    m_state.reset();
}

// The first guard takes the count from 0 to 1 and drops any leftover snapshot, so the next accept
// opens a fresh one. A nested guard only raises the count.
AdvanceReport::SameState::SameState(AdvanceReport& run) : m_run(run)
{
    // The first step made under it begins a state of its own, not an earlier step's.
    if (m_run.m_sameState++ == 0)
        m_run.m_state.reset();
}

AdvanceReport::SameState::~SameState()
{
    // When the last guard goes, the count is back to 0 and the snapshot ends here.
    if (--m_run.m_sameState == 0)
        m_run.endReading();
}

void AdvanceReport::endReading()
{
    if (m_sameState == 0)
        m_state.reset();
}

void AdvanceReport::checkPeriod(const AdvanceFilter& filter)
{
    if (const QString problem = periodError(filter); !problem.isEmpty())
        throw PeriodRefused(problem);
}

void AdvanceReport::accept(const AdvanceFilter& filter)
{
    // checkPeriod throws before m_filter is assigned, so a refused filter keeps the previous
    // filter.
    checkPeriod(filter);
    m_filter = filter;
    // Inside a SameState with a snapshot already open, the step reads that same state. Otherwise
    // the old snapshot is released before the new one is made, so two never coexist.
    if (m_sameState > 0 && m_state)
        return;
    m_state.reset();
    m_state = std::make_unique<db::ReadSnapshot>(m_databaseName, m_session);
}

namespace {

// A step that fails ends the run's reading (unless a SameState keeps it).
template <typename Step> auto endReadingIfFails(AdvanceReport& run, Step step)
{
    try {
        return step();
    } catch (...) {
        // The snapshot is released unless a SameState holds the count above zero, and then the
        // exception is rethrown unchanged.
        run.endReading();
        throw;
    }
}

} // namespace

reporting::Report& AdvanceReport::prepare(const AdvanceFilter& filter)
{
    accept(filter);
    return *endReadingIfFails(*this, [this] {
        // The layouts read their rows once, in order.
        const auto reading = RowReading::ForwardOnly;
        if (m_filter.analitico) {
            m_queries->prepareAnalytic(reading);
            m_layouts->setAging(nullptr);
        } else {
            // The aging is read first because readAgingRows prepares and then closes Q_Relatorio.
            // setAging only reads the figures during the call, so a local is enough.
            if (m_filter.aging) {
                const AdvanceAging aging = readAgingRows();
                m_layouts->setAging(&aging);
            } else {
                m_layouts->setAging(nullptr);
            }
            m_queries->prepareSynthetic(reading);
        }
        m_layouts->setCheckBoxes(m_filter);
        return &m_layouts->layoutFor(m_filter);
    });
}

AdvanceAging AdvanceReport::readAging(const AdvanceFilter& filter)
{
    accept(filter);
    return endReadingIfFails(*this, [this] { return readAgingRows(); });
}

AdvanceAging AdvanceReport::readAgingRows()
{
    m_queries->prepareAdvanceList(RowReading::ForwardOnly);
    // Closes Q_Relatorio whether computeAging returns or throws.
    struct CloseAtEnd
    {
        db::TQuery& query;
        ~CloseAtEnd() { query.Close(); }
    } closer{m_queries->Q_Relatorio};
    return computeAging(m_queries->Q_Relatorio, m_filter.baseDate);
}

db::TQuery& AdvanceReport::prepareRows(const AdvanceFilter& filter, ReportRows rows,
                                       RowReading reading)
{
    accept(filter);
    return *endReadingIfFails(*this, [&]() -> db::TQuery* {
        // Both analytic row kinds prepare the analytic step, since it opens both lists. Sintetico,
        // and any value not listed, falls through to the synthetic step.
        switch (rows) {
        case ReportRows::Relatorio:
            m_queries->prepareAnalytic(reading);
            return &m_queries->Q_Relatorio;
        case ReportRows::SubRelatorio:
            m_queries->prepareAnalytic(reading);
            return &m_queries->Q_SubRelatorio;
        case ReportRows::Sintetico:
            break;
        }
        m_queries->prepareSynthetic(reading);
        return &m_queries->Q_RelatorioSintetico;
    });
}

} // namespace keldo::report
