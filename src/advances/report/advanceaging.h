#pragma once
// The aging of the pending advances at the base date, worked out from the advance list's rows
// (Q_Relatorio, as the run reads it for the filter): each pending advance line (compensated plus
// reimbursed below its value) puts its open balance (value less compensated less reimbursed) in
// the bucket of the days from its payment date (DATA) to the base date: 0 to 30, 31 to 60, 61
// to 90, 91 to 180, over 180. Per supplier, in the order the list gives them, and in total, the
// amounts worked out in decimal as the statements work out theirs (500,00 less 499,99 is 0,01).
// An advance paid after the base date (the period may run past it) was no advance yet at that
// date: it is aged in no bucket and counted apart (paidAfterBase), for the page's note. Plain
// values; reading the rows may raise the data layer's errors.

#include "format/tdatetime.h"

#include <QString>

#include <array>
#include <vector>

namespace keldo::db {
class TQuery;
}

namespace keldo::report {

using keldo::format::TDateTime;

constexpr int kAgingBuckets = 5;

struct AgingAmounts
{
    std::array<double, kAgingBuckets> buckets{};
    double total() const;
    void add(int bucket, double amount);
};

struct SupplierAging
{
    double codigoFornecedor = 0;
    QString descricaoFornecedor; // "code - name", as the lists print the supplier
    AgingAmounts amounts;
    int advances = 0; // pending advance lines counted
};

// Pending advances left out of the aging, with their open balance in total.
struct AdvancesApart
{
    int advances = 0;
    double amount = 0;
};

struct AdvanceAging
{
    TDateTime baseDate = 0;
    std::vector<SupplierAging> suppliers; // suppliers with at least one advance aged
    AgingAmounts total;
    AdvancesApart paidAfterBase; // paid after the base date: in no bucket, nor in the total
};

// The bucket (0 to 4) of an advance paid `days` days before the base date.
int agingBucket(int days);
// The captions of the buckets: "0 a 30", "31 a 60", "61 a 90", "91 a 180", "Acima de 180".
const std::array<QString, kAgingBuckets>& agingBucketCaptions();

// Reads `relatorio` (open) from its first row to its end.
AdvanceAging computeAging(db::TQuery& relatorio, TDateTime baseDate);

} // namespace keldo::report
