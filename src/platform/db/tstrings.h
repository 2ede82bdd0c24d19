#pragma once
// A list of text lines as the platform's TStrings: the statement text of a query. Text() is the
// lines each followed by CR LF; setting Text splits at CR LF, LF or CR. Every change calls the
// owner's change callback (the query closes and parses its parameters again).

#include "keldo_db_export.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace keldo::db {

class KELDO_DB_EXPORT TStrings
{
public:
    explicit TStrings(std::function<void()> onChange = {}) : m_onChange(std::move(onChange)) {}

    int Count() const { return int(m_lines.size()); }
    const QString& operator[](int index) const { return m_lines.at(index); }
    QString Strings(int index) const { return m_lines.at(index); }
    void SetStrings(int index, const QString& line);
    void Add(const QString& line);
    void Insert(int index, const QString& line);
    void Delete(int index);
    void Clear();
    int IndexOf(const QString& line) const;
    QString Text() const;
    void SetText(const QString& text);
    const QStringList& lines() const { return m_lines; }
    // Several changes, one notification.
    void BeginUpdate() { ++m_updating; }
    void EndUpdate();

private:
    void changed();

    QStringList m_lines;
    std::function<void()> m_onChange;
    int m_updating = 0;
    bool m_pending = false;
};

} // namespace keldo::db
