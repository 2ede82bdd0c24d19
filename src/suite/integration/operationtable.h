#pragma once
// Builds operation tables from their written form: parameters as "name: type" items separated by
// commas, each optionally preceded by "in/out" or "out"; "(none)" for no parameter or no result.
// Malformed text throws std::invalid_argument naming the operation.

#include "soap/invocationregistry.h"

#include <QStringList>

#include <initializer_list>
#include <vector>

namespace keldo::integration {

struct OperationRow
{
    const char* name;
    const char* parameters;
    const char* result;
};

soap::OperationEntry parseOperation(const QString& name, const QString& parameters,
                                    const QString& result);
std::vector<soap::OperationEntry> buildOperations(std::initializer_list<OperationRow> rows);
// Operations known by name, in order; the described rows replace their namesakes.
std::vector<soap::OperationEntry> buildOperations(const QStringList& names,
                                                  std::initializer_list<OperationRow> described);

} // namespace keldo::integration
