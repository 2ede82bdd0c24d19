/*
 * Modal lookup over any SELECT that returns one field of the row the user confirms, and in
 * word-search style finishes by itself when a search leaves exactly one row. Open wraps the
 * caller's query before a where marker and an order marker, optionally sorted by OrderField. It
 * shows the rows and closes the query on return. The search button, Enter, the menu items and the
 * grid's column titles rewrite the marker blocks through the shared helpers and reopen the query.
 * Each open hides ROWID columns in the grid, and m_tag, set by Open before the window shows,
 * decides where FormShow puts the focus.
 */
#include "c_pesquisaglobal5.h"

#include "searchtext.h"
#include "tfield.h"
#include "tquery.h"
#include "exceptions.h"
#include "hourglass.h"
#include "keys.h"
#include "tdbgrid.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

namespace keldo::dialogs {

using keldo::db::TQuery;
using keldo::db::Variant;
using keldo::toolkit::Bind;

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(const QString& name) : TLookupForm(name)
{
    buildWindow();
    buildMenus();
    bindHandlers();
}

void TF_PesquisaGlobal5::buildWindow()
{
    SetCaption(QStringLiteral("Pesquisa "));
    SetClientSize(540, 438);
    SetPosition(keldo::toolkit::TPosition::poScreenCenter);
    B_Localiza = startLayout(true);
    buildSearchPanel();
    finishLayout(Panel1);

    SetTabOrder({ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula, RadioIdentico,
                 DBGrid1});
    SetActiveControl(Word_Search);
}

void TF_PesquisaGlobal5::buildSearchPanel()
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
    ComboBox2->addItems(operatorItems());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // The three case modes form one group of their own.
    const TCaseButtons cases = makeCaseButtons(Panel1);
    RadioMaiuscula = cases.upper;
    RadioMinuscula = cases.lower;
    RadioIdentico = cases.identical;
    row->addWidget(ComboBox1);
    row->addWidget(ComboBox2);
    row->addWidget(Word_Search, 1);
    row->addWidget(cases.group);
}

void TF_PesquisaGlobal5::buildMenus()
{
    const TLookupMenus menus =
        makeLookupMenus(this, {QStringLiteral("&Localizar"), true, QStringLiteral("Localizar"),
                               QStringLiteral("Localizar1")});
    PopupMenu1 = menus.menu1;
    Pesquisar1 = menus.search;
    OK1 = menus.ok;
    Cancela1 = menus.cancel;
    PopupMenu2 = menus.menu2;
    Localizar1 = menus.find;
    SetPopupMenu(PopupMenu1);
    SetPopupMenu(PopupMenu2, Word_Search);
}

void TF_PesquisaGlobal5::bindHandlers()
{
    bindLookupHandlers();
    Events(B_Localiza).OnClick = Bind(this, &TF_PesquisaGlobal5::B_LocalizaClick);
    Events(OK1).OnClick = Bind(this, &TF_PesquisaGlobal5::OK1Click);
    Events(Cancela1).OnClick = Bind(this, &TF_PesquisaGlobal5::Cancela1Click);
    Events(Pesquisar1).OnClick = Bind(this, &TF_PesquisaGlobal5::Pesquisar1Click);
    Events(Localizar1).OnClick = Bind(this, &TF_PesquisaGlobal5::Localizar1Click);
    Events(Word_Search).OnChange = Bind(this, &TF_PesquisaGlobal5::Word_SearchChange);
    Events(Word_Search).OnKeyDown = [this](QObject* sender, int& key,
                                           keldo::toolkit::TShiftState shift) {
        Word_SearchKeyDown(sender, key, shift);
    };
    DBGrid1->OnTitleClick = [this](int column) { DBGrid1TitleClick(column); };
    // AfterOpen runs on the reopens after a search or a sort as well, so ROWID stays hidden
    // throughout.
    Query->AfterOpen = [this](TQuery& dataSet) { QueryAfterOpen(dataSet); };
    OnShow = Bind(this, &TF_PesquisaGlobal5::FormShow);
}

Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style, const QString& OrderField)
{
    Query->Close();
    keldo::db::TStrings& lines = Query->SQL();
    lines.BeginUpdate();
    lines.Clear();
    lines.Add(QStringLiteral("SELECT * FROM ("));
    lines.Add(SQL);
    lines.Add(QStringLiteral(")"));
    lines.Add(whereMarker());
    lines.Add(orderMarker());
    // Control characters are stripped from OrderField and the name is quoted; an empty or
    // all-control name adds no ORDER BY line at all.
    const QString order = trimControls(OrderField);
    if (!order.isEmpty())
        lines.Add(QStringLiteral("ORDER BY \"") + order + QLatin1Char('"'));
    lines.EndUpdate();
    Query->Open();

    // The query is closed on every way out, also when the modal showing raises.
    struct CloseQuery
    {
        TQuery* query;
        ~CloseQuery() { query->Close(); }
    } closeQuery{Query};

    const bool wordSearch = Style == pgWordSearch;
    B_Localiza->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        fillColumnList(DefaultField);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    // Set before ShowModal because FormShow reads it while the window appears: 1 for word search,
    // 0 otherwise.
    m_tag = wordSearch ? 1 : 0;

    Variant result;
    if (ShowModal() == keldo::toolkit::mrOk && Query->Active() && !Query->IsEmpty())
        result = Query->Fields(ResultField - 1).Value();
    return result;
}

