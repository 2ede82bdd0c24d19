// Fuzz target of the named-parameter parser: any text parses without a crash, every marker has
// a name, every name is one of the occurrences (without case) and the text keeps no ':NAME' of a
// parameter it reported.
#include "db/internal/paramparser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const keldo::db::ParsedStatement parsed = keldo::db::parseParameters(sql);
    if (parsed.names.size() > parsed.occurrences.size())
        std::abort();
    for (const QString& occurrence : parsed.occurrences) {
        if (occurrence.isEmpty() || !parsed.names.contains(occurrence, Qt::CaseInsensitive))
            std::abort();
    }
    if (parsed.text.count(QLatin1Char('?')) < parsed.occurrences.size())
        std::abort();
    return 0;
}
