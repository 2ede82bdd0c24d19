#pragma once
// The report as a workbook, for the report command and the preview: not only a query's rows but
// the report a user reads, with its subtotals kept. Three worksheets:
//   "Relatório"  the title and the filter block on top, the column titles as a frozen header
//                row with an auto-filter, the lines of the run's layout (analytic: one per
//                advance; synthetic: one per supplier and company) grouped per supplier in one
//                collapsible outline level, each supplier's subtotal row and the grand total as
//                SUBTOTAL formulas with their computed values stored (so totals follow a filter
//                the user sets), amounts as numbers "#,##0.00;(#,##0.00)", dates as dates,
//                shares as percentages;
//   "Documentos" every document of every advance (the document list) with its supplier,
//                company, advance, dates, value, compensated, reimbursed and the running
//                balance of its own advance, as the detailed analytic layout works it out;
//   "Aging"      the aging of the pending advances at the base date, per supplier and in total.
// Amounts the workbook works out (balances, shares, the values stored with the formulas) are
// worked out in decimal, as the statements do; an empty selection's totals are the number 0.
// A NUL character in a text is written as U+FFFD, the rest of the text kept.
// The data are read again for the run's filter (AdvanceReport::filter(), the last run's), so a
// run that was previewed can be saved as it stands; the run's queries are left open.
//
// Written by libxlsxwriter in its constant-memory mode (rows go to disk as they are written,
// so memory does not grow with the report), under a temporary name beside the target and
// renamed over it only when complete: a failure leaves no file and an existing one as it was.
// Errors: XlsError for a file that cannot be written (the message names it), the data layer's
// errors (EDatabaseError) unchanged.

#include <QString>

namespace keldo::report {

class AdvanceReport;
struct AdvanceFilter;

// The report of the run's last filter (a run that was prepared or previewed).
void writeReportWorkbook(AdvanceReport& run, const QString& path);
// The report of `filter` (its period checked first: PeriodRefused), on `run`'s queries.
void writeReportWorkbook(AdvanceReport& run, const AdvanceFilter& filter, const QString& path);

} // namespace keldo::report
