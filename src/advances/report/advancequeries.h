#pragma once
// The report queries' handlers, written against the queries themselves so that the report window
// delegates to them from its handlers of the same names, and the report command calls them
// directly. Errors of the data layer (EDatabaseError) propagate unchanged.

#include "report/advancefilter.h"

#include <QString>

namespace keldo::db {
class TQuery;
}

namespace keldo::report {

// The nine run parameters, by name, in the order the run sets them: codigo_empresa,
// codigo_fornecedor, empenho, data_inicial, data_final, data_base, filtra_rede, pendente,
// compensado. Closes nothing; the caller closes the query first.
void setRunParameters(db::TQuery& query, const AdvanceFilter& filter);

// Before-open handlers. Each switches its statement's blocks, one name per call, from the
// filter's ordering and order filters; the advance list and the synthetic summary then set
// NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA and ID_ORDEM_VENDA.
void Q_RelatorioBeforeOpen(db::TQuery& query, const AdvanceFilter& filter);
void Q_SubRelatorioBeforeOpen(db::TQuery& query, const AdvanceFilter& filter);
void Q_RelatorioSinteticoBeforeOpen(db::TQuery& query, const AdvanceFilter& filter);

// Narrows the open document list to one advance (the advance line's print step): filter off,
// filter text "chave = <key>", filter on, which puts the list on the advance's first document.
void selectAdvanceDocuments(db::TQuery& subRelatorio, const QString& chave);

} // namespace keldo::report
