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

#include "dialogs/lookupform.h"
#include "dialogs/pgstyle.h"
#include "db/variant.h"

#include <QString>

namespace keldo::db {
class TQuery;
}

namespace keldo::dialogs {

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
    using TLookupForm::Predicado;

    // 1 while the current call has the search panel (pgWordSearch), 0 otherwise.
    using TLookupForm::Tag;

    // Handlers, as bound in the window.
    using TLookupForm::DBGrid1DblClick;
    using TLookupForm::DBGrid1TitleClick;
    using TLookupForm::Localizar1Click;
    using TLookupForm::Word_SearchChange;
    using TLookupForm::Word_SearchKeyDown;
    void B_LocalizaClick(QObject* Sender);
    void QueryAfterOpen(keldo::db::TQuery& DataSet);
    void FormShow(QObject* Sender);

    // Components, named as in the window.
    using TLookupForm::B_Localiza;
    using TLookupForm::ComboBox1;
    using TLookupForm::ComboBox2;
    using TLookupForm::DBGrid1;
    using TLookupForm::Localizar1;
    using TLookupForm::RadioIdentico;
    using TLookupForm::RadioMaiuscula;
    using TLookupForm::RadioMinuscula;
};

// The module-wide instance; created at load, emptied by LibExit before it is freed.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace keldo::dialogs
