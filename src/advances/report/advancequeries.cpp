/*
 * Binds the run parameters and switches the optional SQL blocks of the three report queries from
 * an AdvanceFilter. It also narrows the open document list to one advance. setRunParameters binds
 * the values shared by a run. The before-open handlers choose the ordering block; the advance list
 * and the synthetic summary also get the purchase-order and sales-order blocks and their
 * parameters.
 */
#include "report/advancequeries.h"

#include "data/alterablocossql.h"
#include "db/tparam.h"
#include "db/tquery.h"

namespace keldo::report {

using data::AlteraBlocosSQL;

namespace {

// Exactly one of the two ordering blocks is left on. ORDEM_NUMERICA is on when ordemNumerica is
// true, and ORDEM_ALFABETICA is on otherwise.
void switchOrdering(db::TQuery& query, const AdvanceFilter& filter)
{
    AlteraBlocosSQL(query, {QStringLiteral("ORDEM_NUMERICA")}, filter.ordemNumerica);
    AlteraBlocosSQL(query, {QStringLiteral("ORDEM_ALFABETICA")}, !filter.ordemNumerica);
}

void switchOrderFiltersAndSetOrders(db::TQuery& query, const AdvanceFilter& filter)
{
    switchOrdering(query, filter);
    // A block is on only for a positive number, so 0 or a negative value turns the order filter
    // off.
    AlteraBlocosSQL(query, {QStringLiteral("ORDEM_COMPRA")}, filter.numeroOrdemCompra > 0);
    AlteraBlocosSQL(query, {QStringLiteral("ORDEM_VENDA")}, filter.ordemVenda > 0);
    // The three order parameters are bound whether or not their blocks are on. For example,
    // numeroOrdemCompra 0 leaves ORDEM_COMPRA off and still binds 0.
    query.ParamByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsFloat(filter.numeroOrdemCompra);
    query.ParamByName(QStringLiteral("ANO_ORDEM_COMPRA")).AsFloat(filter.anoOrdemCompra);
    query.ParamByName(QStringLiteral("ID_ORDEM_VENDA")).AsFloat(filter.ordemVenda);
}

} // namespace

void setRunParameters(db::TQuery& query, const AdvanceFilter& filter)
{
    query.ParamByName(QStringLiteral("codigo_empresa")).AsFloat(filter.codigoEmpresa);
    query.ParamByName(QStringLiteral("codigo_fornecedor")).AsFloat(filter.codigoFornecedor);
    query.ParamByName(QStringLiteral("empenho")).AsFloat(filter.empenho);
    query.ParamByName(QStringLiteral("data_inicial")).AsDate(format::DateOf(filter.dataInicial));
    query.ParamByName(QStringLiteral("data_final")).AsDate(format::DateOf(filter.dataFinal));
    query.ParamByName(QStringLiteral("data_base")).AsDate(format::DateOf(filter.baseDate));
    // filtra_rede goes as the number 1 or 0, while pendente and compensado below go as the strings
    // "S" or "N".
    query.ParamByName(QStringLiteral("filtra_rede")).AsFloat(filter.filtraRede ? 1 : 0);
    query.ParamByName(QStringLiteral("pendente"))
        .AsString(filter.pendentes ? QStringLiteral("S") : QStringLiteral("N"));
    query.ParamByName(QStringLiteral("compensado"))
        .AsString(filter.compensados ? QStringLiteral("S") : QStringLiteral("N"));
}

void Q_RelatorioBeforeOpen(db::TQuery& query, const AdvanceFilter& filter)
{
    switchOrderFiltersAndSetOrders(query, filter);
}

void Q_SubRelatorioBeforeOpen(db::TQuery& query, const AdvanceFilter& filter)
{
    switchOrdering(query, filter);
}

void Q_RelatorioSinteticoBeforeOpen(db::TQuery& query, const AdvanceFilter& filter)
{
    switchOrderFiltersAndSetOrders(query, filter);
}

void selectAdvanceDocuments(db::TQuery& subRelatorio, const QString& chave)
{
    // Filtering is turned off before the text changes and on again afterwards, so the new text is
    // the one applied. The key is appended as given: chave "17" gives "chave = 17".
    subRelatorio.SetFiltered(false);
    subRelatorio.SetFilter(QStringLiteral("chave = ") + chave);
    subRelatorio.SetFiltered(true);
}

} // namespace keldo::report
