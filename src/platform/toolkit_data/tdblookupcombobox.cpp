/*
 * Fills a combo box from a query's rows, one entry per row with the list field's text, and keeps
 * each row's key-field value in m_keys at the same index, so an entry's index is also its row. A
 * data link on the query reads the list again on every event except a scroll, and drops the query
 * when the query is destroyed. Choosing an entry moves the query to that row; keys are compared
 * through sameKey.
 */
#include "toolkit_data/tdblookupcombobox.h"

#include "db/tfield.h"
#include "db/tquery.h"

namespace keldo::toolkit {

namespace {

bool isNumber(const db::Variant& v)
{
    return v.type() == db::Variant::Type::Integer || v.type() == db::Variant::Type::Double;
}

} // namespace

// Example: Integer 1 and Double 1.0 compare equal as 1.0 == 1.0. Two Nulls never match, so a Null
// key finds no entry.
bool sameKey(const db::Variant& a, const db::Variant& b)
{
    if (a.isNull() || b.isNull())
        return false;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent, const QString& name) : QComboBox(parent)
{
    setObjectName(name);
    setEditable(false);
    connect(this, &QComboBox::activated, this, &TDBLookupComboBox::chosen);
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    // Removes the data link, so that the query no longer calls back into a box that is gone.
    SetListSource(nullptr);
}

void TDBLookupComboBox::SetListSource(db::TQuery* query)
{
    if (m_source && m_link >= 0)
        m_source->RemoveDataLink(m_link);
    m_source = query;
    m_link = -1;
    if (query) {
        m_link = query->AddDataLink([this](db::TDataEvent event) {
            // Reading the list with no source empties it, while the chosen key stays in m_keptKey.
            if (event == db::TDataEvent::Destroyed) {
                m_source = nullptr;
                m_link = -1;
                RefreshList();
            } else if (event != db::TDataEvent::Scrolled) {
                RefreshList();
            }
        });
    }
    RefreshList();
}

db::Variant TDBLookupComboBox::KeyValue() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_keys.size() ? m_keys.at(index) : db::Variant();
}

void TDBLookupComboBox::SetKeyValue(const db::Variant& value)
{
    const int index = indexOfKey(value);
    setCurrentIndex(index);
    // Only a key that is found moves the query; an unknown key leaves the box empty and the query
    // where it was.
    if (index >= 0)
        chosen(index);
}

void TDBLookupComboBox::RefreshList()
{
    // A key chosen before the query closed is chosen again when it opens.
    const db::Variant current = KeyValue();
    const db::Variant kept = current.isNull() ? m_keptKey : current;
    // Clearing and refilling the box emit no index-change signals to its users.
    QSignalBlocker quiet(this);
    clear();
    m_keys.clear();
    m_keptKey = kept;
    if (!m_source || !m_source->Active())
        return;
    const int keyColumn = m_source->FieldByName(m_keyField).Index();
    const int listColumn = m_source->FieldByName(m_listField).Index();
    const int rows = m_source->RecordCount();
    for (int row = 0; row < rows; ++row) {
        m_keys << m_source->valueAt(row, keyColumn);
        addItem(m_source->valueAt(row, listColumn).toString());
    }
    setCurrentIndex(indexOfKey(kept));
    // Cleared once the list is loaded; a kept key that no row holds leaves the box at index -1.
    m_keptKey = db::Variant();
}

void TDBLookupComboBox::chosen(int index)
{
    if (!m_source || !m_source->Active() || index < 0 || index >= m_keys.size())
        return;
    // Positioned by row, so that equal keys written differently (1 and 1.0) find their row.
    m_source->SetRecNo(index + 1);
}

int TDBLookupComboBox::indexOfKey(const db::Variant& value) const
{
    for (int i = 0; i < m_keys.size(); ++i)
        if (sameKey(m_keys.at(i), value))
            return i;
    return -1;
}

} // namespace keldo::toolkit
