/*
 * Registers four cargo-management contract units that all follow one pattern. Each fills a
 * DotNetUnitDecl with its complex types, enumerations, a namespace function, optional arrays and
 * result wrappers, then passes it to registerDotNetContracts. Each then calls
 * registerCargoInterface with its operation table and a map of fallback namespaces for certain
 * parameter types. The namespace function sends enumeration names to cargoEnumerationNamespace and
 * every other name to cargoDotNetNamespace with the unit's default namespace. WSCargas alone adds
 * factories and a renaming for the vale-pedágio types.
 */
#include "integration/unitregistrations.h"

#include "integration/contractnames.h"
#include "integration/dotnetcontracts.h"
#include "integration/operationtable.h"
#include "integration/wscargas_valepedagio.h"

namespace keldo::integration {

using soap::InvokeStyle;

namespace {

const QString kCargoUtf8 = QStringLiteral("utf-8");

// The closure captures copies of the list and the default, so it does not depend on the
// DotNetUnitDecl staying alive or unchanged. Example for WSNFe: a name in kWSNFeEnumerations goes
// to cargoEnumerationNamespace(wire), and any other name goes to
// cargoDotNetNamespace("Dominio.ObjetosDeValor.Embarcador.NFe", wire).
std::function<QString(const QString&)> cargoNamespaces(const QStringList& enumerations,
                                                       const QString& unitDefault)
{
    return [enumerations, unitDefault](const QString& wire) {
        return enumerations.contains(wire) ? cargoEnumerationNamespace(wire)
                                           : cargoDotNetNamespace(unitDefault, wire);
    };
}

// Document-style interface of a cargo-management service, with its per-operation entries. The
// results all carry the service's own contract namespace.
void registerCargoInterface(ContractUnit& unit, const QString& iface,
                            std::vector<soap::OperationEntry> ops,
                            const QHash<QString, QString>& fallbackNamespaces)
{
    // The SOAP action template is the unit's dotNet namespace, then the interface name, then
    // "/%operationName%"; for ICargas that gives "<ns>ICargas/%operationName%".
    const QString b = unit.ns().dotNet;
    unit.registerInterface(iface, b, kCargoUtf8, b + iface + QStringLiteral("/%operationName%"),
                           InvokeStyle::Document, std::move(ops));
    // This namespace is computed once and captured by value. The callback ignores its operation
    // argument, so every entry of the interface receives the same SGT.WebService data-contract
    // namespace.
    const QString results = unit.ns().dataContract(QStringLiteral("SGT.WebService"));
    unit.registerOperationEntries(
        iface, [results](const soap::OperationEntry&) { return results; }, fallbackNamespaces);
}

// Parameter types named by operations whose class the unit registers under another number.
QHash<QString, QString> fallbacks(const ContractUnit& unit,
                                  std::initializer_list<std::pair<const char*, const char*>> rows)
{
    // Each row maps a parameter type name to the data-contract namespace built from the given .NET
    // namespace.
    QHash<QString, QString> out;
    // QHash::insert replaces an existing key, so if a type name repeats, the last row wins.
    for (const auto& [type, dotNet] : rows)
        out.insert(QString::fromLatin1(type), unit.ns().dataContract(QString::fromLatin1(dotNet)));
    return out;
}

std::vector<ArrayDecl> arrays(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    // Converts each Latin-1 pair into an ArrayDecl of {array name, item type}, keeping the order
    // of the rows.
    std::vector<ArrayDecl> out;
    for (const auto& [name, item] : rows)
        out.push_back({QString::fromLatin1(name), QString::fromLatin1(item)});
    return out;
}

// Every operation by name; those whose signature is described carry it.
std::vector<soap::OperationEntry> icargasOperations()
{
    return buildOperations(
        names::kICargasOperations(),
        {
            {"GerarEncaixeRetira", "carregamentoIntegracao: Carregamento4",
             "RetornoOfArrayOfProtocolosVQbIXuKl2"},
            {"AdicionarCarga", "cargaIntegracao: CargaIntegracao2", "RetornoOfProtocolosVQbIXuKl2"},
            {"AtualizarCarga", "cargaIntegracao: CargaIntegracao2, protocolo: Protocolos4",
             "RetornoOfboolean2"},
            {"BuscarCargasPorTransportador", "(none)", "RetornoOfArrayOfCargaVQbIXuKl2"},
            {"BuscarCargasPendentesIntegracao",
             "inicio: int, limite: int, codigoIntegracaoTipoOperacao: string, "
             "codigoIntegracaoFilial: string",
             "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2"},
            {"AgruparCargas", "ProtocoloCargas: ArrayOfint", "RetornoOfint2"},
            {"AverbarCarga",
             "protocoloIntegracaoCarga: int, codigoBooking: int, numeroBooking: string, "
             "codigoOrdemServico: int, numeroOrgemServico: string, forma: FormaAverbacaoCTE, "
             "novoValorMercadoria: decimal",
             "RetornoOfboolean2"},
            {"EncerrarCarga", "protocoloIntegracaoCarga: int, ObservacaoEncerramento: string",
             "RetornoOfboolean2"},
            {"CriarFaixaTemperatura",
             "codigoIntegracao: string, descricao: string, faixaInicial: decimal, faixaFinal: "
             "decimal",
             "RetornoOfboolean2"},
        });
}

// Built from the table alone, without the separate name list that icargasOperations and
// icteOperations pass to buildOperations.
std::vector<soap::OperationEntry> infeOperations()
{
    return buildOperations({
        {"BuscarNotasFiscaisVinculadas",
         "protocoloCarga: int, protocoloPedido: int, chaveCTe: string, inicio: int, limite: "
         "int",
         "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2"},
        {"EnviarStreamImagemCanhoto", "imagem: StreamBody", "RetornoOfstring2"},
        {"EnviarImagemCanhotoLeituraOCR", "usuario: int, tokenImagem: string", "RetornoOfboolean2"},
        {"EnviarImagemCanhoto",
         "latitude: string, longitude: string, usuario: int, canhoto: int, tokenImagem: "
         "string, dataEntregaNotaCliente: dateTime, chaveNFe: string, numeroNota: int, "
         "serieNota: int, cnpjCpfEmissor: string",
         "RetornoOfboolean2"},
        {"BuscarCargasAguardandoNotasFiscais",
         "inicio: int, limite: int, codigoTipoOperacao: string",
         "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2"},
        {"ConfirmarRecebimentoCargaAguardandoNotasFiscais", "protocolo: Protocolos4",
         "RetornoOfboolean2"},
        {"EnviarArquivoXMLNFe", "arquivo: StreamBody", "RetornoOfstring2"},
        {"IntegrarNotasFiscais", "protocolo: Protocolos4, TokensXMLNotasFiscais: ArrayOfTokenNF",
         "RetornoOfboolean2"},
        {"IntegrarNotasFiscaisComAverbacaoeValePedagio",
         "protocolo: Protocolos4, TokensXMLNotasFiscais: ArrayOfTokenNF, Averbacao: "
         "Averbacao2, ValePedagio: ValePedagio2",
         "RetornoOfboolean2"},
        {"IntegrarNotaFiscal", "tokenXML: TokenNF2", "RetornoOfint2"},
        {"InformarCancelamentoNotaFiscal", "protocoloNFe: int", "RetornoOfboolean2"},
        {"IntegrarNotaFiscalPorPedido", "Pedido: Pedido2, TokenXMLNotaFiscal: TokenNF2",
         "RetornoOfboolean2"},
        {"SolicitarNotasFiscais", "protocoloCarga: int", "RetornoOfboolean2"},
        {"BuscarCanhotosAvulsos", "protocoloIntegracaoCarga: int, inicio: int, limite: int",
         "RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2"},
        {"BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario", "inicio: int, limite: int",
         "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2"},
        {"ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario",
         "protocoloNFe: int", "RetornoOfboolean2"},
        {"ExcluirNotaFiscalPorChave", "protocolo: Protocolos4, chaveNFe: string",
         "RetornoOfboolean2"},
        {"ExcluirNotaFiscal", "protocolo: Protocolos4, protocoloNotaFiscal: int",
         "RetornoOfboolean2"},
        {"RemoverNotaFiscal", "notaFiscal: NotaFiscal3", "RetornoOfboolean2"},
        {"InformarNotasFiscaisPorNumeroControle",
         "notasFiscais: ArrayOfNotaFiscal, NumeroControle: string", "RetornoOfboolean2"},
        {"InformarDadosContabeisNotaFiscal", "notasFiscais: ArrayOfNotaFiscal",
         "RetornoOfboolean2"},
        {"IntegrarDadosNotasFiscais", "protocolo: Protocolos4, notasFiscais: ArrayOfNotaFiscal",
         "RetornoOfboolean2"},
        {"EnviarStreamImagemOcorrencia", "imagem: StreamBody", "RetornoOfstring2"},
        {"EnviarDigitalizacaoCanhoto", "canhotoIntegracao: Canhoto2", "RetornoOfboolean2"},
        {"EnviarImagemOcorrencia", "usuario: int, ocorrencia: int, tokenImagem: string",
         "RetornoOfboolean2"},
        {"BuscarCanhotosNotasFiscaisDigitalizados", "inicio: int, limite: int",
         "RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU2"},
        {"ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais", "protocolo: int",
         "RetornoOfboolean2"},
        {"BuscarCanhoto", "protocolo: int", "RetornoOfCanhotoNotaFiscal6G1AQy_Sx2"},
        {"BuscarCanhotoPorChaveNFe", "chaveNFe: string", "RetornoOfCanhotoNotaFiscal6G1AQy_Sx2"},
        {"SolicitarCancelamentoDoPedido",
         "protocoloIntegracaoPedido: int, motivoDoCancelamento: string",
         "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2"},
        {"EnvioNFeColeta",
         "numeroOS: string, numeroContainer: string, taraContainer: decimal, listaLacres: "
         "ArrayOfstring, listaChaves: ArrayOfstring",
         "RetornoOfboolean2"},
        {"BuscarNotasPorNumeroCarga",
         "numerosCarga: ArrayOfstring, dataCriacaoCargaInicial: string, dataCriacaoCargaFinal: "
         "string, codigoIntegracaoFilial: string, destinatario: string, codigoTipoOperacao: "
         "string",
         "RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU2"},
        {"EnviarXMLNotaFiscal", "arquivo: StreamBody", "RetornoOfstring2"},
        {"VincularNotaFiscal",
         "protocolo: Protocolos4, listaNotasFiscaisChaves: ArrayOfNotaFiscalChave",
         "RetornoOfboolean2"},
    });
}

// Every operation by name; those whose signature is described carry it.
std::vector<soap::OperationEntry> icteOperations()
{
    return buildOperations(
        names::kICTeOperations(),
        {
            {"BuscarCTes",
             "protocolo: Protocolos2, tipoDocumentoRetorno: TipoDocumentoRetorno, "
             "inicio: int, limite: int",
             "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2"},
            {"BuscarCTesPorPeriodo",
             "dataInicial: string, dataFinal: string, tipoDocumentoRetorno: "
             "TipoDocumentoRetorno, inicio: int, limite: int, codigoTipoOperacao: "
             "string, situacao: string",
             "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2"},
            {"EnviarArquivoXMLCTe", "arquivo: StreamBody", "RetornoOfstring2"},
            {"QuitarTituloCTe",
             "codigoTitulo: int, dataPagamento: string, observacao: string, "
             "valorAcrescimo: decimal, valorDesconto: decimal",
             "RetornoOfboolean2"},
            {"BuscarCTePorChave", "chaveCTe: string", "RetornoOfCTe_S2VakUsz2"},
            {"EnviarCTe", "cte: CTe3, protocoloCarga: int", "RetornoOfboolean2"},
        });
}

// Like infeOperations, this passes only the described table, with no name list.
std::vector<soap::OperationEntry> imdfeOperations()
{
    return buildOperations({
        {"BuscarMDFes",
         "protocoloIntegracaoCarga: int, tipoDocumentoRetorno: TipoDocumentoRetorno, inicio: "
         "int, limite: int",
         "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
        {"BuscarMDFesPorCarga",
         "protocoloIntegracaoCarga: int, tipoDocumentoRetorno: TipoDocumentoRetorno, inicio: "
         "int, limite: int",
         "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
        {"BuscarMDFesPorPeriodo",
         "dataInicial: string, dataFinal: string, tipoDocumentoRetorno: TipoDocumentoRetorno, "
         "inicio: int, limite: int",
         "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
        {"BuscarMDFePorProtocolo", "protocoloMDFe: int, tipoDocumentoRetorno: TipoDocumentoRetorno",
         "RetornoOfMDFeUBGeyIFJ2"},
        {"SolicitarEncerramentoMDFePorChaveCTe", "chaveCTe: string", "RetornoOfboolean2"},
        {"EnviarArquivoXMLMDFe", "arquivo: StreamBody", "RetornoOfstring2"},
        {"ConsultaStatusMDFePorChaveCTe", "chaveCTe: string", "RetornoOfStatusMDFeCgwIm_SdB2"},
        {"SolicitarEmissaoMDFe", "mdfeManual: MDFeManual2",
         "RetornoOfProtocoloMDFeManualUBGeyIFJ2"},
        {"BuscarMDFesPorMDFeManual",
         "protocoloIntegracaoMDFeManual: int, tipoDocumentoRetorno: TipoDocumentoRetorno, "
         "inicio: int, limite: int",
         "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
        {"EnviarMDFeAquaviario", "mdfeAquaviario: MDFeAquaviario2", "RetornoOfboolean2"},
        {"AtualizarSituacaoMDFeAquaviario",
         "chaveMDFe: string, statusMDFe: StatusMDFe, protocolo: string, dataEvento: dateTime, "
         "mensagemRetornoSefaz: string, motivo: string",
         "RetornoOfboolean2"},
    });
}

} // namespace

// Fills the whole declaration, including factories and the renaming, before
// registerDotNetContracts reads it. The interface is registered only after that.
void registerWSCargas(ContractUnit& unit)
{
    DotNetUnitDecl decl;
    decl.complexTypes = names::kWSCargasComplexTypes();
    decl.enumerations = names::kWSCargasEnumerations();
    // This call must follow the assignment of decl.enumerations. Because the closure copies the
    // list when it is created, swapping the two lines would capture an empty list and route every
    // enumeration through cargoDotNetNamespace.
    decl.dotNetNamespace = cargoNamespaces(
        decl.enumerations, QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Carga"));
    // Fifteen array declarations, each pairing an ArrayOf name with its item type; ArrayOfint and
    // ArrayOfstring hold the primitive types.
    decl.arrays =
        arrays({{"ArrayOfPracaValePedagio", "PracaValePedagio"},
                {"ArrayOfint", "int"},
                {"ArrayOfstring", "string"},
                {"ArrayOfPedido", "Pedido"},
                {"ArrayOfPostagemCorreios", "PostagemCorreios"},
                {"ArrayOfProtocolos", "Protocolos"},
                {"ArrayOfAtualizacaoStatusEtapa", "AtualizacaoStatusEtapa"},
                {"ArrayOfCarga", "Carga"},
                {"ArrayOfCargaSituacao", "CargaSituacao"},
                {"ArrayOfCargaAgrupadaAguardandoIntegracao", "CargaAgrupadaAguardandoIntegracao"},
                {"ArrayOfCargaIntegracao", "CargaIntegracao"},
                {"ArrayOfDocumentacao", "Documentacao"},
                {"ArrayOfCargaCancelamento", "CargaCancelamento"},
                {"ArrayOfRateioFreteProduto", "RateioFreteProduto"},
                {"ArrayOfEDINotfis", "EDINotfis"}});
    // Each of the four cargo units sets resultWrappers.
    decl.resultWrappers = true;
    using namespace WSCargas;
    // Each factory entry holds two creators for the wire name: the first builds the "2"-suffixed
    // class, the second the plain class.
    decl.factories.insert(QStringLiteral("PracaValePedagio"),
                          {[] { return std::make_unique<PracaValePedagio2>(); },
                           [] { return std::make_unique<PracaValePedagio>(); }});
    decl.factories.insert(QStringLiteral("ValePedagio"),
                          {[] { return std::make_unique<ValePedagio2>(); },
                           [] { return std::make_unique<ValePedagio>(); }});
    // Within ValePedagio, pairs the name PracasValePedagio with PracaValePedagio.
    decl.renamings.insert(QStringLiteral("ValePedagio"), {{QStringLiteral("PracasValePedagio"),
                                                           QStringLiteral("PracaValePedagio")}});
    registerDotNetContracts(unit, decl);
    // The fallbacks are built after registerDotNetContracts. Carregamento4 and Protocolos4 get the
    // EncaixeRetira and WebService.Carga namespaces respectively.
    registerCargoInterface(
        unit, QStringLiteral("ICargas"), icargasOperations(),
        fallbacks(unit, {{"Carregamento4",
                          "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"},
                         {"Protocolos4", "Dominio.ObjetosDeValor.WebService.Carga"}}));
}

// Same sequence as registerWSCargas, but with four arrays and no factories or renamings. The
// Protocolos4 fallback repeats the one used for ICargas.
void registerWSNFe(ContractUnit& unit)
{
    DotNetUnitDecl decl;
    decl.complexTypes = names::kWSNFeComplexTypes();
    decl.enumerations = names::kWSNFeEnumerations();
    // The unit default is the Embarcador.NFe namespace; NotaFiscal3 below falls back to that same
    // namespace.
    decl.dotNetNamespace =
        cargoNamespaces(decl.enumerations, QStringLiteral("Dominio.ObjetosDeValor.Embarcador.NFe"));
    decl.arrays = arrays({{"ArrayOfTokenNF", "TokenNF"},
                          {"ArrayOfNotaFiscal", "NotaFiscal"},
                          {"ArrayOfNotaFiscalChave", "NotaFiscalChave"},
                          {"ArrayOfstring", "string"}});
    decl.resultWrappers = true;
    registerDotNetContracts(unit, decl);
    registerCargoInterface(
        unit, QStringLiteral("INFe"), infeOperations(),
        fallbacks(unit, {{"Protocolos4", "Dominio.ObjetosDeValor.WebService.Carga"},
                         {"NotaFiscal3", "Dominio.ObjetosDeValor.Embarcador.NFe"}}));
}

// Declares four arrays, and its only fallback is CTe3, the type of EnviarCTe's cte parameter.
void registerWSCTe(ContractUnit& unit)
{
    DotNetUnitDecl decl;
    decl.complexTypes = names::kWSCTeComplexTypes();
    decl.enumerations = names::kWSCTeEnumerations();
    decl.dotNetNamespace =
        cargoNamespaces(decl.enumerations, QStringLiteral("Dominio.ObjetosDeValor.Embarcador.CTe"));
    decl.arrays = arrays({{"ArrayOfCTe", "CTe"},
                          {"ArrayOfTokenCte", "TokenCte"},
                          {"ArrayOfSituacaoCTe", "SituacaoCTe"},
                          {"ArrayOfDadosAverbacao", "DadosAverbacao"}});
    decl.resultWrappers = true;
    registerDotNetContracts(unit, decl);
    registerCargoInterface(unit, QStringLiteral("ICTe"), icteOperations(),
                           fallbacks(unit, {{"CTe3", "Dominio.ObjetosDeValor.WebService.CTe"}}));
}

// The only cargo unit here that declares no arrays and passes an empty fallback map.
void registerWSMDFe(ContractUnit& unit)
{
    DotNetUnitDecl decl;
    decl.complexTypes = names::kWSMDFeComplexTypes();
    decl.enumerations = names::kWSMDFeEnumerations();
    // Its default namespace, Dominio.ObjetosDeValor.MDFe, lacks the Embarcador segment that the
    // other three defaults use.
    decl.dotNetNamespace =
        cargoNamespaces(decl.enumerations, QStringLiteral("Dominio.ObjetosDeValor.MDFe"));
    decl.resultWrappers = true;
    registerDotNetContracts(unit, decl);
    registerCargoInterface(unit, QStringLiteral("IMDFe"), imdfeOperations(), {});
}

} // namespace keldo::integration
