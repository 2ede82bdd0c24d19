#pragma once
// Data contracts of the units generated from .NET (WCF) service descriptions: WSCargas, WSNFe,
// WSCTe, WSMDFe and ApisulLog. Registers a unit's arrays and enumerations, then each complex
// type (class, array item renamings, element class) in the unit's order, with the namespace of
// the .NET namespace each type belongs to.

#include "integration/contractunit.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <vector>

namespace keldo::integration {

struct ArrayDecl
{
    QString typeName;
    QString itemType; // wire name of the items
};

struct DotNetUnitDecl
{
    QStringList complexTypes;
    QStringList enumerations;
    std::vector<ArrayDecl> arrays;
    // .NET namespace of a complex type or enumeration, by wire name.
    std::function<QString(const QString&)> dotNetNamespace;
    // Base complex type (wire name) of a complex type; empty for the remotable base.
    std::function<QString(const QString&)> baseType = {};
    // C++ classes, by wire name, for the types built as classes.
    QHash<QString, std::pair<RemotableFactory, RemotableFactory>> factories = {};
    QHash<QString, std::vector<ArrayItemRenaming>> renamings = {};
    // Result wrappers (RetornoOf...) become TRetornoOf instances.
    bool resultWrappers = false;
};

// Literal names of the enumerations whose members are known, by enumeration name.
const QHash<QString, QStringList>& knownEnumerationMembers();

// .NET namespaces of the cargo-management units' types.
QString cargoDotNetNamespace(const QString& unitDefault, const QString& wireName);
QString cargoEnumerationNamespace(const QString& enumeration);

void registerDotNetContracts(ContractUnit& unit, const DotNetUnitDecl& decl);

} // namespace keldo::integration
