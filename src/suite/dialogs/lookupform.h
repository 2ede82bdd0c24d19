#pragma once
// TLookupForm: what the module's lookup dialogs share, and settings for where they differ. The
// query reads through the shared connection "Data_Base". The window is, top to bottom, a white
// tool bar with OK and Cancel (and Localizar where searches accept a single match), the dialog's
// search panel (Panel1), the read-only grid over the query, and whatever the dialog adds below.
// PopupMenu1 holds the search entry (F3), OK (Enter) and Cancela (Esc); PopupMenu2 one entry that
// searches from the panel (Enter). OK and a double click on a row accept, Cancel cancels, the
// popup entries click the buttons.
//
// A dialog hands its settings to the constructor, which builds the tool bar and an empty Panel1;
// it fills the panel (the column search of most dialogs is built here), then calls finishWindow,
// which adds the grid and the menus and binds the shared handlers. The dialog binds its own
// afterwards, so its bindings win. The parts and handlers not every dialog has are protected
// here: each dialog publishes those it has with using-declarations, under the names it always
// had. Errors: what the query and the handlers raise (see searchtext.h) leaves as it is.

#include "toolkit/tform.h"
#include "db/variant.h"

#include "dialogs/searchtext.h"

#include <QString>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QAction;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace keldo::db {
class TQuery;
}
namespace keldo::toolkit {
class TDBGrid;
}

namespace keldo::dialogs {

// What a click on a column title does to the rows.
enum class TTitleOrder
{
    Off,
    // A new order block in the wrapped statement (replaceOrderBlock).
    OrderBlock,
    // The caller's statement rewritten, ascending and descending in turn (reorderByTitle).
    Statement,
};

// Where the lookup dialogs differ in their window and bindings.
struct TLookupSettings
{
    int clientWidth = 0;
    int clientHeight = 0;
    // B_Localiza on the tool bar, the button that searches; its searches accept a single match.
    // Without it the searching button is B_Pesquisa, on the panel.
    bool localiza = false;
    // Fixed height of Panel1; 0 lets its contents decide.
    int panelHeight = 0;
    QString gridName = QStringLiteral("DBGrid1");
    // Grid titles centred, else bold.
    bool centredTitles = false;
    TTitleOrder titleOrder = TTitleOrder::OrderBlock;
    TLookupMenuCaptions menus;
    // PopupMenu1 belongs to the grid alone, else to the whole window.
    bool gridMenu = false;
    // PopupMenu2 belongs to Word_Search, else to Panel1.
    bool findMenuOnText = false;
    // Enter in Word_Search searches.
    bool enterSearches = true;
    // The column list keeps a ROWID column.
    bool listsRowid = true;
    // Edits of the rows stay in the query's local cache.
    bool cachedUpdates = false;
};

class TLookupForm : public keldo::toolkit::TForm
{
    Q_OBJECT
public:
    ~TLookupForm() override;

    // Handlers, as bound in the window.
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);

    // Components, named as in the window.
    keldo::db::TQuery* Query = nullptr;
    QWidget* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;

protected:
    TLookupForm(const QString& name, const TLookupSettings& settings);

    // Handlers of some dialogs only.
    void DBGrid1DblClick(QObject* Sender);
    // `Column` is the clicked column's field index in the query.
    void DBGrid1TitleClick(int Column);
    void Localizar1Click(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, keldo::toolkit::TShiftState Shift);
    QString Predicado(const QString& operador, const QString& valor) const;
    // 1 while the current call shows the search panel, 0 otherwise.
    int Tag() const { return m_tag; }

    // Components of some dialogs only. Every dialog has the grid, named by its settings.
    keldo::toolkit::TDBGrid* DBGrid1 = nullptr;
    QToolButton* B_Localiza = nullptr;
    QPushButton* B_Pesquisa = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    // The entry of PopupMenu2 (named by the settings).
    QAction* Localizar1 = nullptr;

    // Parts of the search panel, each created in Panel1 and added to `row`: Word_Search
    // (stretching); B_Pesquisa; the column list (at least `columnWidth` wide), the operators
    // and Word_Search; the case modes in a column of their own.
    void addSearchText(QBoxLayout* row);
    void addSearchButton(QBoxLayout* row);
    void addColumnFields(QBoxLayout* row, int columnWidth, const QStringList& operators);
    void addCaseButtons(QBoxLayout* row);
    // The column-search panel in one row: the column fields, B_Pesquisa unless Localizar
    // searches, and the case modes.
    void buildColumnPanel(const QStringList& operators);
    // Adds the filled Panel1 and the grid, makes the popup menus and binds the shared handlers.
    void finishWindow();

    // The query's text replaced by `lines`.
    void setStatement(const QStringList& lines);
    // Runs a lookup over the caller's statement wrapped as an inline view (ordered by `order`
    // when not empty): opens it, shows the search panel for a word search with the column and
    // operator preselected (from 1), and returns column `resultField` (from 1) of the accepted
    // row, or Null. The query is closed on every way out once it has opened.
    keldo::db::Variant runLookup(const QString& SQL, const QString& order, int resultField,
                                 int defaultField, int defaultOperator, bool wordSearch);
    // Panel1, B_Localiza and the F3 entry for a call with a search panel or without one.
    void showSearchPanel(bool on);
    // The search block of the query's text set from the column, text, case mode and operator.
    void searchByColumn();
    // Accepts the search's only row; several end the action with the silent abort.
    void acceptSingleMatch();

    int m_tag = 0;

private:
    QAbstractButton* searchButton() const;
    void buildMenus();
    void bindLookupHandlers();
    void fillColumnList(int defaultField);

    TLookupSettings m_settings;
    std::unique_ptr<keldo::db::TQuery> m_query;
};

// Closes the query when it goes out of scope: on every way out of an Open.
struct TCloseOnExit
{
    keldo::db::TQuery* query;
    ~TCloseOnExit();
};

} // namespace keldo::dialogs
