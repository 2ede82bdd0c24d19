#pragma once
// What the lookup dialogs with a data grid share: the query they read through the shared
// connection "Data_Base"; the window top to bottom, a tool bar with OK and Cancel (and
// Localizar where the dialog searches by button), the dialog's own search panel, and the
// read-only grid over the query with bold titles; and the handlers that accept or cancel (OK
// and a double click on a row accept, Cancel cancels, the popup entries click the buttons).

#include "tform.h"

#include <QString>

#include <memory>

class QToolButton;
class QWidget;

namespace keldo::db {
class TQuery;
}
namespace keldo::toolkit {
class TDBGrid;
}

namespace keldo::dialogs {

class TLookupForm : public keldo::toolkit::TForm
{
    Q_OBJECT
public:
    ~TLookupForm() override;

    // Handlers, as bound in the window.
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);

    // Components, named as in the window.
    keldo::db::TQuery* Query = nullptr;
    keldo::toolkit::TDBGrid* DBGrid1 = nullptr;
    QWidget* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;

protected:
    explicit TLookupForm(const QString& name);
    // The window's layout with the tool bar, made before the search panel; returns the
    // Localizar button when asked for one, else null.
    QToolButton* startLayout(bool withLocaliza);
    // The search panel and the grid under the tool bar.
    void finishLayout(QWidget* panel);
    // Binds OK, Cancel and the grid's double click; the popup entries are the dialog's own.
    void bindLookupHandlers();

private:
    std::unique_ptr<keldo::db::TQuery> m_query;
};

} // namespace keldo::dialogs
