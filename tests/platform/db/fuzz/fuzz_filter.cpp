// Fuzz target of the client-side filter: any expression either parses or is refused with
// EDatabaseError, and a parsed one selects, ascending and within range, from a small result of
// every column type.
#include "db/errors.h"
#include "db/internal/filter.h"
#include "db/internal/keyindex.h"
#include "db/internal/resultset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Six rows, one per column type. ID repeats 0, 1 and 2, VALOR is NULL only in row 4, and NOME and
// DATA alternate, so filters meet duplicates, a NULL and both text forms.
std::unique_ptr<keldo::db::ResultSet> rows()
{
    auto set = std::make_unique<keldo::db::ResultSet>();
    set->columns.emplace_back(QStringLiteral("ID"), "INTEGER");
    set->columns.emplace_back(QStringLiteral("VALOR"), "NUMBER");
    set->columns.emplace_back(QStringLiteral("NOME"), "VARCHAR2");
    set->columns.emplace_back(QStringLiteral("DATA"), "DATE");
    for (int i = 0; i < 6; ++i) {
        set->columns[0].appendInteger(i % 3);
        i == 4 ? set->columns[1].appendNull() : set->columns[1].appendFloat(i * 0.5);
        set->columns[2].appendText(i % 2 ? "ab" : "x y");
        set->columns[3].appendText(i % 2 ? "2024-03-05 00:00:00" : "2024-01-01 10:00:00");
    }
    // Each column is finished after all its values are appended and before any index or filter
    // reads it.
    for (auto& column : set->columns)
        column.finish();
    return set;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built once per process and shared by every input, so only the filter and its indexes are
    // made afresh each time.
    static const std::unique_ptr<keldo::db::ResultSet> set = rows();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const keldo::db::Filter filter(text);
        // An index is built only for a column the filter asks for, and at most once per input.
        std::map<int, std::unique_ptr<keldo::db::KeyIndex>> indexes;
        const auto selected = filter.select(*set, [&](int column) -> const keldo::db::KeyIndex& {
            auto& index = indexes[column];
            if (!index)
                index = std::make_unique<keldo::db::KeyIndex>(set->columns[std::size_t(column)]);
            return *index;
        });
        // The selected row numbers must be strictly ascending and below 6, the row count;
        // otherwise the process aborts so the fuzzer records the input.
        for (std::size_t i = 0; i < selected.size(); ++i)
            if (selected[i] >= 6 || (i > 0 && selected[i] <= selected[i - 1]))
                std::abort();
    } catch (const keldo::db::EDatabaseError&) {
    } catch (const keldo::db::EVariantError&) {
    }
    return 0;
}
