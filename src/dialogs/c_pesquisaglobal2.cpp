/*
 * Modal lookup over any SELECT that returns one field of the row the user confirms. Open wraps the
 * caller's query as a subselect followed by a where marker and an order marker, rewriting the SQL
 * on each call, and shows the rows in DBGrid1. In word-search style the panel lets the user pick a
 * column, an operator, a text and a case mode. The search button and the grid's column titles
 * rewrite the blocks at those markers through the shared helpers and reopen the query, and Open
 * closes it whenever it returns.
 */
#include "c_pesquisaglobal2.h"

#include "searchtext.h"

#include "hourglass.h"
#include "keys.h"
#include "tdbgrid.h"
#include "tfield.h"
#include "tquery.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace keldo::dialogs {

using keldo::db::TQuery;
using keldo::db::Variant;
using keldo::toolkit::Bind;

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(const QString& name) : TLookupForm(name)
{
    // Menus come after the window because the second popup attaches to Panel1, and handlers come
    // last because they bind to controls and menu actions that both earlier steps create.
    buildWindow();
    buildMenus();
    bindHandlers();
}

void TF_PesquisaGlobal2::buildWindow()
{
    SetCaption(QStringLiteral("Pesquisa "));
    SetClientSize(705, 440);
    SetPosition(keldo::toolkit::TPosition::poScreenCenter);
    startLayout(false);
    buildSearchPanel();
    finishLayout(Panel1);

    SetTabOrder({ComboBox1, ComboBox2, Word_Search, B_Pesquisa, RadioMaiuscula, RadioMinuscula,
                 RadioIdentico, DBGrid1});
    SetActiveControl(Word_Search);
}

void TF_PesquisaGlobal2::buildSearchPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 2, 6, 2);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(140);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The predecessor's order: "Contendo" leads.
    QStringList operators = operatorItems();
    operators.move(operators.indexOf(QStringLiteral("Contendo")), 0);
    // Open's DefaultOperator counts positions in this reordered list, so 1 selects "Contendo".
    ComboBox2->addItems(operators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    const TCaseButtons cases = makeCaseButtons(Panel1);
    RadioMaiuscula = cases.upper;
    RadioMinuscula = cases.lower;
    RadioIdentico = cases.identical;
    row->addWidget(ComboBox1);
    row->addWidget(ComboBox2);
    row->addWidget(Word_Search, 1);
    row->addWidget(B_Pesquisa);
    row->addWidget(cases.group);
}

void TF_PesquisaGlobal2::buildMenus()
{
    const TLookupMenus menus =
        makeLookupMenus(this, {QStringLiteral("&Pesquisar"), false, QStringLiteral("&Localizar"),
                               QStringLiteral("Localizar1")});
    PopupMenu1 = menus.menu1;
    Pesquisar1 = menus.search;
    OK1 = menus.ok;
    Cancela1 = menus.cancel;
    PopupMenu2 = menus.menu2;
    Localizar1 = menus.find;
    SetPopupMenu(PopupMenu1);
    SetPopupMenu(PopupMenu2, Panel1);
}

void TF_PesquisaGlobal2::bindHandlers()
{
    bindLookupHandlers();
    Events(B_Pesquisa).OnClick = Bind(this, &TF_PesquisaGlobal2::B_PesquisaClick);
    Events(OK1).OnClick = Bind(this, &TF_PesquisaGlobal2::OK1Click);
    Events(Cancela1).OnClick = Bind(this, &TF_PesquisaGlobal2::Cancela1Click);
    Events(Pesquisar1).OnClick = Bind(this, &TF_PesquisaGlobal2::Pesquisar1Click);
    Events(Localizar1).OnClick = Bind(this, &TF_PesquisaGlobal2::Localizar1Click);
    Events(Word_Search).OnKeyDown = [this](QObject* sender, int& key,
                                           keldo::toolkit::TShiftState shift) {
        Word_SearchKeyDown(sender, key, shift);
    };
    Events(DBGrid1).OnKeyDown = [this](QObject* sender, int& key,
                                       keldo::toolkit::TShiftState shift) {
        DBGrid1KeyDown(sender, key, shift);
    };
    DBGrid1->OnTitleClick = [this](int column) { DBGrid1TitleClick(column); };
    OnShow = Bind(this, &TF_PesquisaGlobal2::FormShow);
}

Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style)
{
    // The caller's SQL stays intact inside the parentheses; searching and sorting only replace the
    // text at the two markers that follow it.
    Query->Close();
    keldo::db::TStrings& lines = Query->SQL();
    lines.BeginUpdate();
    lines.Clear();
    for (const QString& line : {QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"),
                                whereMarker(), orderMarker()})
        lines.Add(line);
    lines.EndUpdate();
    Query->Open();

    // The guard is built only after Open succeeds, so a query that fails to open is not closed
    // here; from this point on it closes on every way out, also when ShowModal raises.
    struct CloseQuery
    {
        TQuery* query;
        ~CloseQuery() { query->Close(); }
    } closeQuery{Query};

    // Outside word-search style the panel and its menu item are off and the combo boxes keep their
    // earlier contents, so the user can only pick from the full result.
    const bool wordSearch = Style == pgWordSearch;
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        // Every column is listed, a ROWID one too.
        ComboBox1->clear();
        ComboBox1->addItems(Query->FieldNames());
        // DefaultField and DefaultOperator are 1-based: a DefaultField of 2 selects the second
        // column.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }

    Variant result;
    // The result stays an empty Variant on cancel or when the query is closed or empty;
    // ResultField is 1-based, so 3 reads Fields(2).
    if (ShowModal() == keldo::toolkit::mrOk && Query->Active() && !Query->IsEmpty())
        result = Query->Fields(ResultField - 1).Value();
    return result;
}

QString TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor) const
{
    return keldo::dialogs::Predicado(operador, valor);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*)
{
    // Narrows the rows only: even a single match waits for the user.
    keldo::toolkit::HourglassCursor hourglass;
    replaceSearchBlock(Query->SQL(), ComboBox1->currentText(), Word_Search->text(),
                       caseMode(RadioMaiuscula, RadioMinuscula), ComboBox2->currentText());
    Query->Open();
}

void TF_PesquisaGlobal2::Pesquisar1Click(QObject*)
{
    Click(B_Pesquisa);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int Column)
{
    keldo::toolkit::HourglassCursor hourglass;
    replaceOrderBlock(Query->SQL(), Query->Fields(Column).FieldName());
    Query->Open();
}

void TF_PesquisaGlobal2::Localizar1Click(QObject*)
{
    Click(B_Pesquisa);
    // Focus moves to the grid so that Enter there confirms a row through DBGrid1KeyDown.
    SetActiveControl(DBGrid1);
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(QObject*, int& Key, keldo::toolkit::TShiftState)
{
    // Enter runs the search and the window stays open, since B_PesquisaClick never confirms a row
    // by itself.
    if (Key == keldo::toolkit::VK_RETURN)
        Click(B_Pesquisa);
}

void TF_PesquisaGlobal2::FormShow(QObject*)
{
    // Word_Search is hidden in the other style, so focus is forced into it only when the panel is
    // shown.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        SetActiveControl(Word_Search);
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject*, int& Key, keldo::toolkit::TShiftState)
{
    // Enter in the grid confirms the current row, which Open then reads as its result.
    if (Key == keldo::toolkit::VK_RETURN)
        Click(B_OK);
}

} // namespace keldo::dialogs
