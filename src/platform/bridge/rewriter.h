#pragma once
// Rewrites a parsed statement in place so that the printer can emit SQLite SQL:
// - resolves dotted names that are not columns of a visible table into package function calls;
// - turns the outer-join marks (+) of each query block into LEFT JOINs (per-block algorithm:
//   marked parts of the WHERE go to the ON clause of their inner table, tables ordered by their
//   dependencies); refuses what it cannot turn with the same meaning.
// Throws TranslationError.

#include "bridge/ast.h"

namespace keldo::bridge {

void rewriteStatement(Statement& statement);

} // namespace keldo::bridge
