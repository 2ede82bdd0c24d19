/*
 * Builds the window shared by the lookup dialogs and runs their lookups. The constructor makes the
 * query and tool bar; the dialog fills Panel1 with the add and build helpers, then calls
 * finishWindow, which adds the grid and menus and binds the shared handlers. runLookup wraps the
 * caller's statement, opens the query, shows the window modally and reads the chosen column once
 * OK has set the modal result. Menu entries and keys call Click on the buttons, so every path ends
 * in the same button handlers.
 */
#include "dialogs/lookupform.h"

#include "dialogs/statementreorder.h"

#include "data/connectionname.h"

#include "toolkit/hourglass.h"
#include "toolkit/controlevents.h"
#include "toolkit_data/tdbgrid.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "db/tstrings.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo::dialogs {

using keldo::db::TQuery;
using keldo::db::Variant;
using keldo::toolkit::Bind;

TLookupForm::TLookupForm(const QString& name, const TLookupSettings& settings)
    : TForm(name), m_settings(settings), m_query(std::make_unique<TQuery>())
{
    // Query is a plain alias of the owned m_query and lives exactly as long as the form.
    Query = m_query.get();
    Query->SetName(QStringLiteral("Query"));
    Query->SetDatabaseName(data::kConnectionName);
    // With cached updates on, edits to rows stay in the query's local cache.
    Query->SetCachedUpdates(settings.cachedUpdates);
    SetCaption(QStringLiteral("Pesquisa "));
    SetClientSize(settings.clientWidth, settings.clientHeight);
    SetPosition(keldo::toolkit::TPosition::poScreenCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const TLookupToolBar bar = makeLookupToolBar(this, settings.localiza);
    ToolBar1 = bar.bar;
    B_OK = bar.ok;
    B_Cancela = bar.cancel;
    B_Localiza = bar.localiza;
    layout->addWidget(ToolBar1);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A height of 0 leaves Panel1 to size itself from its contents.
    if (settings.panelHeight > 0)
        Panel1->setFixedHeight(settings.panelHeight);
}

TLookupForm::~TLookupForm()
{
    // The grid goes with the widgets after the query; unlink it first.
    if (DBGrid1)
        DBGrid1->SetDataSet(nullptr);
}

void TLookupForm::addSearchText(QBoxLayout* row)
{
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    row->addWidget(Word_Search, 1);
}

void TLookupForm::addSearchButton(QBoxLayout* row)
{
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    row->addWidget(B_Pesquisa);
}

// The row receives, in order, the column list, the operator list and Word_Search, and only the
// column list gets a minimum width.
void TLookupForm::addColumnFields(QBoxLayout* row, int columnWidth, const QStringList& operators)
{
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(columnWidth);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    row->addWidget(ComboBox1);
    row->addWidget(ComboBox2);
    addSearchText(row);
}

void TLookupForm::addCaseButtons(QBoxLayout* row)
{
    // The three case modes form one group of their own.
    const TCaseButtons cases = makeCaseButtons(Panel1);
    RadioMaiuscula = cases.upper;
    RadioMinuscula = cases.lower;
    RadioIdentico = cases.identical;
    row->addWidget(cases.group);
}

void TLookupForm::buildColumnPanel(const QStringList& operators)
{
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 2, 6, 2);
    addColumnFields(row, 140, operators);
    // With Localiza on the tool bar there is no B_Pesquisa, and searchButton returns B_Localiza
    // instead.
    if (!B_Localiza)
        addSearchButton(row);
    addCaseButtons(row);
}

// Relies on the constructor's QVBoxLayout, so it must run once, after Panel1 is filled; the grid
// gets stretch 1 and takes the remaining height.
void TLookupForm::finishWindow()
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(Panel1);
    DBGrid1 = new keldo::toolkit::TDBGrid(this, m_settings.gridName);
    QHeaderView* titles = DBGrid1->horizontalHeader();
    if (m_settings.centredTitles) {
        titles->setDefaultAlignment(Qt::AlignCenter);
    } else {
        QFont titleFont = titles->font();
        titleFont.setBold(true);
        titles->setFont(titleFont);
    }
    DBGrid1->SetDataSet(Query);
    layout->addWidget(DBGrid1, 1);
    // The menus must exist before binding, because bindLookupHandlers attaches events to OK1,
    // Cancela1, Pesquisar1 and Localizar1, which buildMenus assigns.
    buildMenus();
    bindLookupHandlers();
}

