#pragma once
// The filter of the supplier-advance report as a plain value: the report window fills it from
// its controls, the report command from its options; the report's data code reads only this.
// Codes are numbers as the numeric edits hold them; 0 means no restriction.

#include "format/tdatetime.h"

#include <QString>

namespace keldo::report {

using keldo::format::TDateTime;

struct AdvanceFilter
{
    double codigoEmpresa = 0;    // 0: every company the session may see
    double codigoFornecedor = 0; // 0: every supplier
    double empenho = 0;          // accounting commitment account; 0: any
    TDateTime dataInicial = 0;   // period of the advance's payment, both ends included
    TDateTime dataFinal = 0;
    TDateTime baseDate = 0;  // documents count up to this date
    bool filtraRede = false; // supplier network (same tax number or head office)
    bool pendentes = true;
    bool compensados = false;
    double anoOrdemCompra = 0;
    double numeroOrdemCompra = 0; // 0: no purchase-order restriction
    double ordemVenda = 0;        // 0: no sales-order restriction
    bool analitico = false;       // false: synthetic layout
    bool ordemNumerica = true;    // false: alphabetical order by supplier name
    // Beyond the two layouts, both off by default: the analytic layout with every document of
    // each advance on its own line, and the aging of the pending advances as the synthetic
    // layout's last page.
    bool detalhado = false;
    bool aging = false;
};

// The filter window's defaults for a given day: the three dates on that day, the purchase-order
// year the day's year, everything else as the window shows it when opened.
AdvanceFilter defaultFilter(TDateTime today);

// The message that stops a run, or an empty text when the filter can run. Only the period is
// checked; equal dates are accepted and the base date may lie anywhere.
QString periodError(const AdvanceFilter& filter);

} // namespace keldo::report
