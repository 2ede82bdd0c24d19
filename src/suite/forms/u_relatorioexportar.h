#pragma once
// TF_RelatorioExportar (unit U_RelatorioExportar): the small modal window in which the user
// exports a report: the format ("Excel" or "PDF"), the target path (typed, or picked in the save
// dialog) and "Salvar", which runs the export; several exports can be run from one showing. The
// export operations run on a hidden report-window base (F_Print_Form5) that the window creates
// with itself, owned by the application object, and releases with itself. The query and the report
// are the opener's (not owned); the opener creates the window, fills Q_Registro, ppRelatorio and
// NumeroTotalColunas, shows it modally and releases it. Failures: an empty path is refused with a
// message; the spreadsheet export reports its own failures; errors of the PDF export leave the
// handler through the dispatch point to the module's error handling, and the window stays open.

#include "forms/baseforms.h"

#include "reporting/aliasesfwd.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;

namespace keldo::db {
class TQuery;
}

namespace keldo::forms {

class TF_RelatorioExportar : public TF_Consult_Form5
{
    Q_OBJECT
public:
    TF_RelatorioExportar();
    ~TF_RelatorioExportar() override;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void b_arquivoClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);

    // Components, in declaration order.
    QComboBox* cxComboFormaExportar = nullptr;
    toolkit::FileDialogRequest SaveDialog1;
    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label1 = nullptr;

    // Set by the opener before showing.
    keldo::db::TQuery* Q_Registro = nullptr;
    reporting::TppReport* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;
};

// The module-wide reference to the open export window; null when none is open.
extern QPointer<TF_RelatorioExportar> F_RelatorioExportar;

} // namespace keldo::forms
