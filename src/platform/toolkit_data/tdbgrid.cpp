/*
 * Shows a query's rows in a table view through DBGridModel and keeps the grid's current cell and
 * the query's cursor in step both ways. The model's opened, reset and scrolled signals call
 * followCursor, which moves the current cell to the query's record, and currentChanged moves the
 * query with SetRecNo when the user moves the cell. The m_syncing flag stops each direction from
 * echoing back into the other. Each opening of the query shows every column again and fits the
 * widths to the titles and the rows in view, or waits until the first show when the grid is
 * hidden. An optional footer strip sits in a bottom viewport margin that updateGeometries
 * reserves, and it shows the row count under one column.
 */
#include "toolkit_data/tdbgrid.h"

#include "toolkit_core/dispatch.h"

#include "db/tfield.h"
#include "db/tquery.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace keldo::toolkit {

namespace {

// The footer strip: one cell per shown column, aligned with the titles, drawn like the titles.
class FooterStrip : public QWidget
{
public:
    // Parented to the grid, so the grid deletes it with itself; the grid keeps only a raw pointer
    // to it.
    explicit FooterStrip(TDBGrid* grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("footer"));
    }

protected:
    // Every cell is worked out from the header at each paint, so the strip follows column resizes
    // and horizontal scrolling whenever it is repainted; followCursor and layoutFooter call
    // update().
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        const QHeaderView* header = m_grid->horizontalHeader();
        const int left =
            m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
        painter.setPen(palette().mid().color());
        painter.drawLine(0, 0, width(), 0);
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            // sectionViewportPosition is relative to the viewport, so the row indicator's width is
            // added to line the cells up under the titles. Example: indicator 14, section at 0
            // with size 80 gives x 14 to 93; the top pixel row is left to the border line.
            const QRect cell(left + header->sectionViewportPosition(column), 1,
                             header->sectionSize(column), height() - 1);
            painter.setPen(palette().mid().color());
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            const QString text = m_grid->FooterText(column);
            if (text.isEmpty())
                continue;
            painter.setPen(palette().buttonText().color());
            // A 3 px inset on each side keeps right-aligned numbers off the cell border.
            painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    TDBGrid* m_grid;
};

} // namespace

TDBGrid::TDBGrid(QWidget* parent, const QString& name)
    : QTableView(parent), m_model(new DBGridModel(this))
{
    setObjectName(name);
    setModel(m_model);
    // Read-only grid: no edit triggers, only one current cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setShowGrid(true);
    // Fixed row heights: nothing asks the model for rows it does not show.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height for every row, the font height plus 4 px; the footer's height and
    // fitColumns' row estimate are based on it.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The narrow row indicator; when it is visible, the footer adds this width as its left offset.
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Applied here so that a new grid without focus starts with plain highlight colours.
    SetAlwaysShowSelection(false);
    // The handler is copied before it runs, so assigning OnTitleClick inside the handler does not
    // destroy the function while it runs; the column index is the field index.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (auto handler = OnTitleClick)
            dispatch(this, [&] { handler(column); });
    });
    // Only opened rebuilds the columns; reset and scroll only move the current cell to the query's
    // record.
    connect(m_model, &DBGridModel::opened, this, [this] { queryOpened(); });
    connect(m_model, &DBGridModel::modelReset, this, [this] { followCursor(); });
    connect(m_model, &DBGridModel::scrolled, this, [this] { followCursor(); });
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSet(keldo::db::TQuery* query)
{
    // When the query is already open, the setup that the opened signal would start runs at once.
    m_model->SetDataSet(query);
    if (m_model->Active())
        queryOpened();
}

int TDBGrid::VisibleColumnCount() const
{
    int shown = 0;
    for (int c = 0; c < ColumnCount(); ++c)
        shown += isColumnHidden(c) ? 0 : 1;
    return shown;
}

QString TDBGrid::ColumnFieldName(int column) const
{
    if (!m_model->Active() || column < 0 || column >= ColumnCount())
        return QString();
    return DataSet()->Fields(column).FieldName();
}

void TDBGrid::SetColumnVisible(int column, bool visible)
{
    setColumnHidden(column, !visible);
    // Hiding the current column moves the selection on through SetSelectedIndex's search for the
    // next shown column.
    if (!visible && currentIndex().column() == column)
        SetSelectedIndex(column);
}

