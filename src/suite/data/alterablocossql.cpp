#include "data/alterablocossql.h"

#include "data/substituitexto.h"

#include "db/tquery.h"

namespace keldo::data {

namespace {

struct Markers
{
    QString fromStart, fromEnd, toStart, toEnd;
};

Markers markersFor(const QString& name, bool enable)
{
    const QString enabledStart = QStringLiteral("/*") + name + QStringLiteral("(I)*/");
    const QString enabledEnd = QStringLiteral("/*") + name + QStringLiteral("(F)*/");
    const QString disabledStart = QStringLiteral("/*") + name + QStringLiteral("(R)");
    const QString disabledEnd = name + QStringLiteral("(R)*/");
    if (enable)
        return {disabledStart, disabledEnd, enabledStart, enabledEnd};
    return {enabledStart, enabledEnd, disabledStart, disabledEnd};
}

QString switchOneName(QString s, const QString& name, bool enable)
{
    const Markers m = markersFor(name, enable);
    for (;;) {
        const qsizetype p1 = s.indexOf(m.fromStart, 0, Qt::CaseSensitive);
        const qsizetype p2 = s.indexOf(m.fromEnd, 0, Qt::CaseSensitive);
        if (p1 < 0 || p2 < 0)
            break;
        // An end marker that starts before the start marker has ended cannot delimit a block;
        // cutting there would damage the statement (and never progress), so the name is skipped.
        if (p2 < p1 + m.fromStart.size())
            break;
        const qsizetype blockEnd = p2 + m.fromEnd.size();
        QString block = s.mid(p1, blockEnd - p1);
        block = SubstituiTexto(block, m.fromStart, m.toStart);
        block = SubstituiTexto(block, m.fromEnd, m.toEnd);
        block = enable ? SubstituiTexto(block, QStringLiteral("::"), QStringLiteral(":"))
                       : SubstituiTexto(block, QStringLiteral(":"), QStringLiteral("::"));
        s = s.left(p1) + block + s.mid(blockEnd);
    }
    return s;
}

} // namespace

QString switchBlocksInText(const QString& sql, const QStringList& names, bool enable)
{
    QString s = sql;
    for (const QString& name : names)
        s = switchOneName(std::move(s), name, enable);
    return s;
}

void AlteraBlocosSQL(db::TQuery& query, const QStringList& names, bool enable)
{
    // Read once, written once: the query re-reads its parameters a single time per call.
    const QString text = query.SQL().Text();
    query.SQL().SetText(switchBlocksInText(text, names, enable));
}

} // namespace keldo::data
