/*
 * Each function returns one embedded statement text, read as UTF-8, with its leading and trailing
 * whitespace trimmed off.
 */
#include "report/statements.h"

namespace keldo::report {

QString relatorioStatement()
{
    return QString::fromUtf8(sqltext::q_relatorio).trimmed();
}

QString subRelatorioStatement()
{
    return QString::fromUtf8(sqltext::q_subrelatorio).trimmed();
}

QString relatorioSinteticoStatement()
{
    return QString::fromUtf8(sqltext::q_relatoriosintetico).trimmed();
}

QString empresaStatement()
{
    return QString::fromUtf8(sqltext::q_empresa).trimmed();
}

} // namespace keldo::report
