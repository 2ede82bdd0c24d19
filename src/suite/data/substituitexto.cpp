/*
 * Builds the result in one pass, appending the text between matches, then the replacement, then
 * the tail.
 */
#include "data/substituitexto.h"

namespace keldo::data {

QString SubstituiTexto(const QString& texto, const QString& busca, const QString& troca)
{
    if (busca.isEmpty())
        return texto;
    QString result;
    result.reserve(texto.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = texto.indexOf(busca, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        result += QStringView(texto).mid(from, at - from);
        result += troca;
        // The search resumes after the match, so SubstituiTexto("aaa", "aa", "b") gives "ba".
        from = at + busca.size();
    }
    result += QStringView(texto).mid(from);
    return result;
}

} // namespace keldo::data
