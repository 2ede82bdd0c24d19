/*
 * Parses written operation rows into soap::OperationEntry values. Parameter text is split on
 * commas, and each item becomes a name, type and mode. The text "(none)" stands for no parameters
 * or no result. The second buildOperations first creates name-only entries marked as having an
 * unknown signature, then replaces the named ones with parsed rows.
 */
#include "integration/operationtable.h"

#include <algorithm>
#include <stdexcept>

namespace keldo::integration {

namespace {

const QString kNone = QStringLiteral("(none)");

soap::OperationParameter parseParameter(const QString& opName, QString item)
{
    soap::OperationParameter p;
    item = item.trimmed();
    // The prefix lengths are 7 for "in/out " and 4 for "out ". Without a prefix, the mode keeps
    // the default of OperationParameter. For example, "out Id: int" gives mode Out, name "Id" and
    // type "int".
    if (item.startsWith(QStringLiteral("in/out "))) {
        p.mode = soap::ParamMode::InOut;
        item = item.mid(7).trimmed();
    } else if (item.startsWith(QStringLiteral("out "))) {
        p.mode = soap::ParamMode::Out;
        item = item.mid(4).trimmed();
    }
    const int colon = item.indexOf(QLatin1Char(':'));
    // A missing colon (-1) or a colon at the start (an empty name) is rejected.
    if (colon <= 0)
        throw std::invalid_argument(QStringLiteral("Operation %1: malformed parameter '%2'")
                                        .arg(opName, item)
                                        .toStdString());
    p.name = item.left(colon).trimmed();
    p.type = item.mid(colon + 1).trimmed();
    // Names and types must each be a single word, and the type must not be empty.
    if (p.name.contains(QLatin1Char(' ')) || p.type.isEmpty() || p.type.contains(QLatin1Char(' ')))
        throw std::invalid_argument(QStringLiteral("Operation %1: malformed parameter '%2'")
                                        .arg(opName, item)
                                        .toStdString());
    return p;
}

} // namespace

soap::OperationEntry parseOperation(const QString& name, const QString& parameters,
                                    const QString& result)
{
    soap::OperationEntry op;
    op.name = name;
    const QString params = parameters.trimmed();
    // Only the exact text "(none)" means no parameters. Empty text splits into one empty item, and
    // parseParameter rejects it as malformed.
    if (params != kNone) {
        for (const QString& item : params.split(QLatin1Char(',')))
            op.parameters.push_back(parseParameter(name, item));
    }
    const QString res = result.trimmed();
    // An empty result throws, so an operation without a result must write "(none)", which becomes
    // an empty resultType.
    if (res.isEmpty())
        throw std::invalid_argument(
            QStringLiteral("Operation %1: result missing").arg(name).toStdString());
    op.resultType = res == kNone ? QString() : res;
    return op;
}

std::vector<soap::OperationEntry> buildOperations(std::initializer_list<OperationRow> rows)
{
    std::vector<soap::OperationEntry> ops;
    for (const OperationRow& row : rows)
        ops.push_back(parseOperation(QString::fromLatin1(row.name),
                                     QString::fromLatin1(row.parameters),
                                     QString::fromLatin1(row.result)));
    return ops;
}

std::vector<soap::OperationEntry> buildOperations(const QStringList& names,
                                                  std::initializer_list<OperationRow> described)
{
    std::vector<soap::OperationEntry> ops;
    for (const QString& name : names) {
        soap::OperationEntry op;
        op.name = name;
        op.signatureKnown = false;
        ops.push_back(op);
    }
    for (const OperationRow& row : described) {
        const QString name = QString::fromLatin1(row.name);
        // Only the first entry with a matching name is replaced. A described row whose name is not
        // in names throws instead of being appended.
        auto it =
            std::find_if(ops.begin(), ops.end(), [&](const auto& o) { return o.name == name; });
        if (it == ops.end())
            throw std::invalid_argument(
                QStringLiteral("Operation %1 is not in the table").arg(name).toStdString());
        *it = parseOperation(name, QString::fromLatin1(row.parameters),
                             QString::fromLatin1(row.result));
    }
    return ops;
}

} // namespace keldo::integration
