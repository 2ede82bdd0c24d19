#pragma once
// The statements the report's filter window hands to the word-search lookup, one per coded
// filter, with the column titles the user sees. Numbers written into a statement are formatted
// without decimals, so no text a user typed ever reaches the statement.

#include <QString>

namespace keldo::report {

// Suppliers: "Razão Social", "Código", "CGC", "Fantasia", plus the row "< Todos >" with code 0.
QString fornecedorLookupStatement();
// Active accounting commitment accounts enabled for finance: "Descrição", "Código".
QString empenhoLookupStatement();
// Sales orders, newest first: "Código", "Contrato", "Descrição"; only the company's when
// `codigoEmpresa` is not 0.
QString ordemVendaLookupStatement(double codigoEmpresa);
// Purchase orders by year and number: "Número", "Ano"; each of supplier, year and company
// restricts only when it is not 0, and the session must be allowed the order's company.
QString ordemCompraLookupStatement(double codigoFornecedor, double anoOrdemCompra,
                                   double codigoEmpresa);

} // namespace keldo::report
