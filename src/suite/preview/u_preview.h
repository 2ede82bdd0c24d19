#pragma once
// TF_Preview (unit U_Preview): the module's report preview. A maximised modal window that shows
// a report generated into its viewer page by page, with paging buttons and keys, a page field,
// a zoom list, a status line and printing. The report is generated once per showing, when the
// page field first takes the focus (it is first in tab order, so that happens on opening).
//
// After the window's own controls come the additions: "Salvar" (the report as PDF, as PNG pages
// or as a workbook of its rows, the files the report command writes for the same run, each
// written beside its target and moved over it when complete; a failure is told in a message box
// and leaves nothing behind), "Localizar" (a text across all pages, accents and case ignored,
// every match marked, F3 and Shift+F3 between matches with the page following, also while later
// pages are still being made) and zoom steps by Ctrl with the wheel and Ctrl++ / Ctrl+-. Their
// keys are entries of the popup menu after its own: Ctrl+F, F3, Shift+F3, Ctrl+S, Ctrl++, Ctrl+-.
//
// Created per report by the report-window base (owned by the application object) and released
// by it when Execute returns. The report is the caller's and must outlive the window's showing.
// Errors of the engine (rendering, going to a page, printing) go through the dispatch point to
// the module's error handling; the window stays open.

#include "reporting/aliasesfwd.h"
#include "toolkit/tform.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QToolBar;
class QToolButton;

namespace keldo::dialogs {
class TNumEdit;
}
namespace keldo::reportviewer {
class Viewer;
using TppViewer = Viewer;
} // namespace keldo::reportviewer

namespace keldo::preview {

using reporting::TppReport;
using reportviewer::TppViewer;

class TF_Preview : public toolkit::TForm
{
    Q_OBJECT
public:
    TF_Preview();
    ~TF_Preview() override;

    // Attaches `Report` to the viewer and shows the window modally; returns when it closes.
    void Execute(TppReport* Report);

    // Handlers, bound by name in the constructor.
    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int& Key, toolkit::TShiftState Shift);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void AdrockComboBox1Change(QObject* Sender);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    // Published but bound to no control.
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    // The additions.
    void B_SalvarClick(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void LocalizarProximo1Click(QObject* Sender);
    void LocalizarAnterior1Click(QObject* Sender);
    void AumentarZoom1Click(QObject* Sender);
    void DiminuirZoom1Click(QObject* Sender);
    // Writes the shown report to `fileName`, its form chosen by the suffix (.pdf, .png, .xlsx);
    // errors leave as exceptions.
    void SaveTo(const QString& fileName);
    // When set, "Salvar" writes every kind of file through it, with the pages shown (the window
    // that ran the report writes its run's output: a workbook with the report's groups and
    // totals). Otherwise PDF and PNG are the pages shown and a workbook holds the rows of the
    // layout's main query.
    using SaveRunFunction =
        std::function<void(const QString& fileName, const reporting::PageList& pages,
                           const reporting::PageSetup& setup)>;
    SaveRunFunction SaveRun;
    // The file name offered by "Salvar": the report's title in the user's documents folder.
    QString DefaultFileName(const QString& suffix) const;

    // Whether the report has been generated into the viewer during the current showing.
    bool IsExecuted() const { return Executed; }

    // Components of the window.
    TppViewer* ppViewer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* L_Status = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QWidget* ToolButton7 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    dialogs::TNumEdit* NumEdit1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Sair1 = nullptr;
    // The additions, after the window's own controls.
    QToolButton* B_Salvar = nullptr;
    QFrame* Panel5 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QAction* N4 = nullptr;
    QAction* Localizar1 = nullptr;
    QAction* LocalizarProximo1 = nullptr;
    QAction* LocalizarAnterior1 = nullptr;
    QAction* Salvar1 = nullptr;
    QAction* AumentarZoom1 = nullptr;
    QAction* DiminuirZoom1 = nullptr;

private:
    void buildToolBar();
    QFrame* buildPagingGroup();
    QFrame* buildZoomGroup();
    QFrame* buildFindGroup();
    void saveRows(const QString& fileName);
    void find(bool forward);
    void buildViewer();
    void buildPopupMenu();
    void bindHandlers();
    void routePrintDialog(TppReport* report);

    bool Executed = false;
};

// The preview window being shown by the report-window base; null when none is.
extern TF_Preview* F_Preview;

} // namespace keldo::preview
