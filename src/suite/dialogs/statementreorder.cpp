/*
 * Rewrites a lookup query's SQL when a column title is clicked, then reopens it.
 * reorderedStatement cuts the text at its first where and order by, found case-insensitively, and
 * rebuilds head, where part and a new ordering. The comment tags in kAscending and kDescending let
 * the next call see which direction is current. reorderByTitle swaps the rewritten text in,
 * re-applies the bound parameter values by name, and on an error puts the saved lines and values
 * back.
 */
#include "dialogs/statementreorder.h"

#include "dialogs/searchtext.h"

#include "toolkit/dialogservice.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/hourglass.h"
#include "db/tparam.h"
#include "db/tquery.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace keldo::dialogs {

namespace {

const QString kAscending = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDescending = QStringLiteral(" DESC /* ORDER DESC */");

// The text from `from` up to `to` (or the end less its final line break when `to` is -1).
QString partBetween(const QString& text, qsizetype from, qsizetype to)
{
    if (to < 0) {
        to = text.size();
        if (text.endsWith(QLatin1String("\r\n")))
            to -= 2;
        else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            to -= 1;
    }
    return from < to ? text.mid(from, to - from) : QString();
}

} // namespace

QString reorderedStatement(const QString& text, const QString& fieldName)
{
    const QString lower = text.toLower();
    const qsizetype w = lower.indexOf(QLatin1String("where"));
    const qsizetype o = lower.indexOf(QLatin1String("order by"));
    // The keyword and the one character after it are dropped.
    const qsizetype afterWhere = w + 5 + 1;
    const qsizetype afterOrder = o + 8 + 1;
    QString head = text;
    QString wherePart;
    QString orderPart;
    if (w >= 0 && o < 0) {
        wherePart = partBetween(text, afterWhere, -1);
        head = text.left(w);
    } else if (w < 0 && o >= 0) {
        orderPart = partBetween(text, afterOrder, -1);
        head = text.left(o);
    } else if (w >= 0 && o >= 0) {
        wherePart = partBetween(text, afterWhere, o);
        orderPart = partBetween(text, afterOrder, -1);
        head = text.left(w);
    }

    QString result = head;
    if (!wherePart.isEmpty())
        result += QStringLiteral(" where ") + trimControls(wherePart);
    const QString quoted = quotedName(fieldName);
    const QString direction = text.contains(QStringLiteral(" order by ") + quoted + kAscending)
                                  ? kDescending
                                  : kAscending;
    // A statement ordered by exactly this name is left without an ordering.
    if (orderPart != quoted)
        result += QStringLiteral(" order by ") + quoted + direction;
    return result;
}

void reorderByTitle(keldo::db::TQuery& query, const QString& fieldName)
{
    keldo::toolkit::HourglassCursor hourglass;
    // The lines rebuild the SQL if the new text fails; the joined text feeds the rewrite.
    const QStringList previousLines = query.SQL().lines();
    const QString previous = query.SQL().Text();
    std::vector<std::pair<QString, keldo::db::Variant>> values;
    // Only bound parameters are saved. After the SQL is replaced each value is set again by name,
    // and any name the new text no longer has is skipped.
    for (int i = 0; i < query.ParamCount(); ++i) {
        if (query.Params(i).Bound())
            values.emplace_back(query.Params(i).Name(), query.Params(i).Value());
    }
    const auto restoreValues = [&] {
        for (const auto& [name, value] : values) {
            if (keldo::db::TParam* param = query.FindParam(name))
                param->Value(value);
        }
    };

    query.SQL().BeginUpdate();
    query.SQL().Clear();
    query.SQL().Add(reorderedStatement(previous, fieldName));
    query.SQL().EndUpdate();
    restoreValues();
    try {
        query.Close();
        query.Open();
    } catch (const std::exception&) {
        keldo::toolkit::MessageDlg(QStringLiteral("Erro no filtro!"), keldo::toolkit::mtError,
                                   {keldo::toolkit::mbOK});
        query.SQL().BeginUpdate();
        query.SQL().Clear();
        for (const QString& line : previousLines)
            query.SQL().Add(line);
        query.SQL().EndUpdate();
        restoreValues();
        query.Close();
        query.Open();
        keldo::toolkit::Abort();
    }
}

} // namespace keldo::dialogs
