#pragma once
// The export operations of the report windows: a query's rows to a spreadsheet file, a report to
// a PDF file, and opening a saved spreadsheet for the user. The report-window base owns one and
// hands its operations on; the spreadsheet component it keeps (XLS) lives as long as it does, so
// each spreadsheet export through the same owner adds one more empty worksheet.
//
// Errors: exportar_excel2 reports every failure itself in a message box and lets nothing out;
// exportar_excel and exportar_pdf let database, write and report errors out to the caller (the
// dispatch point hands them to the module's error handling); AbrirPlanilha never raises. Every
// file is written under a temporary name beside the target and renamed at the end, so a failed
// export leaves no partial file and an existing file as it was. All messages go through the
// toolkit's dialog service.

#include "reporting/aliasesfwd.h"
#include "exporting/txlsreadwrite.h"

#include <QString>

namespace keldo::db {
class TQuery;
}

namespace keldo::forms {

class TExportacaoRelatorio
{
public:
    // Opens the export window on the query and the report (not owned) and returns when the user
    // closes it.
    void exportar_relatorio(keldo::db::TQuery* Q_Registro, reporting::TppReport* ppRelatorio,
                            int NumeroTotalColunas);
    void exportar_excel2(keldo::db::TQuery* Q_Registro, const QString& caminho);
    void exportar_excel(keldo::db::TQuery* Q_Registro, const QString& caminho,
                        int NumeroTotalColunas);
    void exportar_pdf(reporting::TppReport* ppRelatorio, const QString& caminho);
    void AbrirPlanilha(const QString& fileName);

    // The spreadsheet file component.
    exporting::TXLSReadWriteII5 XLS;

private:
    // The overwrite prompt; false when the user keeps the existing file.
    static bool mayWrite(const QString& caminho);
};

} // namespace keldo::forms
