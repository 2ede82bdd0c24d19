/*
 * Holds the lines of a statement and reports each change to the owner's callback. While a
 * BeginUpdate/EndUpdate pair is open, changes are only remembered, and one notification is sent
 * when the outermost pair ends.
 */
#include "db/tstrings.h"

#include "db/errors.h"

namespace keldo::db {

namespace {

void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

void TStrings::changed()
{
    // While an update is open the change is only remembered, and EndUpdate sends it later.
    if (m_updating > 0) {
        m_pending = true;
        return;
    }
    if (m_onChange)
        m_onChange();
}

void TStrings::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate does nothing. After Begin, Begin, End, End, only
    // the second End notifies, and only if something changed in between.
    if (m_updating > 0 && --m_updating == 0 && m_pending) {
        m_pending = false;
        changed();
    }
}

void TStrings::SetStrings(int index, const QString& line)
{
    checkIndex(index, Count());
    m_lines[index] = line;
    changed();
}

void TStrings::Add(const QString& line)
{
    m_lines << line;
    changed();
}

void TStrings::Insert(int index, const QString& line)
{
    // The bound is Count() + 1 so that an index equal to Count is allowed, which appends the line.
    checkIndex(index, Count() + 1);
    m_lines.insert(index, line);
    changed();
}

void TStrings::Delete(int index)
{
    checkIndex(index, Count());
    m_lines.removeAt(index);
    changed();
}

void TStrings::Clear()
{
    m_lines.clear();
    changed();
}

int TStrings::IndexOf(const QString& line) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_lines[i].compare(line, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TStrings::Text() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + QLatin1String("\r\n");
    return text;
}

void TStrings::SetText(const QString& text)
{
    m_lines.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        m_lines << text.mid(start, i - start);
        // CR LF counts as one break, and a lone CR or LF each counts as one: "a\r\nb\n\nc" gives
        // "a", "b", "", "c".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes a line, but a text that ends in a break adds no empty
    // line.
    if (start < text.size())
        m_lines << text.mid(start);
    changed();
}

} // namespace keldo::db
