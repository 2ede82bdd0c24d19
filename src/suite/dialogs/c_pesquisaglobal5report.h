#pragma once
// TF_PesquisaGlobal5Report: the lookup dialog for report filters that take one value or a set of
// values. The caller fills parametrosPesquisa and calls Open; the dialog wraps the statement as
// an inline view, runs the word search at once when it shows, optionally offers a check-box
// column (the statement's first column, SEL) for marking several rows and a filter on active and
// inactive rows (the column named by nomeCampoAtivo, or ATIVO when the statement mentions it),
// and returns the chosen values as text.
//
// One instance, F_PesquisaGlobal5Report, is created at module load and owned by the application
// object; LibExit leaves it alive. Open returns a list the caller owns, or none when the dialog
// closes other than by OK. Marks live in the query's local cache only (cached updates): they
// never reach the database and are dropped by every new search. Errors: a failing statement or
// result read leaves Open with the parameters reset; a failing search inside the shown dialog goes
// to the application object's error handling; several matches end the search with the silent
// abort, one match accepts at once.

#include "dialogs/lookupform.h"
#include "dialogs/pgstyle.h"
#include "dialogs/tparametrospesquisa.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QToolButton;
class QWidget;

namespace keldo::toolkit {
class TDBGrid;
}

namespace keldo::dialogs {

class TF_PesquisaGlobal5Report : public TLookupForm
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(
        const QString& name = QStringLiteral("F_PesquisaGlobal5Report"));

    TParametrosPesquisa parametrosPesquisa;

    // Shows the dialog modally; the accepted values as text, or none.
    std::unique_ptr<QStringList> Open();
    using TLookupForm::Predicado;
    using TLookupForm::Tag;

    // Handlers, as bound in the window.
    using TLookupForm::Localizar1Click;
    using TLookupForm::Word_SearchChange;
    using TLookupForm::Word_SearchKeyDown;
    void B_LocalizaClick(QObject* Sender);
    void chkAtivosClick(QObject* Sender);
    void chkInativosClick(QObject* Sender);
    void cxGrid1DBTableView1CustomDrawCell(int Record, int Field, QColor& Background, QColor& Text);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);

    // Components, named as in the window. The grid's columns are its query's fields: in
    // multi-selection mode field 0 (SEL) is the check-box column.
    keldo::toolkit::TDBGrid* cxGrid1 = nullptr;
    using TLookupForm::B_Localiza;
    using TLookupForm::ComboBox1;
    using TLookupForm::ComboBox2;
    using TLookupForm::Localizar1;
    using TLookupForm::RadioIdentico;
    using TLookupForm::RadioMaiuscula;
    using TLookupForm::RadioMinuscula;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

private:
    void buildSearchPanel();
    void buildSelectionPanel();
    void bindHandlers();
    void prepare();
    void rebuildText();
    void layoutColumns();
    std::unique_ptr<QStringList> results();
    void setAllSelections(int mode);
    void toggleSelection(int record);

    bool m_multi = false;
    bool m_situation = false;
    int m_activeField = -1;
    int m_selField = 0;
    int m_listedFields = 0;
};

// The module-wide instance; created at load, left to the application object at LibExit.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

} // namespace keldo::dialogs
