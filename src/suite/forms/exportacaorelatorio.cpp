/*
 * Carries out report exports: the export window, a query written to a spreadsheet through the kept
 * XLS component or through GravarPlanilhaTexto, a report printed to PDF, and opening a finished
 * sheet. exportar_excel and exportar_pdf ask before overwriting an existing file and then let
 * failures out. exportar_excel2 catches every standard exception itself, and AbrirPlanilha
 * swallows everything. Success and failure are reported through the toolkit's message dialogs.
 */
#include "forms/exportacaorelatorio.h"

#include "exporting/abridorplanilha.h"
#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"
#include "toolkit/hourglass.h"
#include "exporting/planilharelatorio.h"
#include "reporting/report.h"
#include "reporting/reporterror.h"
#include "toolkit/tapplication.h"
#include "db/tquery.h"
#include "forms/u_relatorioexportar.h"

#include <QFileInfo>

namespace keldo::forms {

using toolkit::MessageBox;
using toolkit::MessageDlg;

namespace {

const QString kExportado = QStringLiteral("Relatório exportado com sucesso");

} // namespace

bool TExportacaoRelatorio::mayWrite(const QString& caminho)
{
    // A missing path needs no prompt; an existing file is overwritten only when the user answers
    // Yes, and any other answer keeps it.
    if (!QFileInfo::exists(caminho))
        return true;
    return MessageDlg(QStringLiteral("O Arquivo informado já existe. \n"
                                     "Deseja sobrescrever o arquivo existente?"),
                      toolkit::mtWarning, toolkit::mbYes | toolkit::mbNo) == toolkit::mrYes;
}

void TExportacaoRelatorio::exportar_relatorio(keldo::db::TQuery* Q_Registro,
                                              reporting::TppReport* ppRelatorio,
                                              int NumeroTotalColunas)
{
    toolkit::TApplication* app = toolkit::Application();
    // The created window is published in F_RelatorioExportar before its inputs are set; the query
    // and report stay the caller's.
    F_RelatorioExportar = app->CreateForm<TF_RelatorioExportar>();
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    // Releases the export window and clears the pointer when ShowModal returns or raises. The null
    // check covers a window that was already destroyed, since the guarded pointer then reads null.
    struct ReleaseAtEnd
    {
        ~ReleaseAtEnd()
        {
            if (F_RelatorioExportar)
                F_RelatorioExportar->Release();
            F_RelatorioExportar = nullptr;
        }
    } release;
    F_RelatorioExportar->ShowModal();
}

void TExportacaoRelatorio::exportar_excel2(keldo::db::TQuery* Q_Registro, const QString& caminho)
{
    try {
        // A missing query is raised inside the try, so it ends in the same message as a failed
        // write.
        if (!Q_Registro)
            throw exporting::XlsError(QStringLiteral("Nenhuma consulta para exportar."));
        exporting::GravarPlanilhaRelatorio(*Q_Registro, XLS, caminho);
    } catch (const std::exception&) {
        // The user is told to look at the office programs; the file was not written.
        MessageDlg(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o "
                                  "programa: Office ou OpenOffice."),
                   toolkit::mtInformation, toolkit::mbOK);
        return;
    }
    const int answer = MessageBox(QStringLiteral("Exportação concluída! \n"
                                                 "Deseja visualizar a planilha?"),
                                  QStringLiteral(".:: Processo Concluído ::."),
                                  toolkit::MB_YESNO | toolkit::MB_ICONQUESTION);
    // Opens XLS.Filename, the name the component holds after GravarPlanilhaRelatorio, rather than
    // caminho itself.
    if (answer == toolkit::IDYES)
        AbrirPlanilha(XLS.Filename);
}

void TExportacaoRelatorio::exportar_excel(keldo::db::TQuery* Q_Registro, const QString& caminho,
                                          int NumeroTotalColunas)
{
    // The overwrite prompt comes before the query check, so a declined prompt returns quietly even
    // when there is no query.
    if (!mayWrite(caminho))
        return;
    if (!Q_Registro)
        throw exporting::XlsError(QStringLiteral("Nenhuma consulta para exportar."));
    {
        // Scoped so the wait cursor is restored before the success message appears, and also when
        // the write raises.
        toolkit::HourglassCursor hourglass;
        exporting::GravarPlanilhaTexto(*Q_Registro, caminho, NumeroTotalColunas);
    }
    MessageDlg(kExportado, toolkit::mtInformation, toolkit::mbOK);
}

void TExportacaoRelatorio::exportar_pdf(reporting::TppReport* ppRelatorio, const QString& caminho)
{
    if (!mayWrite(caminho))
        return;
    if (!ppRelatorio)
        throw reporting::ReportError(QStringLiteral("Nenhum relatório para exportar."));
    // Nothing here restores the report's earlier device, file name or dialog setting after
    // printing.
    ppRelatorio->setDeviceType(QStringLiteral("PDFFile"));
    ppRelatorio->setTextFileName(caminho);
    ppRelatorio->setShowPrintDialog(false);
    ppRelatorio->Print();
    MessageDlg(kExportado, toolkit::mtInformation, toolkit::mbOK);
}

void TExportacaoRelatorio::AbrirPlanilha(const QString& fileName)
{
    try {
        // A true result means the program started, and only then is no warning shown.
        if (exporting::AbrirNoPrograma(fileName))
            return;
        MessageBox(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                  "Verifique se algum destes softwares estão instalado!"),
                   QStringLiteral(".:: Advertência ::."), toolkit::MB_OK | toolkit::MB_ICONWARNING);
    } catch (...) {
        // Opening the sheet is a convenience: nothing of it may reach the caller.
    }
}

} // namespace keldo::forms
