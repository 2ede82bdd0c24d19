#pragma once
// TDBLookupComboBox: a drop-down list over the rows of a query. It shows one field of each row
// (ListField) and holds the value of another (KeyField) as its key value. Choosing an entry, or
// setting the key value, moves the query to the row with that key, so code that reads the
// query's current row reads the choice. The list is read again whenever the query opens; it
// holds no data field of its own.
//
// The query is the caller's; either may be destroyed first.
// A key value that no row holds leaves the box empty and the query where it was. Field names
// that the query lacks raise EDatabaseError when the list is read.

#include "db/variant.h"

#include <QComboBox>

namespace keldo::db {
class TQuery;
}

namespace keldo::toolkit {

class TDBLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr, const QString& name = QString());
    ~TDBLookupComboBox() override;

    db::TQuery* ListSource() const { return m_source; }
    // Attaches the query (null: none); a query destroyed first detaches itself.
    void SetListSource(db::TQuery* query);
    const QString& KeyField() const { return m_keyField; }
    void SetKeyField(const QString& field) { m_keyField = field; }
    const QString& ListField() const { return m_listField; }
    void SetListField(const QString& field) { m_listField = field; }

    // Null when nothing is chosen.
    db::Variant KeyValue() const;
    // Chooses the row holding `value` and moves the query to it; an unknown value empties the
    // box.
    void SetKeyValue(const db::Variant& value);
    QString Text() const { return currentText(); }

    // Reads the query's visible rows again (closed query: an empty list), keeping the key value.
    void RefreshList();

private:
    void chosen(int index);
    int indexOfKey(const db::Variant& value) const;

    db::TQuery* m_source = nullptr;
    QString m_keyField;
    QString m_listField;
    QList<db::Variant> m_keys;
    int m_link = -1;       // the control's data link on the query
    db::Variant m_keptKey; // the choice while the query is closed
};

// Whether two key values name the same row: numbers compare as numbers (a key read as an
// integer matches the same value held as a double), anything else as text; Null matches
// nothing.
bool sameKey(const db::Variant& a, const db::Variant& b);

} // namespace keldo::toolkit
