#pragma once
// The two ways the module writes a query's rows into a workbook. Both read the query from its
// first record to the end and leave it after its last record; both write the file as the
// spreadsheet component does (temporary name beside the target, renamed at the end), so a
// failure leaves no partial file. Database and write errors leave as exceptions (EDatabaseError,
// XlsError); the callers decide what the user is told.

#include "exporting/txlsreadwrite.h"

#include <QString>

namespace keldo::db {
class TQuery;
}

namespace keldo::exporting {

// The workbook of the spreadsheet export: the first worksheet of `xls`, cleared and named
// "Relatório", holds a header row of the fields' display names and one row per record, each cell
// typed by its field (number, integer, date-time, or the field's display text); one further empty
// worksheet is added to `xls` on every call. A null date-time is an empty cell (the date 0 would
// read 30/12/1899); other nulls are 0 or empty text as the field reports them.
void GravarPlanilhaRelatorio(keldo::db::TQuery& Q_Registro, TXLSReadWriteII5& xls,
                             const QString& caminho);

// The workbook the office program used to build: one worksheet, the first `NumeroTotalColunas`
// fields (0: all), the header written with the first record (an empty query gives an empty
// sheet), each value's text read as a number, else wholly as a date, else kept as text, and the
// columns widened to their header and values. More columns than fields is an XlsError.
void GravarPlanilhaTexto(keldo::db::TQuery& Q_Registro, const QString& caminho,
                         int NumeroTotalColunas);

} // namespace keldo::exporting
