/*
 * Returns each stored statement of the report as a QString, decoded from UTF-8, with surrounding
 * whitespace trimmed.
 */
#include "statements.h"

namespace keldo::report {

QString relatorioStatement()
{
    return QString::fromUtf8(sql::q_relatorio).trimmed();
}

QString subRelatorioStatement()
{
    return QString::fromUtf8(sql::q_subrelatorio).trimmed();
}

QString relatorioSinteticoStatement()
{
    return QString::fromUtf8(sql::q_relatoriosintetico).trimmed();
}

QString empresaStatement()
{
    return QString::fromUtf8(sql::q_empresa).trimmed();
}

} // namespace keldo::report
