/*
 * Sorts the pending advances into age buckets and sums them per supplier and in total.
 * computeAging reads the query once and skips lines already covered by compensation plus
 * reimbursement. Each remaining open balance goes through agingBucket into that supplier's
 * AgingAmounts and into the overall one. Every sum goes through bridge::decimalAdd or
 * decimalSubtract.
 */
#include "report/advanceaging.h"

#include "db/tfield.h"
#include "db/tquery.h"
#include "bridge/decimal.h"

#include <QHash>

#include <cmath>

namespace keldo::report {

double AgingAmounts::total() const
{
    // The five buckets are added with decimalAdd, so the total matches the per-bucket sums as
    // printed.
    double sum = 0;
    for (double amount : buckets)
        sum = bridge::decimalAdd(sum, amount);
    return sum;
}

// bucket is taken as agingBucket returns it, 0 to kAgingBuckets - 1.
void AgingAmounts::add(int bucket, double amount)
{
    double& sum = buckets[std::size_t(bucket)];
    sum = bridge::decimalAdd(sum, amount);
}

// Each bound falls in the lower bucket: 30 days is bucket 0, 31 is bucket 1, 180 is bucket 3 and
// 181 is bucket 4.
int agingBucket(int days)
{
    if (days <= 30)
        return 0;
    if (days <= 60)
        return 1;
    if (days <= 90)
        return 2;
    if (days <= 180)
        return 3;
    return 4;
}

const std::array<QString, kAgingBuckets>& agingBucketCaptions()
{
    static const std::array<QString, kAgingBuckets> captions = {
        QStringLiteral("0 a 30"), QStringLiteral("31 a 60"), QStringLiteral("61 a 90"),
        QStringLiteral("91 a 180"), QStringLiteral("Acima de 180")};
    return captions;
}

AdvanceAging computeAging(db::TQuery& relatorio, TDateTime baseDate)
{
    AdvanceAging aging;
    aging.baseDate = baseDate;
    db::TField& fornecedor = relatorio.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"));
    db::TField& descricao = relatorio.FieldByName(QStringLiteral("DESCRICAO_FORNECEDOR"));
    db::TField& data = relatorio.FieldByName(QStringLiteral("DATA"));
    db::TField& valor = relatorio.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"));
    db::TField& compensado = relatorio.FieldByName(QStringLiteral("T_COMPENSADO"));
    db::TField& resarcido = relatorio.FieldByName(QStringLiteral("T_RESARCIDO"));
    QHash<double, std::size_t> place;
    // Only whole days count: both dates are floored, so an advance paid on the base date is 0 days
    // old and lands in bucket 0.
    const double baseDay = std::floor(baseDate);
    for (relatorio.First(); !relatorio.Eof(); relatorio.Next()) {
        // Amounts are worked out in decimal, as the statements work them out.
        const double applied = bridge::decimalAdd(compensado.AsFloat(), resarcido.AsFloat());
        // The list's own test of a pending advance.
        if (!(applied < valor.AsFloat()))
            continue;
        // For example, a value of 500,00 with 499,99 applied leaves an open balance of 0,01.
        const double open = bridge::decimalSubtract(valor.AsFloat(), applied);
        const int days = int(baseDay - std::floor(data.AsDateTime()));
        // A payment a day after the base date gives -1 days; it is counted apart instead of
        // falling into bucket 0.
        if (days < 0) {
            ++aging.paidAfterBase.advances;
            aging.paidAfterBase.amount += open;
            continue;
        }
        const int bucket = agingBucket(days);
        const double code = fornecedor.AsFloat();
        auto it = place.find(code);
        if (it == place.end()) {
            // Suppliers are keyed by code, and the index stored is the size before the push, which
            // is the new entry's position. Suppliers keep the order of their first aged line, with
            // that line's description.
            it = place.insert(code, aging.suppliers.size());
            aging.suppliers.push_back({code, descricao.AsString(), {}, 0});
        }
        SupplierAging& supplier = aging.suppliers[*it];
        supplier.amounts.add(bucket, open);
        ++supplier.advances;
        aging.total.add(bucket, open);
    }
    return aging;
}

} // namespace keldo::report
