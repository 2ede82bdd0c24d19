/*
 * Builds the parts the lookup dialogs share: the owned query, a vertical layout of tool bar,
 * search panel and grid, and the handlers that accept or cancel. A dialog calls startLayout, then
 * finishLayout, then bindLookupHandlers, and each step needs what the one before it made.
 */
#include "lookupform.h"

#include "searchtext.h"

#include "tdbgrid.h"
#include "tquery.h"

#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo::dialogs {

using keldo::toolkit::Bind;

TLookupForm::TLookupForm(const QString& name)
    : TForm(name), m_query(std::make_unique<keldo::db::TQuery>())
{
    // The form owns the query through m_query; Query is a borrowed alias that the grid and the
    // handlers use.
    Query = m_query.get();
    Query->SetName(QStringLiteral("Query"));
    Query->SetDatabaseName(QStringLiteral("Data_Base"));
}

TLookupForm::~TLookupForm()
{
    // The grid goes with the widgets after the query; unlink it first.
    if (DBGrid1)
        DBGrid1->SetDataSet(nullptr);
}

QToolButton* TLookupForm::startLayout(bool withLocaliza)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const TLookupToolBar bar = makeLookupToolBar(this, withLocaliza);
    ToolBar1 = bar.bar;
    B_OK = bar.ok;
    B_Cancela = bar.cancel;
    layout->addWidget(ToolBar1);
    return bar.localiza;
}

void TLookupForm::finishLayout(QWidget* panel)
{
    // Assumes startLayout has already set a QVBoxLayout on the form.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(panel);
    DBGrid1 = new keldo::toolkit::TDBGrid(this, QStringLiteral("DBGrid1"));
    QFont titleFont = DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titleFont);
    DBGrid1->SetDataSet(Query);
    // Stretch 1 gives the grid all the height that the tool bar and the panel leave.
    layout->addWidget(DBGrid1, 1);
}

void TLookupForm::bindLookupHandlers()
{
    Events(B_OK).OnClick = Bind(this, &TLookupForm::B_OKClick);
    Events(B_Cancela).OnClick = Bind(this, &TLookupForm::B_CancelaClick);
    DBGrid1->OnDblClick = Bind(this, &TLookupForm::DBGrid1DblClick);
}

void TLookupForm::B_OKClick(QObject*)
{
    SetModalResult(keldo::toolkit::mrOk);
}

void TLookupForm::B_CancelaClick(QObject*)
{
    SetModalResult(keldo::toolkit::mrCancel);
}

void TLookupForm::DBGrid1DblClick(QObject*)
{
    // Goes through B_OK's own click, so every way of accepting ends in B_OKClick.
    Click(B_OK);
}

void TLookupForm::OK1Click(QObject*)
{
    Click(B_OK);
}

void TLookupForm::Cancela1Click(QObject*)
{
    Click(B_Cancela);
}

} // namespace keldo::dialogs
