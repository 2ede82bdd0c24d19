#pragma once
// TF_Print_Form5 (unit C_Print_Form5): the base of the module's report windows. It gives a report
// window its tool bar (B_Visualiza, B_Imprime, B_Sair; B_Exportar and B_Envia hidden), Enter
// moving to the next field, the guard around the two report actions, and Preview.
//
// The guard: FormCreate (run by the two-phase creation after the derived window has bound its
// handlers) keeps the click handlers the derived window gave B_Visualiza and B_Imprime and puts
// ExecutaVisualizaFilho / ExecutaImprimeFilho in their place. A guarded click first takes the
// focus off the active field, so that field's exit check runs (and, when it raises, the click
// ends there), refuses a second action while one runs (silent abort), and runs the kept handler
// with BotaoClicado set, cleared again however the handler ends. A derived window that declares
// its own creation handler must call FormCreate, or the guard is not installed.
//
// The export operations (exportacaorelatorio.h) act on the query or report handed to them; the
// spreadsheet component XLS lives as long as the window, so each spreadsheet export through the
// same window adds one more empty worksheet.
//
// Owned by whoever created it (the application object for the report windows). Preview creates
// the preview window owned by the application object and releases it when the preview ends,
// also when it raises. Errors leave the handlers through the dispatch point.

#include "reporting/aliasesfwd.h"
#include "toolkit/tform.h"

#include <QString>

#include <functional>
#include <memory>

class QFrame;
class QToolButton;

namespace keldo::db {
class TQuery;
}
namespace keldo::toolkit {
class TsiLang;
}

namespace keldo::exporting {
class TXLSReadWriteII5;
}

namespace keldo::forms {

using reporting::TppReport;
class TExportacaoRelatorio;

class TF_Print_Form5 : public toolkit::TForm
{
    Q_OBJECT
public:
    explicit TF_Print_Form5(const QString& name = QStringLiteral("F_Print_Form5"));
    ~TF_Print_Form5() override;

    // Handlers, bound by name in the constructor (a derived window rebinds its own).
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void B_VisualizaClick(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    // Bound to no control of the base window.
    void ToolButton6Click(QObject* Sender);
    void B_ConfiguraClick(QObject* Sender);

    // Shows `Report` in the module's preview window; returns when the user closes it. The caller
    // sets the report's device to "Screen" first. `saveRun`, when given, is how the preview's
    // "Salvar" writes the run's files (TF_Preview::SaveRun).
    using SaveRunFunction =
        std::function<void(const QString& fileName, const reporting::PageList& pages,
                           const reporting::PageSetup& setup)>;
    void Preview(QObject* Sender, TppReport* Report, SaveRunFunction saveRun = {});

    // The export operations: the export window; the query's rows to a workbook by the
    // spreadsheet component (failures told in a message, nothing raised) or as the office
    // program wrote it; the report to a PDF file.
    void exportar_relatorio(db::TQuery* Q_Registro, TppReport* ppRelatorio, int NumeroTotalColunas);
    void exportar_excel2(db::TQuery* Q_Registro, const QString& caminho);
    void exportar_excel(db::TQuery* Q_Registro, const QString& caminho, int NumeroTotalColunas);
    void exportar_pdf(TppReport* ppRelatorio, const QString& caminho);

    // Whether a guarded report action is running.
    bool ActionRunning() const { return BotaoClicado; }

    // Components, named as in the window.
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Exportar = nullptr;
    QToolButton* B_Envia = nullptr;
    QToolButton* B_Sair = nullptr;
    QFrame* ToolButton1 = nullptr;
    toolkit::TsiLang* siLang_F_Print_Form5 = nullptr;
    exporting::TXLSReadWriteII5* XLS = nullptr;

    // Declared for derived windows; the base neither reads nor writes them.
    db::TQuery* MainTable = nullptr;
    TppReport* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    void buildTranslations();
    void ExecutaVisualizaFilho(QObject* Sender);
    void ExecutaImprimeFilho(QObject* Sender);
    void runGuarded(const toolkit::TNotifyEvent& handler, QObject* Sender);
    // Opens a saved sheet in the desktop's program; never raises.
    void AbrirPlanilha(const QString& fileName);

    std::unique_ptr<TExportacaoRelatorio> m_exportacao;

    bool BotaoClicado = false;
    toolkit::TNotifyEvent EventoVisualizaFilho;
    toolkit::TNotifyEvent EventoImprimeFilho;
};

// The window the export window creates hidden for its export operations.
extern TF_Print_Form5* F_Print_Form5;

} // namespace keldo::forms
