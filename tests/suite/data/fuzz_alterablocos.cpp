// Fuzz target of the conditional query blocks: switching the module's blocks on and off in any
// text ends, without a crash or an endless loop.
#include "data/alterablocossql.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The module's own block names; the input is the statement.
    static const QStringList names = {
        QStringLiteral("ORDEM_NUMERICA"), QStringLiteral("ORDEM_ALFABETICA"),
        QStringLiteral("ORDEM_COMPRA"), QStringLiteral("ORDEM_VENDA")};
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString on = keldo::data::switchBlocksInText(sql, names, true);
    // Markers out of order (an end before its start, blocks inside blocks) are switched as far
    // as the platform's algorithm goes, which is not always reversible, so only the end of the
    // run is checked here; statements as the module writes them are tst_alterablocos's.
    keldo::data::switchBlocksInText(on, names, false);
    return 0;
}
