#pragma once
// TF_RelAcompanhamentoAdiantFornec (unit U_RelAcompanhamentoAdiantFornec): the filter window of
// the "Relatório de Acompanhamento de Adiantamentos a Fornecedores". The user chooses company,
// period, supplier, account, sales and purchase order, base date, pending and/or compensated
// advances, layout, order and the network filter; each code field is checked when the user
// leaves it and has a lookup (button or F3) in the shared word-search dialog F_PesquisaGlobal5.
// "&Visualiza" previews and "&Imprime" prints the chosen layout.
//
// The window fills a plain AdvanceFilter from its controls and hands it to its report run
// (AdvanceReport), which checks the period, reads the data and returns the layout to preview or
// print. It owns Q_Empresa and the run (the report queries and both layouts). Created per call by
// the report opener, owned by the application object. Failed checks show their message, put the
// focus back and stop with the silent abort; database errors leave the handlers for the module's
// error window. The report's data read answers the user while it lasts (StatementWait): Esc or
// closing the window stops it, silently.

#include "forms/c_print_form5.h"
#include "report/advancefilter.h"

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
class QToolButton;

namespace keldo::db {
class TQuery;
}
namespace keldo::dialogs {
class TNumEdit;
}
namespace keldo::reporting {
class Report;
}
namespace keldo::toolkit {
class TcxDateEdit;
class TDBLookupComboBox;
} // namespace keldo::toolkit
namespace keldo::report {
class AdvanceReport;
class AdvanceReportLayouts;
} // namespace keldo::report

namespace keldo::reportwindow {

class TF_RelAcompanhamentoAdiantFornec : public forms::TF_Print_Form5
{
    Q_OBJECT
public:
    TF_RelAcompanhamentoAdiantFornec();
    ~TF_RelAcompanhamentoAdiantFornec() override;

    // The filter as the controls hold it now (company from the current row of Q_Empresa).
    report::AdvanceFilter Filter() const;

    // Handlers, bound by name in the constructor.
    void FormShow(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void BOrdemVendaClick(QObject* Sender);
    void bOrdemCompraClick(QObject* Sender);
    void edtFornecedorExit(QObject* Sender);
    void NumEdit2Exit(QObject* Sender);
    void edtOrdemVendaExit(QObject* Sender);
    void edtNumeroOrdemCompraExit(QObject* Sender);
    void edtFornecedorKeyDown(QObject* Sender, int& Key, toolkit::TShiftState Shift);
    void NumEdit2KeyDown(QObject* Sender, int& Key, toolkit::TShiftState Shift);
    void edtOrdemVendaKeyDown(QObject* Sender, int& Key, toolkit::TShiftState Shift);
    void edtNumeroOrdemCompraKeyDown(QObject* Sender, int& Key, toolkit::TShiftState Shift);
    void B_VisualizaClick(QObject* Sender);

    // The report run: its queries (with their before-open handlers) and its layouts.
    report::AdvanceReport& Report() { return *m_report; }
    report::AdvanceReportLayouts& Layouts();
    reporting::Report& ppReport1();
    reporting::Report& ppReport2();

    // Components, named as in the window.
    db::TQuery* Q_Empresa = nullptr;
    toolkit::TDBLookupComboBox* DBLookupComboBox1 = nullptr;
    toolkit::TcxDateEdit* cxDateEdit1 = nullptr;
    toolkit::TcxDateEdit* cxDateEdit2 = nullptr;
    toolkit::TcxDateEdit* cxDateEdit3 = nullptr;
    dialogs::TNumEdit* edtFornecedor = nullptr;
    dialogs::TNumEdit* NumEdit2 = nullptr;
    dialogs::TNumEdit* edtOrdemVenda = nullptr;
    dialogs::TNumEdit* edtAnoOrdemCompra = nullptr;
    dialogs::TNumEdit* edtNumeroOrdemCompra = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* BOrdemVenda = nullptr;
    QToolButton* bOrdemCompra = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* lblOrdemVenda = nullptr;
    QLabel* lblOrdemCompra = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QCheckBox* cxCheckBox2 = nullptr;
    QFrame* pnlopcao = nullptr;
    QRadioButton* cxRadioButton1 = nullptr;
    QRadioButton* cxRadioButton2 = nullptr;
    QRadioButton* rbOrdenacaoAlfabetica = nullptr;
    QRadioButton* rbOrdenacaoNumerica = nullptr;
    QCheckBox* CheckBoxFiltraRede = nullptr;
    // After the window's own controls, off when it opens: "Detalhar documentos" (the analytic
    // layout with every document of each advance) and "Incluir aging" (the synthetic layout's
    // aging page).
    QCheckBox* CheckBoxDetalharDocumentos = nullptr;
    QCheckBox* CheckBoxIncluirAging = nullptr;

private:
    void buildControls();
    void buildCodeRow(int top, const char* caption, dialogs::TNumEdit* const* edits, int count,
                      QToolButton*& button, const char* buttonName, QLabel*& label,
                      const char* labelName);
    void bindHandlers();
    double codigoEmpresa() const;
    void routePrintDialogs();

    std::unique_ptr<db::TQuery> m_empresa;
    std::unique_ptr<report::AdvanceReport> m_report;
};

// The window the last call of the report opener created.
extern TF_RelAcompanhamentoAdiantFornec* F_RelAcompanhamentoAdiantFornec;

} // namespace keldo::reportwindow
