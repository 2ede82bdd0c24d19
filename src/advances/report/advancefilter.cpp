/*
 * Builds the filter window's default filter for a given day and checks the period, comparing dates
 * through DateOf.
 */
#include "report/advancefilter.h"

namespace keldo::report {

AdvanceFilter defaultFilter(TDateTime today)
{
    AdvanceFilter f;
    f.dataInicial = f.dataFinal = f.baseDate = format::DateOf(today);
    f.anoOrdemCompra = format::YearOf(today);
    return f;
}

QString periodError(const AdvanceFilter& filter)
{
    // Both ends go through DateOf, so two times on the same day pass.
    if (format::DateOf(filter.dataFinal) < format::DateOf(filter.dataInicial))
        return QStringLiteral("A data inicial não pode ser maior que a final!");
    return {};
}

} // namespace keldo::report