void TLookupForm::buildMenus()
{
    const TLookupMenus menus = makeLookupMenus(this, m_settings.menus);
    PopupMenu1 = menus.menu1;
    Pesquisar1 = menus.search;
    OK1 = menus.ok;
    Cancela1 = menus.cancel;
    PopupMenu2 = menus.menu2;
    Localizar1 = menus.find;
    // Passing nullptr attaches PopupMenu1 to the whole window rather than to the grid.
    SetPopupMenu(PopupMenu1, m_settings.gridMenu ? DBGrid1 : nullptr);
    SetPopupMenu(PopupMenu2,
                 m_settings.findMenuOnText ? static_cast<QWidget*>(Word_Search) : Panel1);
}

void TLookupForm::bindLookupHandlers()
{
    Events(B_OK).OnClick = Bind(this, &TLookupForm::B_OKClick);
    Events(B_Cancela).OnClick = Bind(this, &TLookupForm::B_CancelaClick);
    DBGrid1->OnDblClick = Bind(this, &TLookupForm::DBGrid1DblClick);
    Events(OK1).OnClick = Bind(this, &TLookupForm::OK1Click);
    Events(Cancela1).OnClick = Bind(this, &TLookupForm::Cancela1Click);
    Events(Pesquisar1).OnClick = Bind(this, &TLookupForm::Pesquisar1Click);
    Events(Localizar1).OnClick = Bind(this, &TLookupForm::Localizar1Click);
    // Word_SearchChange dereferences B_Localiza, so it is bound only when that button exists.
    if (B_Localiza)
        Events(Word_Search).OnChange = Bind(this, &TLookupForm::Word_SearchChange);
    if (m_settings.enterSearches) {
        Events(Word_Search).OnKeyDown = [this](QObject* sender, int& key,
                                               keldo::toolkit::TShiftState shift) {
            Word_SearchKeyDown(sender, key, shift);
        };
    }
    // Title clicks are bound only when ordering is on; DBGrid1TitleClick chooses between its two
    // modes.
    if (m_settings.titleOrder != TTitleOrder::Off)
        DBGrid1->OnTitleClick = [this](int column) { DBGrid1TitleClick(column); };
}

// The old text is cleared and the new lines are added inside a single BeginUpdate/EndUpdate pair.
void TLookupForm::setStatement(const QStringList& lines)
{
    keldo::db::TStrings& text = Query->SQL();
    text.BeginUpdate();
    text.Clear();
    for (const QString& line : lines)
        text.Add(line);
    text.EndUpdate();
}

Variant TLookupForm::runLookup(const QString& SQL, const QString& order, int resultField,
                               int defaultField, int defaultOperator, bool wordSearch)
{
    // Closes first so the text can be replaced even when a previous lookup left the query open.
    Query->Close();
    // For example, SQL "SELECT A FROM T" with order "A" gives: SELECT * FROM (, the statement, ),
    // the where marker, the order marker, and ORDER BY "A".
    QStringList lines = {QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), whereMarker(),
                         orderMarker()};
    if (!order.isEmpty())
        lines.append(QStringLiteral("ORDER BY \"") + order + QLatin1Char('"'));
    setStatement(lines);
    // A failing Open leaves before the guard exists, so only an opened query is closed on the way
    // out.
    Query->Open();

    // The query is closed on every way out, also when the modal showing raises.
    const TCloseOnExit closeQuery{Query};
    showSearchPanel(wordSearch);
    if (wordSearch) {
        fillColumnList(defaultField);
        // Operators are counted from 1, so defaultOperator 1 selects the first entry.
        ComboBox2->setCurrentIndex(defaultOperator - 1);
    }
    m_tag = wordSearch ? 1 : 0;

    Variant result;
    // The field index is counted from 1, so resultField 2 reads Fields(1). A cancel, or an
    // inactive or empty query, returns the default Null.
    if (ShowModal() == keldo::toolkit::mrOk && Query->Active() && !Query->IsEmpty())
        result = Query->Fields(resultField - 1).Value();
    return result;
}

