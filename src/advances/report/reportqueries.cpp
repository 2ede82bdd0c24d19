/*
 * Owns the three report queries. At construction it gives each one its name, database and
 * statement, and binds its BeforeOpen to the matching filter handler. Each prepare method closes
 * its queries, sets the reading direction and run parameters, then reopens them. The analytic
 * preparation opens the advance list and document list side by side. forEachAdvance walks the
 * advance list and selects each advance's documents before handing both queries to the visitor.
 */
#include "report/reportqueries.h"

#include "report/advancequeries.h"
#include "report/statements.h"

#include "db/backgroundopen.h"
#include "db/tfield.h"

namespace keldo::report {

namespace {

// Closes the query when the scope ends, including when the visitor throws.
struct CloseAtEnd
{
    db::TQuery& query;
    ~CloseAtEnd() { query.Close(); }
};

void setUp(db::TQuery& query, const QString& name, const QString& databaseName,
           const QString& statement)
{
    query.SetName(name);
    query.SetDatabaseName(databaseName);
    query.SQL().SetText(statement);
}

} // namespace

ReportQueries::ReportQueries(const AdvanceFilter& filter, const QString& databaseName,
                             db::Session& session)
    : Q_Relatorio(session), Q_SubRelatorio(session), Q_RelatorioSintetico(session),
      documents(Q_Relatorio, Q_SubRelatorio), m_filter(filter)
{
    setUp(Q_Relatorio, QStringLiteral("Q_Relatorio"), databaseName, relatorioStatement());
    setUp(Q_SubRelatorio, QStringLiteral("Q_SubRelatorio"), databaseName, subRelatorioStatement());
    setUp(Q_RelatorioSintetico, QStringLiteral("Q_RelatorioSintetico"), databaseName,
          relatorioSinteticoStatement());
    // Each open calls the handler with the query and m_filter. The lambdas capture `this`, and the
    // queries are members, so they never outlive it.
    Q_Relatorio.BeforeOpen = [this](db::TQuery& q) { Q_RelatorioBeforeOpen(q, m_filter); };
    Q_SubRelatorio.BeforeOpen = [this](db::TQuery& q) { Q_SubRelatorioBeforeOpen(q, m_filter); };
    Q_RelatorioSintetico.BeforeOpen = [this](db::TQuery& q) {
        Q_RelatorioSinteticoBeforeOpen(q, m_filter);
    };
}

void ReportQueries::prepareAnalytic(Reading reading)
{
    // Both lists close first, so the direction and parameters set below take effect at the next
    // open.
    Q_Relatorio.Close();
    Q_SubRelatorio.Close();
    // Walking the lists in step needs the database's order to be the walk's.
    const bool forwardOnly = reading == Reading::ForwardOnly && Q_Relatorio.OrdersAsCompared();
    Q_Relatorio.SetUniDirectional(forwardOnly);
    Q_SubRelatorio.SetUniDirectional(forwardOnly);
    // The documents object starts its run before either list is opened.
    documents.startRun(m_filter.ordemNumerica);
    setRunParameters(Q_Relatorio, m_filter);
    setRunParameters(Q_SubRelatorio, m_filter);
    // The two lists cost about the same: the document list runs on a companion connection
    // while the advance list runs here.
    try {
        // Inside this block the local `documents` shadows the member of the same name.
        db::BackgroundOpen documents(Q_SubRelatorio);
        Q_Relatorio.Open();
        documents.finish();
    } catch (...) {
        // If either open fails, the advance list is closed before rethrowing, and the local
        // BackgroundOpen leaves scope with the exception.
        Q_Relatorio.Close();
        throw;
    }
    // The document list begins each run unfiltered.
    Q_SubRelatorio.SetFiltered(false);
}

void ReportQueries::prepareSynthetic(Reading reading)
{
    Q_RelatorioSintetico.Close();
    // Only one query is involved here, so forward-only follows `reading` without the ordering
    // check the analytic run makes.
    Q_RelatorioSintetico.SetUniDirectional(reading == Reading::ForwardOnly);
    setRunParameters(Q_RelatorioSintetico, m_filter);
    Q_RelatorioSintetico.Open();
}

void ReportQueries::prepareAdvanceList(Reading reading)
{
    Q_Relatorio.Close();
    Q_Relatorio.SetUniDirectional(reading == Reading::ForwardOnly);
    setRunParameters(Q_Relatorio, m_filter);
    Q_Relatorio.Open();
}

void ReportQueries::forEachAdvance(const AdvanceVisitor& visit)
{
    Q_Relatorio.Open();
    CloseAtEnd closer{Q_Relatorio};
    for (Q_Relatorio.First(); !Q_Relatorio.Eof(); Q_Relatorio.Next()) {
        // The document selection for the current advance row happens before the visitor sees the
        // two queries.
        documents.select();
        visit(Q_Relatorio, Q_SubRelatorio);
    }
}

} // namespace keldo::report
