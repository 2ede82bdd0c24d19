/*
 * Registers several SOAP services with a ContractUnit. For each service it registers the interface
 * (name, namespace, encoding, SOAPAction template and call style) and an operation list that
 * buildOperations makes from rows of name, parameter text and result text. Parameter directions
 * are written into that text as "in/out" or "out". It also registers the data types those
 * operations return: structs with a factory that makes their class, arrays by their element type
 * name, and plain string results through registerStringType. The two application-server interfaces
 * get their operations from withProviderOperations. The payment interface also records method and
 * parameter invocation details after the interface is in place.
 */
#include "integration/unitregistrations.h"

#include "integration/operationtable.h"
#include "integration/pamcard_types.h"
#include "integration/rpc_structs.h"

namespace keldo::integration {

using soap::InvokeStyle;

namespace {

// Encoding used by the CEP, MDE, InvoiceCare and Visilog registrations; SafeTrace passes its own
// uppercase spelling and PamCard passes none.
const QString kUtf8 = QStringLiteral("utf-8");

// The data-provider operations both application-server interfaces carry.
std::vector<soap::OperationEntry> withProviderOperations(std::initializer_list<OperationRow> own)
{
    // The shared rows are built first and the unit's own rows are appended after them, so both
    // callers list AS_ApplyUpdates through AS_Execute ahead of their own operations; names are not
    // checked for duplicates here.
    std::vector<soap::OperationEntry> ops = buildOperations({
        {"AS_ApplyUpdates",
         "ProviderName: string, Delta: variant, MaxErrors: int, in/out OwnerData: variant, out "
         "ErrorCount: int",
         "variant"},
        {"AS_GetRecords",
         "ProviderName: string, Count: int, Options: int, CommandText: string, in/out Params: "
         "variant, in/out OwnerData: variant, out RecsOut: int",
         "variant"},
        {"AS_DataRequest", "ProviderName: string, Data: variant", "variant"},
        {"AS_GetProviderNames", "(none)", "variant"},
        {"AS_GetParams", "ProviderName: string, in/out OwnerData: variant", "variant"},
        {"AS_RowRequest",
         "ProviderName: string, Row: variant, RequestType: int, in/out OwnerData: variant",
         "variant"},
        {"AS_Execute",
         "ProviderName: string, CommandText: string, in/out Params: variant, in/out OwnerData: "
         "variant",
         "(none)"},
    });
    // The unit's rows are built into a separate vector and moved over one entry at a time, keeping
    // their given order.
    for (auto& op : buildOperations(own))
        ops.push_back(std::move(op));
    return ops;
}

} // namespace

// Registers the CEP lookup unit: an RPC interface in one namespace, and its result array and
// struct in another; CepStructArray must match the result name written in the two operation rows.
void registerWS_CEP(ContractUnit& unit)
{
    // Used both as the interface namespace and as the prefix of the SOAPAction template, which
    // appends '#' and the operation-name placeholder.
    const QString ns = QStringLiteral("urn:U_VQZ-IVQZCep");
    unit.registerInterface(
        QStringLiteral("IVQZCep"), ns, kUtf8, ns + QStringLiteral("#%operationName%"),
        InvokeStyle::RemoteProcedure,
        withProviderOperations({
            {"ConsultaCep", "pHashAut: string, cep: string, pInfo: string", "CepStructArray"},
            {"ConsultaEndereco",
             "pHashAut: string, endereco: string, bairro: string, nome_munic: string, uf: string, "
             "limit: int, pInfo: string",
             "CepStructArray"},
        }));
    const QString structNs = QStringLiteral("urn:ActionWebService");
    // The array names its element type by string; that element is registered on the next line with
    // a factory that makes a fresh WS_CEP::CepStruct on each call.
    unit.registerArray(QStringLiteral("CepStructArray"), structNs, QStringLiteral("CepStruct"));
    unit.registerPlainClass(QStringLiteral("CepStruct"), structNs,
                            [] { return std::make_unique<WS_CEP::CepStruct>(); });
}

// Same shape as registerWS_CEP, but the result struct sits in urn:U_VQZ rather than in the
// interface namespace; XmlArmazenado returns unsignedByte, which is not registered here.
void registerWS_MDE(ContractUnit& unit)
{
    const QString ns = QStringLiteral("urn:U_VQZ-IVQZ");
    unit.registerInterface(QStringLiteral("IVQZ"), ns, kUtf8,
                           ns + QStringLiteral("#%operationName%"), InvokeStyle::RemoteProcedure,
                           withProviderOperations({
                               {"XmlArmazenado", "grupo: string, chave: string", "unsignedByte"},
                               {"ConsultaNotasDestinadas",
                                "grupo: string, cnpj: string, datainicial: string, datafinal: "
                                "string, limit: int, customwhere: string",
                                "NFeStructArray"},
                           }));
    const QString structNs = QStringLiteral("urn:U_VQZ");
    unit.registerArray(QStringLiteral("NFeStructArray"), structNs, QStringLiteral("NFeStruct"));
    unit.registerPlainClass(QStringLiteral("NFeStruct"), structNs,
                            [] { return std::make_unique<WS_MDE::NFeStruct>(); });
}

void registerWSIntegracaoSafeTrace(ContractUnit& unit)
{
    // Document style with an empty SOAPAction template; nothing else is registered because the
    // single operation returns a string.
    unit.registerInterface(
        QStringLiteral("LeitorCarnesWS"), unit.ns().traceability, QStringLiteral("UTF-8"), {},
        InvokeStyle::Document,
        buildOperations({
            {"xml", "xml: string, codigoEmpresa: string, senha: string", "string"},
        }));
}

void registerInvoiceCareServices1(ContractUnit& unit)
{
    // Base namespace from the unit's namespace set; the action template appends the operation-name
    // placeholder to it with no separator, unlike the '#' used by the RPC units.
    const QString b = unit.ns().dotNet;
    unit.registerInterface(
        QStringLiteral("InvoiceCareServicesSoap"), b, kUtf8, b + QStringLiteral("%operationName%"),
        InvokeStyle::Document,
        buildOperations({
            {"ObterDadosNFe", "userName: string, Password: string, chaveNFe: string",
             "ObterDadosNFeResult"},
            {"ObterListagemNFe",
             "userName: string, Password: string, tipoNfe: int, PeriodoMesAno: string",
             "ObterListagemNFeResult"},
        }));
    // Both result names used in the operation rows are registered as string types in the same
    // namespace.
    unit.registerStringType(QStringLiteral("ObterDadosNFeResult"), b);
    unit.registerStringType(QStringLiteral("ObterListagemNFeResult"), b);
}

// Document-style interface whose three operations take and return strings only, so no types follow
// it.
void registerU_RoterizacaoVisilogWS(ContractUnit& unit)
{
    const QString b = unit.ns().dotNet;
    unit.registerInterface(
        QStringLiteral("VisiLog_Rotas_PRO_WSSoap"), b, kUtf8, b + QStringLiteral("%operationName%"),
        InvokeStyle::Document,
        buildOperations({
            {"getRotas",
             "SeacAut: string, Lote: string, status: string, codRota: string, date: string",
             "string"},
            {"deletePedidosLote", "SeacAut: string, Lote: string, Justificativa: string", "string"},
            {"getRotasPer",
             "SeacAut: string, Lote: string, status: string, codRota: string, dateI: string, "
             "dateF: string",
             "string"},
        }));
}

// Registers the payment types first, then the interface, then invocation details for execute on
// top of its single operation row.
void registerWS_PamCard(ContractUnit& unit)
{
    const QString ns = unit.ns().payment;
    const QString iface = QStringLiteral("WSTransacional");
    // responseTO, the result type of execute, is an array of fieldTO elements.
    unit.registerArray(QStringLiteral("responseTO"), ns, QStringLiteral("fieldTO"));
    // requestTO has no extra namespace, the false flag and one name pair ('fields', 'fields'),
    // with a factory that makes WS_PamCard::requestTO.
    unit.registerComplexType({QStringLiteral("requestTO"),
                              ns,
                              {},
                              false,
                              {{QStringLiteral("fields"), QStringLiteral("fields")}},
                              [] { return std::make_unique<WS_PamCard::requestTO>(); }});
    unit.registerComplexType({QStringLiteral("fieldTO"), ns, {}, false, {}, [] {
                                  return std::make_unique<WS_PamCard::fieldTO>();
                              }});
    // No encoding and no action template are passed for this interface.
    unit.registerInterface(iface, ns, {}, {}, InvokeStyle::Document,
                           buildOperations({
                               {"execute", "arg0: requestTO", "responseTO"},
                           }));
    // A Java service: the result element is "return", and neither it nor the request carries
    // a namespace.
    const QString execute = QStringLiteral("execute");
    const QString ret = QStringLiteral("return");
    // Method info for execute under WSTransacional: the result element is named by ret and flagged
    // IS_OPTN | IS_UNQL.
    unit.invocation().registerMethodInfo(
        iface, soap::MethodInfo{execute, {}, ret, soap::IS_OPTN | soap::IS_UNQL});
    // Parameter arg0 of execute is flagged IS_UNQL, which covers the request side.
    unit.invocation().registerParamInfo(
        iface, soap::ParamInfo{execute, QStringLiteral("arg0"), {}, {}, {}, soap::IS_UNQL});
    // The result element is also registered as a parameter of execute, carrying 'fields' and
    // IS_UNQL.
    unit.invocation().registerParamInfo(
        iface, soap::ParamInfo{execute, ret, {}, {}, QStringLiteral("fields"), soap::IS_UNQL});
}

} // namespace keldo::integration
