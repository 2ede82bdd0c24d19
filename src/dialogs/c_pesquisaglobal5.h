#pragma once
// TF_PesquisaGlobal5: the module's general lookup dialog. A caller hands Open any SELECT
// statement; the dialog wraps it as an inline view, shows its rows in a read-only grid, lets the
// user narrow them by a search on one column (pgWordSearch) and re-sort them by a column title,
// and returns one column of the accepted row (Null when cancelled).
//
// One instance, F_PesquisaGlobal5, is created at module load by the application object and freed
// by LibExit; it reads through the shared connection "Data_Base". The search text, the case mode
// and the state of B_Localiza persist from one call to the next. Errors: a failing caller
// statement leaves Open before the dialog is shown; a failing search or ordering goes to the
// application object's error handling with the dialog left open. Several matches of a search end
// it with the silent abort.

#include "variant.h"
#include "lookupform.h"

#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class QWidget;

namespace keldo::db {
class TQuery;
}

namespace keldo::dialogs {

enum pgStyle
{
    pgSingle,
    pgWordSearch
};

class TF_PesquisaGlobal5 : public TLookupForm
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(const QString& name = QStringLiteral("F_PesquisaGlobal5"));

    // Shows the dialog modally over `SQL`; returns column ResultField (from 1) of the accepted
    // row with its own type, or Null. DefaultField counts every result column, a ROWID included;
    // DefaultOperator indexes the operator list from 1; OrderField (trimmed) orders the first
    // opening when not empty.
    keldo::db::Variant Open(const QString& SQL, int ResultField, int DefaultField,
                            int DefaultOperator, pgStyle Style, const QString& OrderField);

    // Comparison part of the search predicate for an operator item and a search value: a quoted
    // literal (quotes doubled) after LIKE or the operator.
    QString Predicado(const QString& operador, const QString& valor) const;

    // 1 while the current call has the search panel (pgWordSearch), 0 otherwise.
    int Tag() const { return m_tag; }

    // Handlers, as bound in the window.
    void Pesquisar1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, keldo::toolkit::TShiftState Shift);
    // `Column` is the clicked column's field index in the query.
    void DBGrid1TitleClick(int Column);
    void QueryAfterOpen(keldo::db::TQuery& DataSet);
    void FormShow(QObject* Sender);

    // Components, named as in the window.
    QToolButton* B_Localiza = nullptr;
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

private:
    void buildWindow();
    void buildSearchPanel();
    void buildMenus();
    void bindHandlers();
    void fillColumnList(int DefaultField);

    int m_tag = 0;
};

// The module-wide instance; created at load, emptied by LibExit before it is freed.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace keldo::dialogs
