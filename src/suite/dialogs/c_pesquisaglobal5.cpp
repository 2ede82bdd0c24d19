/*
 * Configures TLookupForm as the general lookup dialog. It builds the column panel with the
 * operators in list order, sets the find button B_Localiza, and adds an after-open hook that hides
 * ROWID columns. Open trims the order field and hands everything to runLookup. A search reopens
 * Query, and acceptSingleMatch then handles the result.
 */
#include "dialogs/c_pesquisaglobal5.h"

#include "dialogs/searchtext.h"
#include "db/tfield.h"

#include "toolkit/hourglass.h"
#include "toolkit_data/tdbgrid.h"
#include "db/tquery.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace keldo::dialogs {

using keldo::db::TQuery;
using keldo::db::Variant;
using keldo::toolkit::Bind;

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

TLookupSettings pesquisaGlobal5Settings()
{
    return {
        .clientWidth = 540,
        .clientHeight = 438,
        .localiza = true,
        .panelHeight = 54,
        .menus = {QStringLiteral("&Localizar"), true, QStringLiteral("Localizar"),
                  QStringLiteral("Localizar1")},
        .findMenuOnText = true,
        // ROWID columns are hidden; DefaultField still counts them.
        .listsRowid = false,
    };
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(const QString& name)
    : TLookupForm(name, pesquisaGlobal5Settings())
{
    buildColumnPanel(operatorItems());
    finishWindow();
    SetTabOrder({ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula, RadioIdentico,
                 DBGrid1});
    SetActiveControl(Word_Search);

    Events(B_Localiza).OnClick = Bind(this, &TF_PesquisaGlobal5::B_LocalizaClick);
    // AfterOpen runs on every opening, the first one, searches and re-sorts alike, so ROWID
    // columns are hidden again each time.
    Query->AfterOpen = [this](TQuery& dataSet) { QueryAfterOpen(dataSet); };
    OnShow = Bind(this, &TF_PesquisaGlobal5::FormShow);
}

Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style, const QString& OrderField)
{
    return runLookup(SQL, trimControls(OrderField), ResultField, DefaultField, DefaultOperator,
                     Style == pgWordSearch);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*)
{
    {
        // The hourglass belongs to the inner block, so the normal cursor is back before
        // acceptSingleMatch runs.
        keldo::toolkit::HourglassCursor hourglass;
        searchByColumn();
        Query->Open();
    }
    acceptSingleMatch();
}

void TF_PesquisaGlobal5::QueryAfterOpen(TQuery& DataSet)
{
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        // Names are upper-cased before the comparison, so "rowid" and "RowId" are hidden too. Grid
        // column i shows field i.
        if (DataSet.Fields(i).FieldName().toUpper() == QLatin1String("ROWID"))
            DBGrid1->SetColumnVisible(i, false);
    }
}

void TF_PesquisaGlobal5::FormShow(QObject*)
{
    // m_tag is 1 while the current call shows the search panel. The earlier text is then selected,
    // so typing replaces it.
    if (m_tag == 1) {
        SetActiveControl(Word_Search);
        Word_Search->selectAll();
    } else {
        SetActiveControl(DBGrid1);
    }
}

} // namespace keldo::dialogs
