#pragma once
// Prints a rewritten statement as SQLite SQL: Oracle functions become calls of the functions that
// registerOracleFunctions installs (or native SQLite where the meaning is the same), arithmetic
// goes through the exact-decimal functions, '' prints as NULL, ORDER BY gets Oracle's NULL order.
// Throws TranslationError for a function or construct it does not know.

#include "bridge/ast.h"

#include <string>

namespace keldo::bridge {

std::string printStatement(const Statement& statement);

} // namespace keldo::bridge
