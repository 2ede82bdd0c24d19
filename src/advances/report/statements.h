#pragma once
// The report's stored Oracle statements, as the queries hold them before the first open: every
// conditional block enabled. The texts live in src/advances/report/sql, one file per statement.

#include <QString>

namespace keldo::report {

namespace sqltext {
extern const char* const q_relatorio;
extern const char* const q_subrelatorio;
extern const char* const q_relatoriosintetico;
extern const char* const q_empresa;
} // namespace sqltext

// Advance list, tag "/*PRG7879 2*/".
QString relatorioStatement();
// Document list, tag "/*PRG7879 1*/".
QString subRelatorioStatement();
// Synthetic summary, tag "/*PRG7879 3*/".
QString relatorioSinteticoStatement();
// Companies of the filter window's list, tag "/*PRG7879*/": the allowed companies and the
// row 0 "<Todas>", ordered by code.
QString empresaStatement();

} // namespace keldo::report
