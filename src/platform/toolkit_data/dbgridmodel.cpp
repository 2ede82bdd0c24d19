/*
 * Shows a query as a table. SetDataSet registers a data link whose events reach dataEvent. That
 * resets the model on open, close, destruction or a changed record or field count, and it tracks
 * the current record for the row indicator. The row and column counts and the current row are
 * cached only in reset. data and headerData read cells, field types and names from the query on
 * demand, recording each row read in m_rowsRead.
 */
#include "toolkit_data/dbgridmodel.h"

#include "db/tfield.h"
#include "db/tquery.h"

#include <exception>

namespace keldo::toolkit {

using keldo::db::TDataEvent;
using keldo::db::Variant;

DBGridModel::DBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

DBGridModel::~DBGridModel()
{
    if (m_query)
        m_query->RemoveDataLink(m_link);
}

void DBGridModel::SetDataSet(keldo::db::TQuery* query)
{
    if (m_query == query)
        return;
    // The old link is removed before the new one is added, so events of the previous query no
    // longer reach this model.
    if (m_query)
        m_query->RemoveDataLink(m_link);
    m_query = query;
    m_link = query ? query->AddDataLink([this](TDataEvent event) { dataEvent(event); }) : 0;
    reset();
}

bool DBGridModel::Active() const
{
    return m_query && m_query->Active();
}

void DBGridModel::SetCheckField(int field)
{
    m_checkField = field;
    // Changing the check field alters the display text and check state of two columns, so the
    // whole grid is reported as changed.
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

void DBGridModel::dataEvent(TDataEvent event)
{
    switch (event) {
    case TDataEvent::Destroyed:
        // The query is gone, so its link is dropped without calling RemoveDataLink.
        m_query = nullptr;
        m_link = 0;
        reset();
        break;
    case TDataEvent::Opened:
        reset();
        emit opened();
        break;
    case TDataEvent::Closed:
        reset();
        break;
    case TDataEvent::Scrolled:
        // A changed filter moves the cursor with another set of visible records.
        if (m_query && (m_query->RecordCount() != m_rows || m_query->FieldCount() != m_columns))
            reset();
        if (currentRecord() != m_current) {
            // Both the old and the new indicator rows are refreshed; the old row is checked
            // against the row count in case it lies outside the current rows.
            const int previous = std::exchange(m_current, currentRecord());
            if (previous >= 0 && previous < m_rows)
                emit headerDataChanged(Qt::Vertical, previous, previous);
            if (m_current >= 0)
                emit headerDataChanged(Qt::Vertical, m_current, m_current);
            emit scrolled();
        }
        break;
    }
}

void DBGridModel::reset()
{
    beginResetModel();
    // An inactive query gives an empty grid of 0 rows and 0 columns.
    m_rows = Active() ? m_query->RecordCount() : 0;
    m_columns = Active() ? m_query->FieldCount() : 0;
    m_current = currentRecord();
    m_rowsRead.clear();
    endResetModel();
}

int DBGridModel::currentRecord() const
{
    // RecNo counts from 1, so record 1 is row 0.
    return Active() ? m_query->RecNo() - 1 : -1;
}

int DBGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DBGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QString DBGridModel::cellText(int record, int field) const
{
    const Variant value = m_query->valueAt(record, field);
    if (value.isNull())
        return QString();
    if (value.type() == Variant::Type::Blob)
        return QStringLiteral("(BLOB)");
    return value.toString();
}

bool DBGridModel::checked(int record, int field) const
{
    const Variant value = m_query->valueAt(record, field);
    if (value.isNull())
        return false;
    if (value.type() == Variant::Type::String) {
        // For example " n " and "0" are unchecked and "Y" is checked; for numbers any non-zero
        // value, such as 0.5, is checked.
        const QString text = value.toString().trimmed().toUpper();
        return !text.isEmpty() && text != QLatin1String("N") && text != QLatin1String("F") &&
               text != QLatin1String("0");
    }
    return value.toDouble() != 0;
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !Active() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    const int record = index.row();
    const int field = index.column();
    // Any std::exception raised by the query gives an empty value instead of reaching the view.
    try {
        switch (role) {
        case Qt::DisplayRole:
            // The check field shows only its box: it has no display text, and other columns have
            // no check state.
            if (field == m_checkField)
                return {};
            m_rowsRead.insert(record);
            return cellText(record, field);
        case Qt::CheckStateRole:
            if (field != m_checkField)
                return {};
            m_rowsRead.insert(record);
            return checked(record, field) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            const auto type = m_query->Fields(field).DataType();
            const bool numeric = type == keldo::db::ftInteger || type == keldo::db::ftFloat;
            return int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            if (!OnCellColor)
                return {};
            QColor background, text;
            // The handler runs once for each of the two colour roles a view asks for, filling both
            // colours each time.
            OnCellColor(record, field, background, text);
            const QColor& colour = role == Qt::BackgroundRole ? background : text;
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        default:
            return {};
        }
    } catch (const std::exception&) {
        return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role != Qt::DisplayRole || !Active() || section >= m_columns)
            return {};
        return m_query->Fields(section).DisplayName();
    }
    // The row indicator marks the current record.
    if (role == Qt::DisplayRole)
        return section == m_current ? QStringLiteral("\u25B6") : QString();
    return {};
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without ItemIsEditable no cell is editable; only the check field's box is user-checkable.
    if (index.column() == m_checkField)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace keldo::toolkit
