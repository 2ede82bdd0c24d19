#include "statements.h"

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

} // namespace keldo::report
