/*
 * Turns a DotNetUnitDecl into registrations. Arrays are registered first, then enumerations with
 * any known members, then the element names are reserved, and finally the complex types in
 * declaration order. When resultWrappers is set, RetornoOf types are built through TRetornoOf
 * factories. The cargo helpers map wire names to .NET namespaces: generic wrappers and pages go to
 * one fixed namespace, listed types go to their group's namespace, and everything else goes to the
 * unit default.
 */
#include "integration/dotnetcontracts.h"

#include "integration/retornoof.h"

namespace keldo::integration {

namespace {

struct NamespaceGroup
{
    const char* dotNetNamespace;
    QStringList wireNames;
};

// Types whose .NET namespace the services' generic result names reveal (the hash after a type
// argument is that of its namespace) or whose array items the operations name. Any other type of
// a cargo unit is placed in the unit's default namespace.
const std::vector<NamespaceGroup>& cargoNamespaceGroups()
{
    static const std::vector<NamespaceGroup> groups = {
        {"Dominio.ObjetosDeValor.WebService.Carga",
         {"Protocolos", "Carga", "CargaSituacao", "CargaAgrupadaAguardandoIntegracao",
          "CargaIntegracao", "ValePedagio", "PracaValePedagio", "Pedido", "PostagemCorreios"}},
        {"Dominio.ObjetosDeValor.Embarcador.Carga",
         {"TipoCargaEmbarcador", "ModeloVeicular", "AgrupamentoCarga", "Carregamento",
          "TipoOperacao", "EDINotfis", "CarregamentoPreCarga"}},
        {"Dominio.ObjetosDeValor.Embarcador.NFe",
         {"NotaFiscal", "NotaFiscalChave", "TokenNF", "Canhoto", "CanhotoAvulso",
          "CanhotoNotaFiscal"}},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", {"CTe", "TokenCte", "DadosAverbacao"}},
        {"Dominio.ObjetosDeValor.WebService.CTe",
         {"CTeComplementar", "CTeAverbacao", "CTeFatura", "Titulo", "DocumentosCTe", "FaturasCTe",
          "SituacaoCTe"}},
        {"Dominio.ObjetosDeValor.WebService.MDFe", {"MDFe", "ProtocoloMDFeManual"}},
        {"Dominio.ObjetosDeValor.WebService.Pedido", {"RetornoAlteracaoPedido"}},
        {"Dominio.ObjetosDeValor.WebService.GestaoPatio", {"AtualizacaoStatusEtapa"}},
        {"Dominio.ObjetosDeValor.WebService.CargaCancelamento", {"CargaCancelamento"}},
        {"Dominio.ObjetosDeValor.Embarcador.Frete", {"RateioFreteProduto"}},
        {"Dominio.ObjetosDeValor.Embarcador.Documentos", {"Documentacao"}},
    };
    return groups;
}

void registerWrapper(ContractUnit& unit, const DotNetUnitDecl& decl, const QString& wire,
                     const QString& nameSpace)
{
    // objetoOf fills kind and objetoType from the wire name and the declared complex types and
    // enumerations.
    TRetornoOf::ObjetoKind kind;
    QString objetoType;
    TRetornoOf::objetoOf(wire, decl.complexTypes, decl.enumerations, kind, objetoType);
    const QString unitName = unit.name();
    ContractUnit::ComplexType type{wire, nameSpace};
    // Only array results rename the "Objeto" property's items to the item type.
    if (kind == TRetornoOf::ObjetoKind::ObjectArray || kind == TRetornoOf::ObjetoKind::StringArray)
        type.renamings.push_back({QStringLiteral("Objeto"), objetoType});
    // The complex-type class name is only known once registered; the factories read it back.
    auto className = std::make_shared<QString>();
    // The lambdas copy the shared pointer, so the complex factory reads the class name assigned
    // after registration. The element factory passes the wire name instead.
    type.complexFactory = [=]() -> std::unique_ptr<soap::TRemotable> {
        return std::make_unique<TRetornoOf>(unitName, *className, kind, objetoType);
    };
    type.elementFactory = [=]() -> std::unique_ptr<soap::TRemotable> {
        return std::make_unique<TRetornoOf>(unitName, wire, kind, objetoType);
    };
    *className = unit.registerComplexType(type);
}

} // namespace

const QHash<QString, QStringList>& knownEnumerationMembers()
{
    static const QHash<QString, QStringList> members = {
        {QStringLiteral("TipoPagamento"), {"Pago", "A_Pagar", "Outros"}},
        {QStringLiteral("TipoDocumentoRetorno"), {"Nenhum", "PDF", "XML", "Todos"}},
        {QStringLiteral("FormaAverbacaoCTE"), {"Definitiva", "Provisoria"}},
        {QStringLiteral("StatusMDFe"),
         {"Todos", "EmDigitacao", "Pendente", "Enviado", "Autorizado", "EmEncerramento",
          "Encerrado", "EmCancelamento", "Cancelado", "Rejeicao", "EmitidoContingencia",
          "AguardandoCompraValePedagio", "EventoInclusaoMotoristaEnviado"}},
        {QStringLiteral("TipoIntegracao"), {"NaoInformada", "NaoPossuiIntegracao"}},
    };
    return members;
}

QString cargoDotNetNamespace(const QString& unitDefault, const QString& wireName)
{
    // For example, any name starting with "RetornoOf" or "PaginacaoOf" maps to SGT.WebService
    // before the groups are checked.
    if (wireName.startsWith(QStringLiteral("RetornoOf")) ||
        wireName.startsWith(QStringLiteral("PaginacaoOf")))
        return QStringLiteral("SGT.WebService");
    // Groups are scanned in order and the first one listing the wire name wins. For example,
    // "Pedido" gives Dominio.ObjetosDeValor.WebService.Carga, and an unlisted name gives
    // unitDefault.
    for (const NamespaceGroup& group : cargoNamespaceGroups()) {
        if (group.wireNames.contains(wireName))
            return QString::fromLatin1(group.dotNetNamespace);
    }
    return unitDefault;
}

QString cargoEnumerationNamespace(const QString& enumeration)
{
    // The document-status and document-form enumerations predate the shipper's domain.
    if (enumeration == QStringLiteral("StatusMDFe") ||
        enumeration == QStringLiteral("TipoDocumentoRetorno"))
        return QStringLiteral("Dominio.Enumeradores");
    // Every other enumeration goes to the shipper's enumerations namespace.
    return QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
}

void registerDotNetContracts(ContractUnit& unit, const DotNetUnitDecl& decl)
{
    const ContractNamespaces& ns = unit.ns();
    // Items of type int or string use the serialization-arrays namespace. Other items use the
    // data-contract namespace of the item's own .NET namespace, which registerArray then uses as
    // the array's namespace.
    auto itemNamespace = [&](const QString& item) {
        if (item == QStringLiteral("int") || item == QStringLiteral("string"))
            return ns.serializationArrays;
        return ns.dataContract(decl.dotNetNamespace(item));
    };
    for (const ArrayDecl& array : decl.arrays)
        unit.registerArray(array.typeName, itemNamespace(array.itemType), array.itemType);
    for (const QString& enumeration : decl.enumerations)
        unit.registerEnumeration(enumeration, ns.dataContract(decl.dotNetNamespace(enumeration)),
                                 knownEnumerationMembers().value(enumeration));
    // Reserving every complex wire name before the loop keeps a complex class from taking a name
    // that its own or a later type's element class needs.
    unit.reserveElementNames(decl.complexTypes);
    for (const QString& wire : decl.complexTypes) {
        const QString nameSpace = ns.dataContract(decl.dotNetNamespace(wire));
        if (decl.resultWrappers && wire.startsWith(QStringLiteral("RetornoOf"))) {
            registerWrapper(unit, decl, wire, nameSpace);
            continue;
        }
        ContractUnit::ComplexType type{wire, nameSpace};
        const QString base = decl.baseType ? decl.baseType(wire) : QString();
        // complexClassOf returns a name only for a base registered earlier in this loop. A base
        // declared later yields an empty base class, so bases must precede their derived types.
        if (!base.isEmpty())
            type.baseClass = unit.complexClassOf(base);
        type.renamings = decl.renamings.value(wire);
        // A type without declared factories gets a pair of empty functions.
        const auto factories = decl.factories.value(wire);
        type.complexFactory = factories.first;
        type.elementFactory = factories.second;
        unit.registerComplexType(type);
    }
}

} // namespace keldo::integration