void TLookupForm::fillColumnList(int defaultField)
{
    ComboBox1->clear();
    const QStringList names = Query->FieldNames();
    ComboBox1->addItems(names);
    // Counted over every column, the ROWID one included; removing it keeps the same column
    // selected.
    ComboBox1->setCurrentIndex(defaultField - 1);
    if (m_settings.listsRowid)
        return;
    // Searches from the end and compares in upper case, so only the last column named rowid, in
    // any case, is removed.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        if (names[i].toUpper() == QLatin1String("ROWID")) {
            ComboBox1->removeItem(int(i));
            return;
        }
    }
}

void TLookupForm::showSearchPanel(bool on)
{
    if (B_Localiza)
        B_Localiza->setVisible(on);
    Panel1->setVisible(on);
    Pesquisar1->setEnabled(on);
}

void TLookupForm::searchByColumn()
{
    // Passes the query's text by reference, so the search block is rewritten in place; nothing
    // here reopens the query.
    replaceSearchBlock(Query->SQL(), ComboBox1->currentText(), Word_Search->text(),
                       caseMode(RadioMaiuscula, RadioMinuscula), ComboBox2->currentText());
}

void TLookupForm::acceptSingleMatch()
{
    // Clicks OK through the button, so its handler sets the modal result that runLookup tests.
    if (countSingleMatch(*Query) == 1)
        Click(B_OK);
}

QAbstractButton* TLookupForm::searchButton() const
{
    if (B_Localiza)
        return B_Localiza;
    return B_Pesquisa;
}

QString TLookupForm::Predicado(const QString& operador, const QString& valor) const
{
    return keldo::dialogs::Predicado(operador, valor);
}

void TLookupForm::B_OKClick(QObject*)
{
    SetModalResult(keldo::toolkit::mrOk);
}

void TLookupForm::B_CancelaClick(QObject*)
{
    SetModalResult(keldo::toolkit::mrCancel);
}

void TLookupForm::OK1Click(QObject*)
{
    Click(B_OK);
}

void TLookupForm::Cancela1Click(QObject*)
{
    Click(B_Cancela);
}

void TLookupForm::Pesquisar1Click(QObject*)
{
    Click(searchButton());
}

void TLookupForm::Localizar1Click(QObject*)
{
    // A Localizar search accepts a single match, which closes the window; several matches end it
    // with the silent abort, which also skips the focus move.
    Click(searchButton());
    // Without Localiza the grid always gets focus; with it, only while the window is still shown,
    // that is, when no single match closed it.
    if (!B_Localiza || isVisible())
        SetActiveControl(DBGrid1);
}

void TLookupForm::DBGrid1DblClick(QObject*)
{
    Click(B_OK);
}

void TLookupForm::DBGrid1TitleClick(int Column)
{
    // Statement mode rewrites the grid's own data set; the other mode replaces the wrapped
    // statement's order block and reopens the query under the hourglass.
    if (m_settings.titleOrder == TTitleOrder::Statement) {
        if (TQuery* query = DBGrid1->DataSet())
            reorderByTitle(*query, query->Fields(Column).FieldName());
        return;
    }
    keldo::toolkit::HourglassCursor hourglass;
    replaceOrderBlock(Query->SQL(), Query->Fields(Column).FieldName());
    Query->Open();
}

void TLookupForm::Word_SearchChange(QObject*)
{
    // Searching on empty text is blocked by keeping B_Localiza disabled while Word_Search is
    // empty.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TLookupForm::Word_SearchKeyDown(QObject*, int& Key, keldo::toolkit::TShiftState)
{
    // Only Enter searches; other keys pass through untouched.
    if (Key == keldo::toolkit::VK_RETURN)
        Click(searchButton());
}

TCloseOnExit::~TCloseOnExit()
{
    // Runs on any exit from runLookup's scope, including an exception raised during ShowModal.
    query->Close();
}

} // namespace keldo::dialogs
