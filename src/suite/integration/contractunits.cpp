/*
 * Initializes and finalizes the module's contract units from a fixed table of names and register
 * functions. A process-wide set records which units are initialized. initializeUnits builds a
 * ContractUnit for each unit over the global registries and skips names already in the set. If a
 * unit's registration throws, that unit's registrations are removed and the exception is rethrown.
 * The JSON unit is handled last and outside the table. finalizeUnits releases the JSON lists
 * first, then unregisters the table's units in reverse order.
 */
#include "integration/contractunits.h"

#include "integration/contractnamespaces.h"
#include "integration/udedadosparajson.h"
#include "integration/unitregistrations.h"

#include "soap/invocationregistry.h"
#include "soap/remotabletyperegistry.h"

#include <QSet>

#include <functional>
#include <vector>

namespace keldo::integration {

namespace {

// This name is not in the table; it is appended last to unitNames and handled separately in
// initialize and finalize.
const QString kJsonUnit = QStringLiteral("UDeDadosParaJSON");

struct ContractUnitInit
{
    const char* name;
    void (*registerUnit)(ContractUnit&);
};

const std::vector<ContractUnitInit>& contractUnits()
{
    static const std::vector<ContractUnitInit> units = {
        {"WS_CEP", registerWS_CEP},
        {"WSIntegracaoRavex", registerWSIntegracaoRavex},
        {"WSIntegracaoSafeTrace", registerWSIntegracaoSafeTrace},
        {"WSCargas", registerWSCargas},
        {"WSNFe", registerWSNFe},
        {"WSCTe", registerWSCTe},
        {"WSMDFe", registerWSMDFe},
        {"InvoiceCareServices1", registerInvoiceCareServices1},
        {"WS_MDE", registerWS_MDE},
        {"U_RoterizacaoVisilogWS", registerU_RoterizacaoVisilogWS},
        {"ApisulLog", registerApisulLog},
        {"WS_PamCard", registerWS_PamCard},
    };
    return units;
}

QSet<QString>& initialized()
{
    // This function-local static is shared by initializeUnits, finalizeUnits and
    // isUnitInitialized.
    static QSet<QString> units;
    return units;
}

void removeRegistrations(const QString& unit)
{
    soap::InvocationRegistry::global().unregisterUnit(unit);
    soap::RemotableTypeRegistry::global().unregisterUnit(unit);
}

} // namespace

const QStringList& unitNames()
{
    // The list is built once, with the table's names in table order followed by the JSON unit.
    static const QStringList names = [] {
        QStringList out;
        for (const auto& unit : contractUnits())
            out << QString::fromLatin1(unit.name);
        out << kJsonUnit;
        return out;
    }();
    return names;
}

bool isUnitInitialized(const QString& unit)
{
    return initialized().contains(unit);
}

void initializeUnits()
{
    // Namespaces are read once per call and shared by every unit initialized in that call.
    const ContractNamespaces namespaces = ContractNamespaces::fromEnvironment();
    for (const auto& init : contractUnits()) {
        const QString name = QString::fromLatin1(init.name);
        if (initialized().contains(name))
            continue;
        ContractUnit unit(name, namespaces, soap::InvocationRegistry::global(),
                          soap::RemotableTypeRegistry::global());
        try {
            init.registerUnit(unit);
        } catch (...) {
            // Leave no half-registered unit behind.
            removeRegistrations(name);
            // A failed unit's name is never inserted into the set, so a later call retries from
            // that unit; units initialized earlier keep their registrations.
            throw;
        }
        initialized().insert(name);
    }
    if (!initialized().contains(kJsonUnit)) {
        CriarListasDeDadosParaJSON();
        initialized().insert(kJsonUnit);
    }
}

void finalizeUnits()
{
    LiberarListasDeDadosParaJSON();
    initialized().remove(kJsonUnit);
    const auto& units = contractUnits();
    // Every table unit is unregistered, including units that were never initialized, in reverse
    // table order.
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        const QString name = QString::fromLatin1(it->name);
        removeRegistrations(name);
        initialized().remove(name);
    }
}

} // namespace keldo::integration
