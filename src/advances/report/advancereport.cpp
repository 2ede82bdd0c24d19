#include "report/advancereport.h"

#include "report/advancereportlayouts.h"
#include "report/reportqueries.h"

#include "db/tquery.h"

namespace keldo::report {

PeriodRefused::PeriodRefused(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

AdvanceReport::AdvanceReport(const QString& databaseName, db::Session* session)
    : m_queries(std::make_unique<ReportQueries>(
          m_filter, databaseName, session ? *session : db::Session::defaultSession())),
      m_layouts(std::make_unique<AdvanceReportLayouts>(*m_queries))
{
}

AdvanceReport::~AdvanceReport() = default;

void AdvanceReport::checkPeriod(const AdvanceFilter& filter)
{
    if (const QString problem = periodError(filter); !problem.isEmpty())
        throw PeriodRefused(problem);
}

void AdvanceReport::accept(const AdvanceFilter& filter)
{
    checkPeriod(filter);
    m_filter = filter;
}

reporting::Report& AdvanceReport::prepare(const AdvanceFilter& filter)
{
    accept(filter);
    // The layouts read their rows once, in order.
    const auto reading = RowReading::ForwardOnly;
    if (m_filter.analitico) {
        m_queries->prepareAnalytic(reading);
        m_layouts->setAging(nullptr);
    } else {
        if (m_filter.aging) {
            const AdvanceAging aging = readAging(filter);
            m_layouts->setAging(&aging);
        } else {
            m_layouts->setAging(nullptr);
        }
        m_queries->prepareSynthetic(reading);
    }
    m_layouts->setCheckBoxes(m_filter);
    return m_layouts->layoutFor(m_filter);
}

AdvanceAging AdvanceReport::readAging(const AdvanceFilter& filter)
{
    accept(filter);
    m_queries->prepareAdvanceList(RowReading::ForwardOnly);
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
    switch (rows) {
    case ReportRows::Relatorio:
        m_queries->prepareAnalytic(reading);
        return m_queries->Q_Relatorio;
    case ReportRows::SubRelatorio:
        m_queries->prepareAnalytic(reading);
        return m_queries->Q_SubRelatorio;
    case ReportRows::Sintetico:
        break;
    }
    m_queries->prepareSynthetic(reading);
    return m_queries->Q_RelatorioSintetico;
}

} // namespace keldo::report
