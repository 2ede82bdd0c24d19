/*
 * Registers the ApisulLog contract unit in two phases. First it fills a DotNetUnitDecl with the
 * unit's complex types, a namespace-choosing function, a base-type rule and one array declaration,
 * and hands it to registerDotNetContracts. It then registers the document-style ISMP interface and
 * its per-operation entries. The entry callback looks each result type up in the unit's type
 * registry, so the types must be registered before it runs.
 */
#include "integration/unitregistrations.h"

#include "integration/contractnames.h"
#include "integration/dotnetcontracts.h"
#include "integration/operationtable.h"

namespace keldo::integration {

namespace {

// The request models the operations take derive from the common integration model.
const QStringList kRequestModels = {"SMPModeloIntegracao",
                                    "BuscaSMPModeloIntegracao",
                                    "CancelaSMPModeloIntegracao",
                                    "FinalizaSMPModeloIntegracao",
                                    "BuscaTiposCargaModeloIntegracao",
                                    "BuscaTipoCargaModeloIntegracao",
                                    "BuscaSMPPlanoViagemModeloIntegracao",
                                    "PreSMPCarregamentoModeloIntegracao",
                                    "ReprogramaSMPModeloIntegracao",
                                    "PreSMPModeloIntegracao"};

// Chooses the .NET namespace for a wire type name by tests taken in order: the three exact Retorno
// names, then any other name starting with "Retorno", then the PreSMP prefix, then the Busca,
// Cancela, Finaliza and FiltroBusca prefixes, and finally the plain model namespace. The exact
// names must come first, because "RetornoModelo" would otherwise match the "Retorno" prefix.
// Examples: "PreSMPModeloIntegracao" gives the REST.PreSMP namespace, and
// "BuscaSMPModeloIntegracao" gives the Chamada namespace.
QString apisulDotNetNamespace(const QString& wire)
{
    if (wire == QStringLiteral("RetornoMensagem") || wire == QStringLiteral("RetornoModelo") ||
        wire == QStringLiteral("RetornoMensagemModelo"))
        return QStringLiteral("ApisulLog.Negocio.Integracao.Modelo.Retorno");
    if (wire.startsWith(QStringLiteral("Retorno")))
        return QStringLiteral("ApisulLog.Integracao.Modelo.Retorno");
    if (wire.startsWith(QStringLiteral("PreSMP")))
        return QStringLiteral("ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP");
    if (wire.startsWith(QStringLiteral("Busca")) || wire.startsWith(QStringLiteral("Cancela")) ||
        wire.startsWith(QStringLiteral("Finaliza")) ||
        wire.startsWith(QStringLiteral("FiltroBusca")))
        return QStringLiteral("ApisulLog.Integracao.Modelo.Chamada");
    return QStringLiteral("ApisulLog.Integracao.Modelo");
}

} // namespace

void registerApisulLog(ContractUnit& unit)
{
    DotNetUnitDecl decl;
    decl.complexTypes = names::kApisulLogComplexTypes();
    decl.dotNetNamespace = apisulDotNetNamespace;
    // Only a name listed exactly in kRequestModels gets BaseModeloIntegracao; any other name gets
    // an empty string, meaning no base type.
    decl.baseType = [](const QString& wire) {
        return kRequestModels.contains(wire) ? QStringLiteral("BaseModeloIntegracao") : QString();
    };
    // This is the only array the unit declares; it is the type of InserePontoSMP's listPontoSMP
    // parameter.
    decl.arrays = {{QStringLiteral("ArrayOfSMPPontoModeloIntegracao"),
                    QStringLiteral("SMPPontoModeloIntegracao")}};
    registerDotNetContracts(unit, decl);

    // The interface namespace is the unit's dotNet namespace, and the SOAP action template appends
    // "ISMP/%operationName%" to it.
    const QString b = unit.ns().dotNet;
    const QString iface = QStringLiteral("ISMP");
    unit.registerInterface(
        iface, b, QStringLiteral("utf-8"), b + QStringLiteral("ISMP/%operationName%"),
        soap::InvokeStyle::Document,
        buildOperations({
            {"InsereSMP", "token: int, smp: SMPModeloIntegracao2", "RetornoInsereSMP2"},
            {"BuscaSMP", "token: int, buscaSMPModeloIntegracao: BuscaSMPModeloIntegracao2",
             "RetornoBuscaSMP2"},
            {"BuscaListaSMP", "token: int", "RetornoBuscaListaSMP2"},
            {"CancelaSMP", "token: int, cancelaSMPModeloIntegracao: CancelaSMPModeloIntegracao2",
             "RetornoCancelaSMP2"},
            {"InserePontoSMP",
             "token: int, listPontoSMP: ArrayOfSMPPontoModeloIntegracao, idSMP: long",
             "RetornoInserePontoSMP2"},
            {"FinalizaSMP", "token: int, finalizaSMPModeloIntegracao: FinalizaSMPModeloIntegracao2",
             "RetornoFinalizaSMP2"},
            {"BuscaTiposCarga",
             "token: int, buscaTiposCargaModeloIntegracao: BuscaTiposCargaModeloIntegracao2",
             "RetornoBuscaTiposCarga2"},
            {"BuscaTipoCarga",
             "token: int, buscaTipoCargaModeloIntegracao: BuscaTipoCargaModeloIntegracao2",
             "RetornoBuscaTipoCarga2"},
            {"BuscaSMPPlanoViagem",
             "token: int, buscaSMPPlanoViagem: BuscaSMPPlanoViagemModeloIntegracao2",
             "RetornoBuscaSMPPlanoViagem2"},
            {"AtualizaPreSMPCarregamento",
             "token: int, preSMPModeloIntegracao: PreSMPCarregamentoModeloIntegracao2",
             "RetornoAtualizaPreSMPCarregamento2"},
            {"ReprogramaSMP",
             "token: int, reprogramacaoModeloIntegracao: ReprogramaSMPModeloIntegracao2",
             "RetornoReprogramaSMP2"},
            {"InserePreSMP", "token: int, preSMP: PreSMPModeloIntegracao2", "RetornoInserePreSMP2"},
        }));
    // Each entry takes the namespace of its result class within this unit. A result type that
    // findClass does not find yields an empty namespace instead of failing.
    unit.registerOperationEntries(iface, [&unit](const soap::OperationEntry& op) {
        const soap::ClassEntry* result = unit.types().findClass(unit.name(), op.resultType);
        return result ? result->nameSpace : QString();
    });
}

} // namespace keldo::integration