int TDBGrid::SelectedIndex() const
{
    const QModelIndex current = currentIndex();
    // With no current cell the answer is 0, the first field.
    return current.isValid() ? current.column() : 0;
}

void TDBGrid::SetSelectedIndex(int column)
{
    if (ColumnCount() == 0)
        return;
    // A hidden column passes the selection on to the next shown one.
    int target = std::clamp(column, 0, ColumnCount() - 1);
    for (int i = 0; i < ColumnCount() && isColumnHidden(target); ++i)
        target = (target + 1) % ColumnCount();
    // currentRecord is -1 when the query has no current record; row 0 is used then.
    const int row = std::max(m_model->currentRecord(), 0);
    // With no rows there is no cell to make current, so the column is remembered and followCursor
    // uses it once rows arrive.
    if (m_model->rowCount() == 0) {
        m_pendingColumn = target;
        return;
    }
    setCurrentIndex(m_model->index(row, target));
}

void TDBGrid::SetAlwaysShowSelection(bool on)
{
    m_alwaysShowSelection = on;
    updateSelectionColours();
}

void TDBGrid::updateSelectionColours()
{
    // Item views highlight by the window's state, not the view's focus: an unfocused grid gets
    // highlight colours equal to those of ordinary cells.
    const bool show = m_alwaysShowSelection || hasFocus();
    // Colours come from the application palette for this widget and not from the grid's own
    // palette, so the real highlight returns after an earlier call overwrote it.
    const QPalette defaults = QApplication::palette(this);
    QPalette colours = palette();
    // Only the Active and Inactive groups are changed; the Disabled colours stay as they are.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight,
                         defaults.color(group, show ? QPalette::Highlight : QPalette::Base));
        colours.setColor(group, QPalette::HighlightedText,
                         defaults.color(group, show ? QPalette::HighlightedText : QPalette::Text));
    }
    setPalette(colours);
}

void TDBGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    updateSelectionColours();
}

void TDBGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    updateSelectionColours();
}

void TDBGrid::SetCheckField(int field)
{
    m_model->SetCheckField(field);
}

void TDBGrid::SetFooterCountColumn(int column)
{
    // The strip is created on the first column that is not negative; after that it is only hidden,
    // never deleted. updateGeometries then reserves or frees its margin.
    m_footerColumn = column;
    if (column >= 0 && !m_footer)
        m_footer = new FooterStrip(this);
    if (m_footer)
        m_footer->setVisible(column >= 0);
    updateGeometries();
}

QString TDBGrid::FooterText(int column) const
{
    // Only the count column has text: the model's row count, e.g. "120" for 120 rows.
    if (column != m_footerColumn || column < 0)
        return QString();
    return QString::number(m_model->rowCount());
}

void TDBGrid::queryOpened()
{
    // Columns are built anew for the fields of this opening, all shown.
    for (int c = 0; c < ColumnCount(); ++c)
        setColumnHidden(c, false);
    // A grid not laid out yet cannot tell which rows it will show: it fits them when shown.
    m_fitPending = !isVisible();
    if (!m_fitPending)
        fitColumns();
    // Runs after the columns are shown again, so that a column hidden under the previous opening
    // no longer moves the current cell.
    followCursor();
}

void TDBGrid::fitColumns()
{
    // Each column as wide as its title and the values of the rows that fit in the view (only
    // those are read, as they are about to be shown anyway), within a limit so that one long text
    // does not push the others away.
    m_fitPending = false;
    // At least 1, so that the division below never divides by zero.
    const int rowHeight = std::max(verticalHeader()->defaultSectionSize(), 1);
    // Example: a 200 px viewport and 20 px rows sample 11 rows, or fewer when the query has fewer.
    const int sampled = std::min(m_model->rowCount(), viewport()->height() / rowHeight + 1);
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    const QFontMetrics cellMetrics(font());
    for (int c = 0; c < ColumnCount(); ++c) {
        int width = titleMetrics.horizontalAdvance(
            m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int row = 0; row < sampled; ++row) {
            width = std::max(
                width, cellMetrics.horizontalAdvance(m_model->index(row, c).data().toString()));
        }
        // 14 px of padding for the cell margins, then the clamp: a 10 px title gives 40, a 500 px
        // text gives 320.
        setColumnWidth(c, std::clamp(width + 14, 40, 320));
    }
}

void TDBGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Runs the fit that queryOpened left for later, now that the viewport has its size.
    if (m_fitPending)
        fitColumns();
}

void TDBGrid::followCursor()
{
    // Re-entry is cut off while the grid itself is moving the query (currentChanged), so that the
    // move is not reflected back into the grid.
    if (m_syncing)
        return;
    m_syncing = true;
    const int row = m_model->currentRecord();
    // With no record, the grid has no current cell.
    if (row < 0) {
        setCurrentIndex(QModelIndex());
    } else {
        // The user's column is kept across record moves; with no current cell, the column last
        // seen or asked for in SetSelectedIndex is used.
        int column = currentIndex().isValid() ? currentIndex().column() : m_pendingColumn;
        // std::max keeps the upper bound of the clamp at 0 or more when there are no columns.
        column = std::clamp(column, 0, std::max(ColumnCount() - 1, 0));
        for (int i = 0; i < ColumnCount() && isColumnHidden(column); ++i)
            column = (column + 1) % ColumnCount();
        setCurrentIndex(m_model->index(row, column));
        scrollTo(currentIndex());
    }
    // setCurrentIndex calls currentChanged at once, and that call returns early while the flag is
    // set, so the query is not moved back.
    m_syncing = false;
    // The row count in the footer may have changed.
    if (m_footer)
        m_footer->update();
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The column of any valid current cell is remembered for followCursor, even during syncing.
    if (current.isValid())
        m_pendingColumn = current.column();
    if (m_syncing || !current.isValid() || !m_model->Active())
        return;
    // Only a change of row moves the query; SetRecNo counts from 1, so row 0 is record 1.
    if (current.row() != m_model->currentRecord()) {
        // Set around the move so that followCursor does nothing if the query signals a scroll
        // while it moves.
        m_syncing = true;
        dispatch(this, [&] { DataSet()->SetRecNo(current.row() + 1); });
        m_syncing = false;
    }
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Only a left double-click on a cell fires; a double-click on the empty area below the rows
    // does nothing.
    if (event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid())
        return;
    if (auto handler = OnDblClick)
        dispatch(this, [&] { handler(this); });
}

void TDBGrid::mousePressEvent(QMouseEvent* event)
{
    // The cell under the press is taken before the base class handles it, so a scroll that the
    // press can cause does not change which record is toggled.
    const QModelIndex at = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && at.isValid() && at.column() == m_model->CheckField())
        checkClicked(at.row());
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    // Space without modifiers on the check column toggles the check instead of reaching the base
    // view.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        currentIndex().isValid() && currentIndex().column() == m_model->CheckField()) {
        checkClicked(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::checkClicked(int record)
{
    if (auto handler = OnCheckClick)
        dispatch(this, [&] { handler(record); });
    // After the handler runs, dataChanged on that one cell makes the view read the cell again and
    // repaint it.
    const QModelIndex cell = m_model->index(record, m_model->CheckField());
    emit m_model->dataChanged(cell, cell);
}

void TDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutFooter();
}

void TDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The footer takes one row height plus 2 px, e.g. 22 px with 20 px rows, and 0 without it. The
    // margin is set only when it differs, so a call that changes nothing does not redo the layout.
    const int footer =
        (m_footer && m_footerColumn >= 0) ? verticalHeader()->defaultSectionSize() + 2 : 0;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != footer)
        setViewportMargins(margins.left(), margins.top(), margins.right(), footer);
    layoutFooter();
}

void TDBGrid::layoutFooter()
{
    if (!m_footer || m_footerColumn < 0)
        return;
    const QRect area = viewport()->geometry();
    const int height = viewportMargins().bottom();
    // The strip fills the margin just below the viewport, across the grid inside its frame, and is
    // raised above the scroll area's other children.
    m_footer->setGeometry(frameWidth(), area.bottom() + 1, width() - 2 * frameWidth(), height);
    m_footer->raise();
    m_footer->update();
}

} // namespace keldo::toolkit
