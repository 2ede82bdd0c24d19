/*
 * Configures TLookupForm as the earlier word-search dialog. The constructor builds the column
 * panel with "Contendo" moved to the front, sets the tab order, and binds the search button, the
 * grid's key handler and the show handler. Open passes everything to runLookup with no order
 * field.
 */
#include "dialogs/c_pesquisaglobal2.h"

#include "dialogs/searchtext.h"

#include "toolkit/hourglass.h"
#include "toolkit/controlevents.h"
#include "toolkit_data/tdbgrid.h"
#include "db/tfield.h"
#include "db/tquery.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace keldo::dialogs {

using keldo::db::Variant;
using keldo::toolkit::Bind;

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

TLookupSettings pesquisaGlobal2Settings()
{
    return {
        .clientWidth = 705,
        .clientHeight = 440,
        .panelHeight = 54,
        .menus = {QStringLiteral("&Pesquisar"), false, QStringLiteral("&Localizar"),
                  QStringLiteral("Localizar1")},
    };
}

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(const QString& name)
    : TLookupForm(name, pesquisaGlobal2Settings())
{
    // The predecessor's order: "Contendo" leads.
    QStringList operators = operatorItems();
    // The move shifts the items that came before "Contendo" down one place. For example, if it sat
    // at index 3, it becomes item 0 and items 0 to 2 become 1 to 3.
    operators.move(operators.indexOf(QStringLiteral("Contendo")), 0);
    buildColumnPanel(operators);
    finishWindow();
    SetTabOrder({ComboBox1, ComboBox2, Word_Search, B_Pesquisa, RadioMaiuscula, RadioMinuscula,
                 RadioIdentico, DBGrid1});
    SetActiveControl(Word_Search);

    Events(B_Pesquisa).OnClick = Bind(this, &TF_PesquisaGlobal2::B_PesquisaClick);
    Events(DBGrid1).OnKeyDown = [this](QObject* sender, int& key,
                                       keldo::toolkit::TShiftState shift) {
        DBGrid1KeyDown(sender, key, shift);
    };
    OnShow = Bind(this, &TF_PesquisaGlobal2::FormShow);
}

Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style)
{
    // Every column is listed, a ROWID one too.
    return runLookup(SQL, QString(), ResultField, DefaultField, DefaultOperator,
                     Style == pgWordSearch);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*)
{
    // Narrows the rows only: even a single match waits for the user.
    keldo::toolkit::HourglassCursor hourglass;
    searchByColumn();
    Query->Open();
}

void TF_PesquisaGlobal2::FormShow(QObject*)
{
    // Focus moves to the search text only when it is both shown and enabled; otherwise the default
    // focus stays.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        SetActiveControl(Word_Search);
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject*, int& Key, keldo::toolkit::TShiftState)
{
    // Enter in the grid acts as a click on B_OK, which accepts the current row.
    if (Key == keldo::toolkit::VK_RETURN)
        Click(B_OK);
}

} // namespace keldo::dialogs
