#include "db/internal/paramparser.h"

namespace keldo::db {

namespace {

bool endsName(QChar c)
{
    static const QString delimiters = QStringLiteral(";,()=+-*/\\[]|<>");
    return c.isSpace() || delimiters.contains(c);
}

// Copies a quoted text or a comment starting at `pos` unchanged; returns false if none starts.
bool copyLiteral(const QString& sql, qsizetype& pos, QString& out)
{
    const QChar c = sql[pos];
    qsizetype end = -1;
    if (c == u'\'' || c == u'"') {
        end = sql.indexOf(c, pos + 1); // a doubled quote reads as two adjacent literals
        end = end < 0 ? sql.size() : end + 1;
    } else if (c == u'-' && sql.mid(pos, 2) == QLatin1String("--")) {
        end = sql.indexOf(u'\n', pos);
        end = end < 0 ? sql.size() : end;
    } else if (c == u'/' && sql.mid(pos, 2) == QLatin1String("/*")) {
        end = sql.indexOf(QLatin1String("*/"), pos + 2);
        end = end < 0 ? sql.size() : end + 2;
    }
    if (end < 0)
        return false;
    out += QStringView(sql).mid(pos, end - pos);
    pos = end;
    return true;
}

} // namespace

ParsedStatement parseParameters(const QString& sql)
{
    ParsedStatement result;
    QString& out = result.text;
    out.reserve(sql.size());
    qsizetype pos = 0;
    while (pos < sql.size()) {
        if (copyLiteral(sql, pos, out))
            continue;
        const QChar c = sql[pos];
        if (c != u':') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < sql.size() && sql[pos + 1] == u':') {
            out += u':';
            pos += 2;
            // The name after a literal colon is plain text, not a parameter.
            while (pos < sql.size() && !endsName(sql[pos]) && sql[pos] != u':')
                out += sql[pos++];
            continue;
        }
        qsizetype end = pos + 1;
        while (end < sql.size() && !endsName(sql[end]))
            ++end;
        if (end == pos + 1) { // a lone colon
            out += c;
            ++pos;
            continue;
        }
        const QString name = sql.mid(pos + 1, end - pos - 1);
        out += u'?';
        result.occurrences << name;
        if (!result.names.contains(name, Qt::CaseInsensitive))
            result.names << name;
        pos = end;
    }
    return result;
}

} // namespace keldo::db