void TF_PesquisaGlobal5::fillColumnList(int DefaultField)
{
    ComboBox1->clear();
    const QStringList names = Query->FieldNames();
    ComboBox1->addItems(names);
    // ROWID is matched without regard to case; if several columns match, the last one found is the
    // one removed.
    int rowid = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].toUpper() == QLatin1String("ROWID"))
            rowid = i;
    }
    // Counted over every column, the ROWID one included; removing it keeps the same column
    // selected.
    ComboBox1->setCurrentIndex(DefaultField - 1);
    // With columns ROWID, CODIGO and NOME and a DefaultField of 3, NOME is selected at index 2;
    // removing index 0 leaves NOME selected at index 1.
    if (rowid >= 0)
        ComboBox1->removeItem(rowid);
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const
{
    return keldo::dialogs::Predicado(operador, valor);
}

void TF_PesquisaGlobal5::Pesquisar1Click(QObject*)
{
    Click(B_Localiza);
}

void TF_PesquisaGlobal5::Localizar1Click(QObject*)
{
    // Several matches end the search with the silent abort, which also skips the focus move.
    Click(B_Localiza);
    // A single match has already closed the window through B_OK, so focus only moves while the
    // window is still shown.
    if (isVisible())
        SetActiveControl(DBGrid1);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*)
{
    {
        keldo::toolkit::HourglassCursor hourglass;
        replaceSearchBlock(Query->SQL(), ComboBox1->currentText(), Word_Search->text(),
                           caseMode(RadioMaiuscula, RadioMinuscula), ComboBox2->currentText());
        Query->Open();
    }
    // Only a count of exactly one confirms that row by itself, through the same B_OK path as the
    // user's own choice; any other returned count leaves the rows found for the user.
    if (countSingleMatch(*Query) == 1)
        Click(B_OK);
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*)
{
    // The button is enabled only while the search text holds at least one character.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(QObject*, int& Key, keldo::toolkit::TShiftState)
{
    if (Key == keldo::toolkit::VK_RETURN)
        Click(B_Localiza);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int Column)
{
    keldo::toolkit::HourglassCursor hourglass;
    replaceOrderBlock(Query->SQL(), Query->Fields(Column).FieldName());
    Query->Open();
}

void TF_PesquisaGlobal5::QueryAfterOpen(TQuery& DataSet)
{
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        // The match ignores case, so rowid and RowId are hidden as well; the grid column at
        // position i is taken to be field i.
        if (DataSet.Fields(i).FieldName().toUpper() == QLatin1String("ROWID"))
            DBGrid1->SetColumnVisible(i, false);
    }
}

void TF_PesquisaGlobal5::FormShow(QObject*)
{
    // Word search puts focus in the text with all of it selected, so typing replaces the last
    // search; otherwise the grid takes focus so a row can be picked directly.
    if (m_tag == 1) {
        SetActiveControl(Word_Search);
        Word_Search->selectAll();
    } else {
        SetActiveControl(DBGrid1);
    }
}

} // namespace keldo::dialogs
