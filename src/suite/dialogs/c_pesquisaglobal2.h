#pragma once
// TF_PesquisaGlobal2: the earlier word-search lookup dialog. Open wraps the caller's statement
// with the same query-text layout as the word-search dialog (no initial ordering), offers the
// operators with "Contendo" first (so DefaultOperator 1 preselects it), and its search only
// narrows the rows: a single match is not accepted by itself. ROWID columns stay in the grid and
// the column list. Returns one column of the accepted row, Null when cancelled.
//
// One instance, F_PesquisaGlobal2, is created at module load by the application object and freed
// by LibExit; it reads through "Data_Base". Search text, case mode and operator choice persist
// between calls. Errors: a failing caller statement leaves Open before the dialog is shown; a
// failing search or ordering goes to the application object's error handling.

#include "dialogs/lookupform.h"
#include "dialogs/pgstyle.h"
#include "db/variant.h"

#include <QString>

namespace keldo::dialogs {

class TF_PesquisaGlobal2 : public TLookupForm
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(const QString& name = QStringLiteral("F_PesquisaGlobal2"));

    // Shows the dialog modally over `SQL`; returns column ResultField (from 1) of the accepted
    // row with its own type, or Null. DefaultField and DefaultOperator count from 1.
    keldo::db::Variant Open(const QString& SQL, int ResultField, int DefaultField,
                            int DefaultOperator, pgStyle Style);
    using TLookupForm::Predicado;

    void B_PesquisaClick(QObject* Sender);
    using TLookupForm::DBGrid1DblClick;
    using TLookupForm::DBGrid1TitleClick;
    using TLookupForm::Localizar1Click;
    using TLookupForm::Word_SearchKeyDown;
    void FormShow(QObject* Sender);
    void DBGrid1KeyDown(QObject* Sender, int& Key, keldo::toolkit::TShiftState Shift);

    using TLookupForm::B_Pesquisa;
    using TLookupForm::ComboBox1;
    using TLookupForm::ComboBox2;
    using TLookupForm::DBGrid1;
    using TLookupForm::Localizar1;
    using TLookupForm::RadioIdentico;
    using TLookupForm::RadioMaiuscula;
    using TLookupForm::RadioMinuscula;
};

// The module-wide instance; created at load, emptied by LibExit before it is freed.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

} // namespace keldo::dialogs
