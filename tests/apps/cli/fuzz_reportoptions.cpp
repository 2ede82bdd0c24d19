// Fuzz target of keldo-report's options: any command line (the input's lines are the arguments)
// is either taken or refused with std::invalid_argument naming the problem; taken options always
// name a database and an output of a known format.
#include "cli/reportcommand.h"

#include "format/tdatetime.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList args = text.split(QLatin1Char('\n'));
    try {
        const auto options =
            keldo::cli::reportcommand::parseArguments(args, keldo::format::EncodeDate(2025, 3, 14));
        if (!options.connection.given() || options.output.isEmpty())
            std::abort();
    } catch (const std::invalid_argument& e) {
        if (*e.what() == '\0')
            std::abort(); // a refusal always says why
    }
    return 0;
}
