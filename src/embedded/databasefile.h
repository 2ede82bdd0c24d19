#pragma once
// Builds a database file of the embedded default (schema, and the demo set or a generated
// one) so that the target path only ever holds a complete database: everything is written to
// a temporary file beside the target, which is renamed over it at the end. On any failure
// (unwritable folder, full disk, a refused row) the temporary file is removed and the target
// is left as it was. The file is in write-ahead-log mode. A target that a program has open (it
// holds one of SQLite's locks on the file, whatever its journal mode) is never replaced; what
// such a program left beside a target that no program holds any more (a log, a shared index, a
// journal) goes with the file it belonged to. The check opens and closes the target, which drops
// the locks this process itself may hold on it. Errors throw std::runtime_error with a message
// meant for the user.

#include "embedded/generator.h"

#include <cstdint>
#include <string>

namespace keldo::embedded {

struct DatabaseFileOptions
{
    enum class Content
    {
        Demo,
        Generated,
        SchemaOnly
    };
    std::string output;
    Content content = Content::Demo;
    long long advances = 0; // Generated only
    std::uint64_t seed = 1; // Generated only
    bool replace = false;   // without it an existing target is an error
};

struct DatabaseFileResult
{
    GeneratedCounts counts; // Generated only
    long long fileBytes = 0;
};

DatabaseFileResult buildDatabaseFile(const DatabaseFileOptions& options);

} // namespace keldo::embedded
