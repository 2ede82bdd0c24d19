#pragma once
// DBGridModel: a table model over an open TQuery for TDBGrid. One column per field of the query,
// one row per visible record; a cell is read from the query only when a view asks for it, so a
// grid over 100,000 rows reads only the rows it shows. The model follows the query through a data
// link (reset on open, close and a changed record count) and never moves the query's cursor.
// Reading errors give an empty cell; nothing is thrown into the view.

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <set>

namespace keldo::db {
class TQuery;
enum class TDataEvent;
} // namespace keldo::db

namespace keldo::toolkit {

// Colours of one cell: left invalid, the grid's own colours hold.
using TCellColorEvent =
    std::function<void(int Record, int Field, QColor& Background, QColor& Text)>;

class DBGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DBGridModel(QObject* parent = nullptr);
    ~DBGridModel() override;

    // Links the model to a query (or to none); the query must outlive the link or be destroyed
    // first, which the model notices.
    void SetDataSet(keldo::db::TQuery* query);
    keldo::db::TQuery* DataSet() const { return m_query; }
    bool Active() const;

    // The field shown as a check box (a value other than Null, 0, "", "N" or "F" is checked);
    // -1 for none.
    void SetCheckField(int field);
    int CheckField() const { return m_checkField; }
    TCellColorEvent OnCellColor;

    // Row of the current record (RecNo - 1); -1 when closed or empty.
    int currentRecord() const;

    // Rows whose cells were read since the last reset of the count (to prove reading is lazy).
    int rowsRead() const { return int(m_rowsRead.size()); }
    void resetReadCount() { m_rowsRead.clear(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The query opened (columns rebuilt), before its after-open handler runs.
    void opened();
    // The query's cursor moved to another record.
    void scrolled();

private:
    void dataEvent(keldo::db::TDataEvent event);
    void reset();
    QString cellText(int record, int field) const;
    bool checked(int record, int field) const;

    keldo::db::TQuery* m_query = nullptr;
    int m_link = 0;
    int m_rows = 0;
    int m_columns = 0;
    int m_checkField = -1;
    int m_current = -1;
    mutable std::set<int> m_rowsRead;
};

} // namespace keldo::toolkit
