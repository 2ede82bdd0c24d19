#pragma once
// The suite's database functions and packages, as SQLite functions of one connection.
// The Oracle dialect bridge prints a call of SCHEMA.PACKAGE.FUNCTION as the quoted upper-case
// name ("KELDO_FIN.VALOR_INDICE"(...)); these are registered under exactly those names.
//
//   KELDO_FIN.VALOR_INDICE(index, date)          latest quote on or before the date, else NULL
//   KELDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(receivable, date)
//                                                value minus settlements up to the date; NULL
//                                                for an unknown receivable
//   KELDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(advance record, date)
//                                                reimbursed through the record's receivables;
//                                                0 without links (also for a NULL record)
//   KELDO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(advance title, date)
//                                                paid with the title up to the date; NULL if none
//   KELDO.PKG_KELDO.GET_EMPRESA() / SET_EMPRESA(n)   the connection's current company
//   KELDO.SET_NLS_PARAMETERS()                   nothing to do here
//   KELDO.PERMISSAO_EMPRESA(company)             1 when allowed, else 0
//   KELDO.PKG_ERRO.MENSAGEM_ERRO(text)           first message (by ORDEM) whose pattern occurs
//                                                in the text, else the text
//   KELDO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA() / ZERA_INCONSISTENCIA()
//                                                record the pending inconsistencies / clear them
//
// Dates are the storage text "YYYY-MM-DD HH:MM:SS" (a bare "YYYY-MM-DD" means midnight); a NULL
// date gives a NULL result (VALOR_RESSARCIMENTO: 0 without links, as for a NULL record);
// anything else that is not such a date is an SQL error naming the function. Sums of amounts are
// exact in decimal (see DecimalSum). Within one SQL statement, the four lookups answer the same
// arguments once (see CallMemo). SYSDATE and USER belong to the dialect bridge, not here.

struct sqlite3;

namespace keldo::embedded {

// Registers every function above on `db`. The current company starts as NULL; registering
// again on the same connection replaces the functions and forgets the company.
// Throws std::runtime_error when SQLite refuses a registration.
void registerSuiteFunctions(sqlite3* db);

// Gives `companion` the session state the functions keep for `original` (the company set with
// SET_EMPRESA), so that a second connection answers as the first would. Throws
// std::runtime_error when either connection fails.
void copySessionState(sqlite3* original, sqlite3* companion);

} // namespace keldo::embedded
