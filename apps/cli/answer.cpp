/*
 * Writes the text to out as UTF-8 and flushes it; a failed write or flush becomes a "program:
 * reason" line on err and exit status 1.
 */
#include "cli/answer.h"

#include "exporting/csvwriter.h"

#include <exception>

namespace keldo::cli {

int writeAnswer(const char* program, const QString& text, std::FILE* out, std::FILE* err)
{
    try {
        exporting::writeChecked(out, text.toUtf8());
        if (std::fflush(out) != 0)
            exporting::writeChecked(out, {}); // throws with the stream's reason
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(err, "%s: %s\n", program, e.what());
        return 1;
    }
}

} // namespace keldo::cli
