// libFuzzer target for the bridge's translator core (tokenizer, parser, rewriter, printer).
// Any input must either translate or raise TranslationError: no crash, no other exception, no
// undefined behaviour, no hang.
#include "bridge/bridge.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const keldo::bridge::Translation t = keldo::bridge::translateUncached(text);

        (void)t;
    } catch (const keldo::bridge::TranslationError&) {
    }
    return 0;
}
