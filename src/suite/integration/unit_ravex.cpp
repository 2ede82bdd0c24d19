/*
 * Registers the Ravex tracking unit under the unit's tracking namespace. Arrays and complex types
 * are registered first, then one SOAP interface and two HTTP interfaces (GET and POST) that share
 * a derived operation list. The SOAP operation table is the source: httpOperations copies the
 * entries named in kHttpOperations, retypes every parameter as string and strips a trailing "2"
 * from each result type. Names in kElementTypes are reserved as element names, and their complex
 * types are registered with an element. httpOperations throws std::invalid_argument when a listed
 * name has no SOAP entry.
 */
#include "integration/unitregistrations.h"

#include "integration/contractnames.h"
#include "integration/operationtable.h"
#include "integration/ravex_retorno.h"

#include <algorithm>
#include <stdexcept>

namespace keldo::integration {

using soap::InvokeStyle;

namespace {

// The HTTP operations, in output order. Each name must also appear in soapOperations, or
// registration throws.
const QStringList kHttpOperations = {"sgrCancelaProgramacao",
                                     "sgrRetornaReservasCliente",
                                     "Autenticar",
                                     "GravarLog",
                                     "RetornarViagemDevolucao",
                                     "CancelarViagem",
                                     "RetornarAnomalias",
                                     "RetornarNFsEntregues",
                                     "RetornarStatusVeiculo",
                                     "ConsultarPlacaDisponivel",
                                     "CancelarViagemPlanejada"};

// Complex types that also have a global element; the SOAP binding uses the complex type, the
// HTTP bindings the element.
const QStringList kElementTypes = {"sgrRetornaReservasClienteResult", "Retorno",
                                   "sgrCancelaProgramacaoResult", "StatusVeiculo"};

// The HTTP bindings take every parameter as text and answer with the element types.
std::vector<soap::OperationEntry> httpOperations(const std::vector<soap::OperationEntry>& soapOps)
{
    std::vector<soap::OperationEntry> out;
    // Iterates this list rather than the SOAP table, so the HTTP entries follow kHttpOperations
    // order.
    for (const QString& name : kHttpOperations) {
        // Linear search by name; if the SOAP table held the same name twice, the first entry would
        // be used.
        auto it = std::find_if(soapOps.begin(), soapOps.end(),
                               [&](const auto& op) { return op.name == name; });
        if (it == soapOps.end())
            throw std::invalid_argument(
                QStringLiteral("HTTP operation %1 has no SOAP binding").arg(name).toStdString());
        // Copies the entry so soapOps stays unchanged; the caller later moves soapOps into the
        // SOAP interface.
        soap::OperationEntry op = *it;
        for (auto& p : op.parameters)
            p.type = QStringLiteral("string");
        // Examples: "sgrCancelaProgramacaoResult2" becomes "sgrCancelaProgramacaoResult", and
        // "ArrayOfAnomalia2" becomes "ArrayOfAnomalia". GravarLog's "(none)" does not end in '2',
        // so it is left unchanged.
        if (op.resultType.endsWith(QLatin1Char('2')))
            op.resultType.chop(1);
        out.push_back(std::move(op));
    }
    return out;
}

void registerRavexTypes(ContractUnit& unit, const QString& ns)
{
    // Each "2"-suffixed array carries the unsuffixed name as its external name, while the plain
    // arrays pass an empty one. ArrayOfIndicadores has only the plain form.
    const struct
    {
        const char* name;
        const char* item;
        const char* externalName;
    } arrays[] = {
        {"ArrayOfRetornoDevolucao", "RetornoDevolucao", ""},
        {"ArrayOfRetornoDevolucao2", "RetornoDevolucao", "ArrayOfRetornoDevolucao"},
        {"ArrayOfAnomalia", "Anomalia", ""},
        {"ArrayOfAnomalia2", "Anomalia", "ArrayOfAnomalia"},
        {"ArrayOfNotaEntregue", "NotaEntregue", ""},
        {"ArrayOfNotaEntregue2", "NotaEntregue", "ArrayOfNotaEntregue"},
        {"ArrayOfIndicadores", "Indicadores", ""},
    };
    // Arrays are registered in the namespace passed in, before any complex type.
    for (const auto& a : arrays)
        unit.registerArray(QString::fromLatin1(a.name), ns, QString::fromLatin1(a.item),
                           QString::fromLatin1(a.externalName));
    // Reserves the element names before the loop, which marks the same four names withElement.
    unit.reserveElementNames(kElementTypes);
    for (const QString& wire : names::kWSIntegracaoRavexComplexTypes()) {
        // Every Ravex complex type goes into the same namespace; withElement is true only for the
        // names in kElementTypes.
        ContractUnit::ComplexType type{wire, ns};
        type.withElement = kElementTypes.contains(wire);
        // Only Retorno gets explicit factories: the complex form builds Retorno2 and the element
        // form builds Retorno.
        if (wire == QStringLiteral("Retorno")) {
            type.complexFactory = [] { return std::make_unique<WSIntegracaoRavex::Retorno2>(); };
            type.elementFactory = [] { return std::make_unique<WSIntegracaoRavex::Retorno>(); };
        }
        unit.registerComplexType(type);
    }
}

std::vector<soap::OperationEntry> soapOperations()
{
    return buildOperations({
        {"sgrImportarProgramacao",
         "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: int, programacao: "
         "programacao",
         "sgrAdicionarProgramacaoResult"},
        {"sgrAdicionarProgramacao",
         "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: int, programacao: "
         "programacao",
         "sgrAdicionarProgramacaoResult"},
        {"sgrCancelaProgramacao",
         "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: int, cdProgramacao: "
         "string, cdMotivoCancelaProg: string, dsDetalhamentoCancela: string, dsEmail: string",
         "sgrCancelaProgramacaoResult2"},
        {"sgrEditarProgramacao",
         "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: int, programacao: "
         "programacao",
         "sgrEditarProgramacaoResult"},
        {"sgrRetornaReservasCliente",
         "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: int, dtInicial: dateTime, "
         "dtFinal: dateTime",
         "sgrRetornaReservasClienteResult2"},
        {"Autenticar", "Login: string, Senha: string", "Retorno2"},
        {"ImportarViagem", "Login: string, Senha: string, Viagem: Viagem", "Retorno2"},
        {"ImportarVendedor", "Login: string, Senha: string, Vendedor: Pessoa", "Retorno2"},
        {"ImportarGerente", "Login: string, Senha: string, Gerente: Pessoa", "Retorno2"},
        {"ImportarSupervisor", "Login: string, Senha: string, Supervisor: Pessoa", "Retorno2"},
        {"ImportarPromotor", "Login: string, Senha: string, Promotor: Pessoa", "Retorno2"},
        {"ImportarMotorista", "Login: string, Senha: string, Motorista: Motorista", "Retorno2"},
        {"GravarLog", "Login: string, Senha: string, Texto: string, Arquivo: string", "(none)"},
        {"ImportarCliente", "Login: string, Senha: string, Cliente: Cliente", "Retorno2"},
        {"ImportarTransportadora", "Login: string, Senha: string, Transportadora: Transportadora",
         "Retorno2"},
        {"ImportarProduto", "Login: string, Senha: string, Produto: Produto", "Retorno2"},
        {"RetornarViagemDevolucao",
         "Login: string, Senha: string, CNPJEmissor: string, viagemFechadas: boolean, "
         "viagensCanceladas: boolean, periodoHoras: int",
         "ArrayOfRetornoDevolucao2"},
        {"CancelarViagem",
         "Login: string, Senha: string, IdViagem: int, Identificador: string, Cnpj: string, "
         "Anomalia: string",
         "Retorno2"},
        {"ConsultaIndicadores",
         "Login: string, Senha: string, IdUnidade: int, TipoRetorno: string, CNPJTransportadora: "
         "string, InicioPeriodo: dateTime, FimPeriodo: dateTime",
         "ArrayOfIndicadores"},
        {"ImportarRoteiroViagem", "Login: string, Senha: string, Roteiro: RoteiroViagem",
         "Retorno2"},
        {"RetornarAnomalias",
         "Login: string, Senha: string, CNPJEmissor: string, viagemFechadas: boolean, "
         "viagensCanceladas: boolean, periodoHoras: int",
         "ArrayOfAnomalia2"},
        {"RetornarNFsEntregues",
         "Login: string, Senha: string, CNPJEmissor: string, viagemFechadas: boolean, "
         "periodoHoras: int",
         "ArrayOfNotaEntregue2"},
        {"RetornarStatusVeiculo", "Login: string, Senha: string, Placa: string", "StatusVeiculo2"},
        {"ConsultarPlacaDisponivel", "Login: string, Senha: string, Placa: string",
         "StatusVeiculo2"},
        {"ImportarViagemFaturada", "Login: string, Senha: string, Viagem: Viagem", "Retorno2"},
        {"ImportarViagemPlanejada",
         "Login: string, Senha: string, ViagemPlanejada: ViagemPlanejada", "Retorno2"},
        {"CancelarViagemPlanejada",
         "Login: string, Senha: string, IdViagem: int, Identificador: string, Anomalia: string",
         "Retorno2"},
    });
}

} // namespace

// Uses the unit's tracking namespace for the types and for all three interfaces.
void registerWSIntegracaoRavex(ContractUnit& unit)
{
    const QString a = unit.ns().tracking;
    const QString utf8 = QStringLiteral("utf-8");
    // Types are registered before any interface that names them.
    registerRavexTypes(unit, a);
    std::vector<soap::OperationEntry> soapOps = soapOperations();
    // The HTTP list must be derived before the next call moves soapOps away; done afterwards,
    // httpOperations would search a moved-from vector.
    const auto httpOps = httpOperations(soapOps);
    unit.registerInterface(QStringLiteral("SiviraFullWebServiceSoap"), a, utf8,
                           a + QStringLiteral("/%operationName%"), InvokeStyle::Document,
                           std::move(soapOps));
    // Both HTTP bindings use RemoteProcedure style and an empty SOAP action, and they receive the
    // same derived operations.
    unit.registerInterface(QStringLiteral("SiviraFullWebServiceHttpGet"), a, utf8, {},
                           InvokeStyle::RemoteProcedure, httpOps);
    unit.registerInterface(QStringLiteral("SiviraFullWebServiceHttpPost"), a, utf8, {},
                           InvokeStyle::RemoteProcedure, httpOps);
}

} // namespace keldo::integration
