#pragma once
// TDBGrid: the platform's read-only data grid on Qt, a table view over a TQuery (through
// DBGridModel). Columns come from the query's fields each time it opens; the current row follows
// the query's cursor and moving in the grid moves the cursor. Offers the selected column, column
// visibility by field, title-click and double-click handlers, a footer cell with the record
// count, per-cell colours and a check-box column. Handlers run through the dispatch point, so an
// error in one goes to the application object and the silent abort is swallowed.

#include "toolkit_data/dbgridmodel.h"

#include "toolkit_core/component.h"

#include <QTableView>

#include <functional>

class QLabel;

namespace keldo::toolkit {

// Title click: the field index of the clicked column.
using TTitleClickEvent = std::function<void(int Field)>;
// Check-box column clicked (mouse or Space) on a record.
using TCheckClickEvent = std::function<void(int Record)>;

class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr, const QString& name = QString());
    ~TDBGrid() override;

    void SetDataSet(keldo::db::TQuery* query);
    keldo::db::TQuery* DataSet() const { return m_model->DataSet(); }
    DBGridModel* Model() const { return m_model; }

    // Number of columns (one per field of the open query) and how many of them are shown.
    int ColumnCount() const { return m_model->columnCount(); }
    int VisibleColumnCount() const;
    QString ColumnFieldName(int column) const;
    bool ColumnVisible(int column) const { return !isColumnHidden(column); }
    void SetColumnVisible(int column, bool visible);

    // Column of the current cell (the field index); the current record is the query's.
    int SelectedIndex() const;
    void SetSelectedIndex(int column);

    // Without it (the default) the current cell is highlighted only while the grid has the
    // focus; the row indicator always marks the current record.
    bool AlwaysShowSelection() const { return m_alwaysShowSelection; }
    void SetAlwaysShowSelection(bool on);

    void SetCheckField(int field);
    void SetCellColors(TCellColorEvent handler) { m_model->OnCellColor = std::move(handler); }

    // A footer strip under the rows whose cell in `column` shows the number of visible records
    // (-1 hides the footer).
    void SetFooterCountColumn(int column);
    int FooterCountColumn() const { return m_footerColumn; }
    QString FooterText(int column) const;

    TTitleClickEvent OnTitleClick;
    TNotifyEvent OnDblClick;
    TCheckClickEvent OnCheckClick;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void updateGeometries() override;

private:
    void queryOpened();
    void fitColumns();
    void followCursor();
    void layoutFooter();
    void checkClicked(int record);
    void updateSelectionColours();

    DBGridModel* m_model;
    QWidget* m_footer = nullptr;
    int m_footerColumn = -1;
    int m_pendingColumn = 0;
    bool m_syncing = false;
    bool m_alwaysShowSelection = false;
    bool m_fitPending = false;
};

} // namespace keldo::toolkit
