// Registration of the integration contract units: interfaces, operation tables, per-operation
// entries, data-contract counts, and the load / unload lifecycle.

#include "integration/contractunits.h"

#include "soap/invocationregistry.h"
#include "soap/remotable.h"
#include "soap/remotabletyperegistry.h"

#include <QtTest>

using namespace keldo;
using soap::InvokeStyle;

namespace {

// kA has no trailing slash, so its SOAP actions add "/" before the operation name. kB ends in "/",
// so the interface name follows directly, as in kB + "ICargas/%operationName%".
const QString kA = QStringLiteral("http://tempuri.org");
const QString kB = QStringLiteral("http://tempuri.org/");
// The prefix to which each data-contract namespace suffix is appended, such as kDataContract +
// "SGT.WebService".
const QString kDataContract = QStringLiteral("http://schemas.datacontract.org/2004/07/");
// The namespace expected on arrays of plain items such as int and string.
const QString kArrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
// The namespace expected on stream parameters.
const QString kMessage = QStringLiteral("http://schemas.microsoft.com/Message");

// The seven environment variables that can override unit namespaces. initTestCase clears all of
// them so that the expected values are the built-in ones, and only
// namespaceSettingsFromEnvironment sets two of them for a moment.
const char* const kNamespaceVariables[] = {
    "KELDO_NS_TRACKING",     "KELDO_NS_DOTNET", "KELDO_NS_TRACEABILITY", "KELDO_NS_PAYMENT",
    "KELDO_NS_DATACONTRACT", "KELDO_NS_ARRAYS", "KELDO_NS_MESSAGE"};

// One expected signature. The parameters are written the way renderParameters writes them, and
// "(none)" stands for no parameters or no result.
struct OperationRow
{
    const char* iface;
    const char* name;
    const char* parameters;
    const char* result;
};

// clang-format off
const OperationRow kOperations[] = {
    {"IVQZCep", "AS_ApplyUpdates", "ProviderName: string, Delta: variant, MaxErrors: int, in/out OwnerData: variant, out ErrorCount: int", "variant"},
    {"IVQZCep", "AS_GetRecords", "ProviderName: string, Count: int, Options: int, CommandText: string, in/out Params: variant, in/out OwnerData: variant, out RecsOut: int", "variant"},
    {"IVQZCep", "AS_DataRequest", "ProviderName: string, Data: variant", "variant"},
    {"IVQZCep", "AS_GetProviderNames", "(none)", "variant"},
    {"IVQZCep", "AS_GetParams", "ProviderName: string, in/out OwnerData: variant", "variant"},
    {"IVQZCep", "AS_RowRequest", "ProviderName: string, Row: variant, RequestType: int, in/out OwnerData: variant", "variant"},
    {"IVQZCep", "AS_Execute", "ProviderName: string, CommandText: string, in/out Params: variant, in/out OwnerData: variant", "(none)"},
    {"IVQZCep", "ConsultaCep", "pHashAut: string, cep: string, pInfo: string", "CepStructArray"},
    {"IVQZCep", "ConsultaEndereco", "pHashAut: string, endereco: string, bairro: string, nome_munic: string, uf: string, limit: int, pInfo: string", "CepStructArray"},
    {"IVQZ", "AS_ApplyUpdates", "ProviderName: string, Delta: variant, MaxErrors: int, in/out OwnerData: variant, out ErrorCount: int", "variant"},
    {"IVQZ", "AS_GetRecords", "ProviderName: string, Count: int, Options: int, CommandText: string, in/out Params: variant, in/out OwnerData: variant, out RecsOut: int", "variant"},
    {"IVQZ", "AS_DataRequest", "ProviderName: string, Data: variant", "variant"},
    {"IVQZ", "AS_GetProviderNames", "(none)", "variant"},
    {"IVQZ", "AS_GetParams", "ProviderName: string, in/out OwnerData: variant", "variant"},
    {"IVQZ", "AS_RowRequest", "ProviderName: string, Row: variant, RequestType: int, in/out OwnerData: variant", "variant"},
    {"IVQZ", "AS_Execute", "ProviderName: string, CommandText: string, in/out Params: variant, in/out OwnerData: variant", "(none)"},
    {"IVQZ", "XmlArmazenado", "grupo: string, chave: string", "unsignedByte"},
    {"IVQZ", "ConsultaNotasDestinadas", "grupo: string, cnpj: string, datainicial: string, datafinal: string, limit: int, customwhere: string", "NFeStructArray"},
    {"ISMP", "InsereSMP", "token: int, smp: SMPModeloIntegracao2", "RetornoInsereSMP2"},
    {"ISMP", "BuscaSMP", "token: int, buscaSMPModeloIntegracao: BuscaSMPModeloIntegracao2", "RetornoBuscaSMP2"},
    {"ISMP", "BuscaListaSMP", "token: int", "RetornoBuscaListaSMP2"},
    {"ISMP", "CancelaSMP", "token: int, cancelaSMPModeloIntegracao: CancelaSMPModeloIntegracao2", "RetornoCancelaSMP2"},
    {"ISMP", "InserePontoSMP", "token: int, listPontoSMP: ArrayOfSMPPontoModeloIntegracao, idSMP: long", "RetornoInserePontoSMP2"},
    {"ISMP", "FinalizaSMP", "token: int, finalizaSMPModeloIntegracao: FinalizaSMPModeloIntegracao2", "RetornoFinalizaSMP2"},
    {"ISMP", "BuscaTiposCarga", "token: int, buscaTiposCargaModeloIntegracao: BuscaTiposCargaModeloIntegracao2", "RetornoBuscaTiposCarga2"},
    {"ISMP", "BuscaTipoCarga", "token: int, buscaTipoCargaModeloIntegracao: BuscaTipoCargaModeloIntegracao2", "RetornoBuscaTipoCarga2"},
    {"ISMP", "BuscaSMPPlanoViagem", "token: int, buscaSMPPlanoViagem: BuscaSMPPlanoViagemModeloIntegracao2", "RetornoBuscaSMPPlanoViagem2"},
    {"ISMP", "AtualizaPreSMPCarregamento", "token: int, preSMPModeloIntegracao: PreSMPCarregamentoModeloIntegracao2", "RetornoAtualizaPreSMPCarregamento2"},
    {"ISMP", "ReprogramaSMP", "token: int, reprogramacaoModeloIntegracao: ReprogramaSMPModeloIntegracao2", "RetornoReprogramaSMP2"},
    {"ISMP", "InserePreSMP", "token: int, preSMP: PreSMPModeloIntegracao2", "RetornoInserePreSMP2"},
    {"SiviraFullWebServiceSoap", "sgrImportarProgramacao", "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: int, programacao: programacao", "sgrAdicionarProgramacaoResult"},
    {"SiviraFullWebServiceSoap", "sgrAdicionarProgramacao", "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: int, programacao: programacao", "sgrAdicionarProgramacaoResult"},
    {"SiviraFullWebServiceSoap", "sgrCancelaProgramacao", "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: int, cdProgramacao: string, cdMotivoCancelaProg: string, dsDetalhamentoCancela: string, dsEmail: string", "sgrCancelaProgramacaoResult2"},
    {"SiviraFullWebServiceSoap", "sgrEditarProgramacao", "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: int, programacao: programacao", "sgrEditarProgramacaoResult"},
    {"SiviraFullWebServiceSoap", "sgrRetornaReservasCliente", "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: int, dtInicial: dateTime, dtFinal: dateTime", "sgrRetornaReservasClienteResult2"},
    {"SiviraFullWebServiceSoap", "Autenticar", "Login: string, Senha: string", "Retorno2"},
    {"SiviraFullWebServiceSoap", "ImportarViagem", "Login: string, Senha: string, Viagem: Viagem", "Retorno2"},
    {"SiviraFullWebServiceSoap", "ImportarVendedor", "Login: string, Senha: string, Vendedor: Pessoa", "Retorno2"},
    {"SiviraFullWebServiceSoap", "ImportarGerente", "Login: string, Senha: string, Gerente: Pessoa", "Retorno2"},
    {"SiviraFullWebServiceSoap", "ImportarSupervisor", "Login: string, Senha: string, Supervisor: Pessoa", "Retorno2"},
    {"SiviraFullWebServiceSoap", "ImportarPromotor", "Login: string, Senha: string, Promotor: Pessoa", "Retorno2"},
    {"SiviraFullWebServiceSoap", "ImportarMotorista", "Login: string, Senha: string, Motorista: Motorista", "Retorno2"},
    {"SiviraFullWebServiceSoap", "GravarLog", "Login: string, Senha: string, Texto: string, Arquivo: string", "(none)"},
    {"SiviraFullWebServiceSoap", "ImportarCliente", "Login: string, Senha: string, Cliente: Cliente", "Retorno2"},
    {"SiviraFullWebServiceSoap", "ImportarTransportadora", "Login: string, Senha: string, Transportadora: Transportadora", "Retorno2"},
    {"SiviraFullWebServiceSoap", "ImportarProduto", "Login: string, Senha: string, Produto: Produto", "Retorno2"},
    {"SiviraFullWebServiceSoap", "RetornarViagemDevolucao", "Login: string, Senha: string, CNPJEmissor: string, viagemFechadas: boolean, viagensCanceladas: boolean, periodoHoras: int", "ArrayOfRetornoDevolucao2"},
    {"SiviraFullWebServiceSoap", "CancelarViagem", "Login: string, Senha: string, IdViagem: int, Identificador: string, Cnpj: string, Anomalia: string", "Retorno2"},
    {"SiviraFullWebServiceSoap", "ConsultaIndicadores", "Login: string, Senha: string, IdUnidade: int, TipoRetorno: string, CNPJTransportadora: string, InicioPeriodo: dateTime, FimPeriodo: dateTime", "ArrayOfIndicadores"},
    {"SiviraFullWebServiceSoap", "ImportarRoteiroViagem", "Login: string, Senha: string, Roteiro: RoteiroViagem", "Retorno2"},
    {"SiviraFullWebServiceSoap", "RetornarAnomalias", "Login: string, Senha: string, CNPJEmissor: string, viagemFechadas: boolean, viagensCanceladas: boolean, periodoHoras: int", "ArrayOfAnomalia2"},
    {"SiviraFullWebServiceSoap", "RetornarNFsEntregues", "Login: string, Senha: string, CNPJEmissor: string, viagemFechadas: boolean, periodoHoras: int", "ArrayOfNotaEntregue2"},
    {"SiviraFullWebServiceSoap", "RetornarStatusVeiculo", "Login: string, Senha: string, Placa: string", "StatusVeiculo2"},
    {"SiviraFullWebServiceSoap", "ConsultarPlacaDisponivel", "Login: string, Senha: string, Placa: string", "StatusVeiculo2"},
    {"SiviraFullWebServiceSoap", "ImportarViagemFaturada", "Login: string, Senha: string, Viagem: Viagem", "Retorno2"},
    {"SiviraFullWebServiceSoap", "ImportarViagemPlanejada", "Login: string, Senha: string, ViagemPlanejada: ViagemPlanejada", "Retorno2"},
    {"SiviraFullWebServiceSoap", "CancelarViagemPlanejada", "Login: string, Senha: string, IdViagem: int, Identificador: string, Anomalia: string", "Retorno2"},
    {"IMDFe", "BuscarMDFes", "protocoloIntegracaoCarga: int, tipoDocumentoRetorno: TipoDocumentoRetorno, inicio: int, limite: int", "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
    {"IMDFe", "BuscarMDFesPorCarga", "protocoloIntegracaoCarga: int, tipoDocumentoRetorno: TipoDocumentoRetorno, inicio: int, limite: int", "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
    {"IMDFe", "BuscarMDFesPorPeriodo", "dataInicial: string, dataFinal: string, tipoDocumentoRetorno: TipoDocumentoRetorno, inicio: int, limite: int", "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
    {"IMDFe", "BuscarMDFePorProtocolo", "protocoloMDFe: int, tipoDocumentoRetorno: TipoDocumentoRetorno", "RetornoOfMDFeUBGeyIFJ2"},
    {"IMDFe", "SolicitarEncerramentoMDFePorChaveCTe", "chaveCTe: string", "RetornoOfboolean2"},
    {"IMDFe", "EnviarArquivoXMLMDFe", "arquivo: StreamBody", "RetornoOfstring2"},
    {"IMDFe", "ConsultaStatusMDFePorChaveCTe", "chaveCTe: string", "RetornoOfStatusMDFeCgwIm_SdB2"},
    {"IMDFe", "SolicitarEmissaoMDFe", "mdfeManual: MDFeManual2", "RetornoOfProtocoloMDFeManualUBGeyIFJ2"},
    {"IMDFe", "BuscarMDFesPorMDFeManual", "protocoloIntegracaoMDFeManual: int, tipoDocumentoRetorno: TipoDocumentoRetorno, inicio: int, limite: int", "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2"},
    {"IMDFe", "EnviarMDFeAquaviario", "mdfeAquaviario: MDFeAquaviario2", "RetornoOfboolean2"},
    {"IMDFe", "AtualizarSituacaoMDFeAquaviario", "chaveMDFe: string, statusMDFe: StatusMDFe, protocolo: string, dataEvento: dateTime, mensagemRetornoSefaz: string, motivo: string", "RetornoOfboolean2"},
    {"INFe", "BuscarNotasFiscaisVinculadas", "protocoloCarga: int, protocoloPedido: int, chaveCTe: string, inicio: int, limite: int", "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2"},
    {"INFe", "EnviarStreamImagemCanhoto", "imagem: StreamBody", "RetornoOfstring2"},
    {"INFe", "EnviarImagemCanhotoLeituraOCR", "usuario: int, tokenImagem: string", "RetornoOfboolean2"},
    {"INFe", "EnviarImagemCanhoto", "latitude: string, longitude: string, usuario: int, canhoto: int, tokenImagem: string, dataEntregaNotaCliente: dateTime, chaveNFe: string, numeroNota: int, serieNota: int, cnpjCpfEmissor: string", "RetornoOfboolean2"},
    {"INFe", "BuscarCargasAguardandoNotasFiscais", "inicio: int, limite: int, codigoTipoOperacao: string", "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2"},
    {"INFe", "ConfirmarRecebimentoCargaAguardandoNotasFiscais", "protocolo: Protocolos4", "RetornoOfboolean2"},
    {"INFe", "EnviarArquivoXMLNFe", "arquivo: StreamBody", "RetornoOfstring2"},
    {"INFe", "IntegrarNotasFiscais", "protocolo: Protocolos4, TokensXMLNotasFiscais: ArrayOfTokenNF", "RetornoOfboolean2"},
    {"INFe", "IntegrarNotasFiscaisComAverbacaoeValePedagio", "protocolo: Protocolos4, TokensXMLNotasFiscais: ArrayOfTokenNF, Averbacao: Averbacao2, ValePedagio: ValePedagio2", "RetornoOfboolean2"},
    {"INFe", "IntegrarNotaFiscal", "tokenXML: TokenNF2", "RetornoOfint2"},
    {"INFe", "InformarCancelamentoNotaFiscal", "protocoloNFe: int", "RetornoOfboolean2"},
    {"INFe", "IntegrarNotaFiscalPorPedido", "Pedido: Pedido2, TokenXMLNotaFiscal: TokenNF2", "RetornoOfboolean2"},
    {"INFe", "SolicitarNotasFiscais", "protocoloCarga: int", "RetornoOfboolean2"},
    {"INFe", "BuscarCanhotosAvulsos", "protocoloIntegracaoCarga: int, inicio: int, limite: int", "RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2"},
    {"INFe", "BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario", "inicio: int, limite: int", "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2"},
    {"INFe", "ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario", "protocoloNFe: int", "RetornoOfboolean2"},
    {"INFe", "ExcluirNotaFiscalPorChave", "protocolo: Protocolos4, chaveNFe: string", "RetornoOfboolean2"},
    {"INFe", "ExcluirNotaFiscal", "protocolo: Protocolos4, protocoloNotaFiscal: int", "RetornoOfboolean2"},
    {"INFe", "RemoverNotaFiscal", "notaFiscal: NotaFiscal3", "RetornoOfboolean2"},
    {"INFe", "InformarNotasFiscaisPorNumeroControle", "notasFiscais: ArrayOfNotaFiscal, NumeroControle: string", "RetornoOfboolean2"},
    {"INFe", "InformarDadosContabeisNotaFiscal", "notasFiscais: ArrayOfNotaFiscal", "RetornoOfboolean2"},
    {"INFe", "IntegrarDadosNotasFiscais", "protocolo: Protocolos4, notasFiscais: ArrayOfNotaFiscal", "RetornoOfboolean2"},
    {"INFe", "EnviarStreamImagemOcorrencia", "imagem: StreamBody", "RetornoOfstring2"},
    {"INFe", "EnviarDigitalizacaoCanhoto", "canhotoIntegracao: Canhoto2", "RetornoOfboolean2"},
    {"INFe", "EnviarImagemOcorrencia", "usuario: int, ocorrencia: int, tokenImagem: string", "RetornoOfboolean2"},
    {"INFe", "BuscarCanhotosNotasFiscaisDigitalizados", "inicio: int, limite: int", "RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU2"},
    {"INFe", "ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais", "protocolo: int", "RetornoOfboolean2"},
    {"INFe", "BuscarCanhoto", "protocolo: int", "RetornoOfCanhotoNotaFiscal6G1AQy_Sx2"},
    {"INFe", "BuscarCanhotoPorChaveNFe", "chaveNFe: string", "RetornoOfCanhotoNotaFiscal6G1AQy_Sx2"},
    {"INFe", "SolicitarCancelamentoDoPedido", "protocoloIntegracaoPedido: int, motivoDoCancelamento: string", "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2"},
    {"INFe", "EnvioNFeColeta", "numeroOS: string, numeroContainer: string, taraContainer: decimal, listaLacres: ArrayOfstring, listaChaves: ArrayOfstring", "RetornoOfboolean2"},
    {"INFe", "BuscarNotasPorNumeroCarga", "numerosCarga: ArrayOfstring, dataCriacaoCargaInicial: string, dataCriacaoCargaFinal: string, codigoIntegracaoFilial: string, destinatario: string, codigoTipoOperacao: string", "RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU2"},
    {"INFe", "EnviarXMLNotaFiscal", "arquivo: StreamBody", "RetornoOfstring2"},
    {"INFe", "VincularNotaFiscal", "protocolo: Protocolos4, listaNotasFiscaisChaves: ArrayOfNotaFiscalChave", "RetornoOfboolean2"},
    {"LeitorCarnesWS", "xml", "xml: string, codigoEmpresa: string, senha: string", "string"},
    {"InvoiceCareServicesSoap", "ObterDadosNFe", "userName: string, Password: string, chaveNFe: string", "ObterDadosNFeResult"},
    {"InvoiceCareServicesSoap", "ObterListagemNFe", "userName: string, Password: string, tipoNfe: int, PeriodoMesAno: string", "ObterListagemNFeResult"},
    {"VisiLog_Rotas_PRO_WSSoap", "getRotas", "SeacAut: string, Lote: string, status: string, codRota: string, date: string", "string"},
    {"VisiLog_Rotas_PRO_WSSoap", "deletePedidosLote", "SeacAut: string, Lote: string, Justificativa: string", "string"},
    {"VisiLog_Rotas_PRO_WSSoap", "getRotasPer", "SeacAut: string, Lote: string, status: string, codRota: string, dateI: string, dateF: string", "string"},
    {"WSTransacional", "execute", "arg0: requestTO", "responseTO"},
    {"ICargas", "GerarEncaixeRetira", "carregamentoIntegracao: Carregamento4", "RetornoOfArrayOfProtocolosVQbIXuKl2"},
    {"ICargas", "AdicionarCarga", "cargaIntegracao: CargaIntegracao2", "RetornoOfProtocolosVQbIXuKl2"},
    {"ICargas", "AtualizarCarga", "cargaIntegracao: CargaIntegracao2, protocolo: Protocolos4", "RetornoOfboolean2"},
    {"ICargas", "BuscarCargasPorTransportador", "(none)", "RetornoOfArrayOfCargaVQbIXuKl2"},
    {"ICargas", "BuscarCargasPendentesIntegracao", "inicio: int, limite: int, codigoIntegracaoTipoOperacao: string, codigoIntegracaoFilial: string", "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2"},
    {"ICargas", "AgruparCargas", "ProtocoloCargas: ArrayOfint", "RetornoOfint2"},
    {"ICargas", "AverbarCarga", "protocoloIntegracaoCarga: int, codigoBooking: int, numeroBooking: string, codigoOrdemServico: int, numeroOrgemServico: string, forma: FormaAverbacaoCTE, novoValorMercadoria: decimal", "RetornoOfboolean2"},
    {"ICargas", "EncerrarCarga", "protocoloIntegracaoCarga: int, ObservacaoEncerramento: string", "RetornoOfboolean2"},
    {"ICargas", "CriarFaixaTemperatura", "codigoIntegracao: string, descricao: string, faixaInicial: decimal, faixaFinal: decimal", "RetornoOfboolean2"},
    {"ICTe", "BuscarCTes", "protocolo: Protocolos2, tipoDocumentoRetorno: TipoDocumentoRetorno, inicio: int, limite: int", "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2"},
    {"ICTe", "BuscarCTesPorPeriodo", "dataInicial: string, dataFinal: string, tipoDocumentoRetorno: TipoDocumentoRetorno, inicio: int, limite: int, codigoTipoOperacao: string, situacao: string", "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2"},
    {"ICTe", "EnviarArquivoXMLCTe", "arquivo: StreamBody", "RetornoOfstring2"},
    {"ICTe", "QuitarTituloCTe", "codigoTitulo: int, dataPagamento: string, observacao: string, valorAcrescimo: decimal, valorDesconto: decimal", "RetornoOfboolean2"},
    {"ICTe", "BuscarCTePorChave", "chaveCTe: string", "RetornoOfCTe_S2VakUsz2"},
    {"ICTe", "EnviarCTe", "cte: CTe3, protocoloCarga: int", "RetornoOfboolean2"},
};

// The full registration order of ICargas. kOperations lists only a few ICargas signatures, so
// expectedOrder takes the order from here. interfaces() expects 101 operations for ICargas, so
// this list has to match that number and order.
const QStringList kICargasOrder = {
    "GerarEncaixeRetira", "AtualizarPLPeObejtoPostalCorreios", "RecebimentoBooking",
    "SolicitarPreCalculoCarga", "InformarRotaCarga", "IntegrarValePedagioCarga",
    "InformarDadosTransporteCarga", "InformarEmbarqueContainer", "GerarCarregamento",
    "AjustarDatasPedido", "CallbackIntegracaoBooking", "SalvarDocumentoTransporte",
    "AdicionarCargaCompleta", "EnviarCancelamentoCarga", "EnviarCargaDocumentos",
    "ConfirmarFrete", "InformarSeparacaoMercadoria", "SalvarNavioViagemDirecao",
    "AlterarQuantidadeContainerBooking", "BuscarCargasPorTransportador",
    "BuscarCargasPorTransportadorV2", "ConfirmarIntegracaoCargaTransportador",
    "EncerrarCarga", "BuscaTiposDeOperacao", "BuscarModelosVeiculares",
    "BuscarTiposDeCargaEmbarcador", "ConsultarCargaAtivaPorNumero", "AtualizarPedido",
    "AdicionarCarga", "AdicionarAgrupamentoDeCargas", "AgruparCargas", "AtualizarCarga",
    "AtualizarValorFrete", "AtualizarStatusPreCarga", "AtualizarRolagemCarga",
    "BuscarCarga", "BuscarCargasAgrupadasAguardandoIntegracao",
    "ConfirmarIntegracaoCargasAgrupadas", "BuscarSituacaoCarga", "BuscarDocumentacao",
    "BuscarDocumentacoesPendentesIntegracao", "BuscarCargasPendentesIntegracao",
    "BuscarCargasRedespachoPendenteIntegracao", "AdicionarPedido",
    "TransferirPedidoEntreCargas", "RemoverPedido", "ConfirmarIntegracaoCarga",
    "FecharCarga", "AverbarCarga", "BloquearCancelamentoCarga",
    "InformarSinitroAvariaCarga", "BuscarCargasAguardandoConfirmacaoCancelamento",
    "ConfirmarRecebimentoCancelamentoCarga", "SolicitarCancelamentoDaCarga",
    "SolicitarCancelamentoDosDocumentosDaCarga", "SolicitarCancelamentoDoPedido",
    "ConsultarDetalhesCancelamentoDaCarga",
    "ConsultarDetalhesCancelamentoDocumentosDaCarga", "ConsultarRateioFreteProdutos",
    "BuscarCargaPorCodigosIntegracao", "BuscarResumoCargaPorCodigosIntegracao",
    "BuscarCarregamentoEmMontagemPendenteIntegracao",
    "BuscarCarregamentosPendentesIntegracao", "BuscarPreCarga",
    "ConfirmarIntegracaoCarregamento", "ConfirmarIntegracaoCarregamentoEmMontagem",
    "VincularCargas", "BloquearCargaFilaCarregamento", "LiberarCargaFilaCarregamento",
    "LiberarEmissaoSemNFe", "SolicitarEnvioEmailDocumentosDaCarga",
    "ConfirmarImpressaoCarga", "ConfirmarIntegracaoCargaComCanhotosDigitalizados",
    "AlterarNumeroCarga", "RemoverOutrosNumerosCarga", "ConsultarCargaPedido",
    "InformarInicioViagemCarga", "BuscarCargasCanceladasPorTransportador",
    "ConfirmarIntegracaoCancelamentoTransportador", "BuscarDiarioBordo", "AlterarPedido",
    "AtualizarModeloVeicularCarga", "BuscarReciboValePedagio",
    "BuscarListaReciboValePedagio", "BuscarDocumentoCIOT",
    "ConsultarAlteracoesPedidosFinalizadas", "BuscarCargasComCanhotosDigitalizados",
    "CriarFaixaTemperatura", "AtualizarFaixaTemperatura", "BuscarEDINotfisCargas",
    "BuscarAgrupamentoCarga", "ConfirmarConsultaAlteracoesPedidosFinalizadas",
    "BuscarCargaPedidoDestinado", "BuscarDetalhesValePedagio",
    "ConfirmarIntegracaoCargaPedidoDestinado",
    "DisponibilizarCargaPedidosDestinadoParaSeparacao", "BuscarCargaPorTransportador",
    "SalvarProduto", "IniciarViagem", "FinalizarViagem", "AtualizarPrevisaoEntrega"};

// The full registration order of ICTe, for the same reason. It has to agree with the 42 operations
// that interfaces() expects.
const QStringList kICTeOrder = {
    "BuscarAverbacaoCTes", "BuscarCTes", "BuscarCTesTk", "BuscarCTesPorCarga",
    "BuscarCTesPorOcorrencia", "BuscarCTesPorBoleto", "BuscarCTesPorPeriodo",
    "BuscarCTesPorPeriodoTk", "BuscarCTesComplementaresAguardandoIntegracao",
    "ConfirmarIntegracaoCTeComplementar", "GerarCCe", "EnviarCCe",
    "ConfirmarRecebimentoCancelamentoCTeComplementar", "BuscarCTePorProtocolo",
    "InformarPrevisaoPagamentoCTe", "ConfirmarPagamentoCTe",
    "BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta", "BuscarTitulosPorPeriodo",
    "BuscarCTeCanceladoPorProtocolo", "ConfirmarConsultaCTeCancelado",
    "BuscarOutrosDocsPorPeriodo", "BuscarFaturaCTes", "QuitarTituloCTe",
    "BuscarFaturasCTePorProtocolo", "BuscarNotaFiscal",
    "BuscarCTesFaturadosPendenteDeIntegracao", "ConfirmarIntegracaoCTeFaturado",
    "VerificarSituacaoCTe", "EnviarArquivoXMLCTe", "AnularCTe",
    "IntegrarDadosCTesAnteriores", "IntegrarCTesAnteriores", "ReemitirCTesRejeitados",
    "RetornarIntegracaoPagamento", "BuscarCTePorChave", "EnviarCTeAnterior",
    "EnviarDadosAverbacao", "BuscarDadosAverbacao", "SalvarDadosDoMercante",
    "IntegrarDadosCTeAnteriores", "RealizarAnulacaoGerencial", "EnviarCTe"};
// clang-format on

QString renderParameters(const soap::OperationEntry& op)
{
    // No parameters is written as "(none)", matching the table, as for AS_GetProviderNames.
    if (op.parameters.empty())
        return QStringLiteral("(none)");
    QStringList items;
    for (const auto& p : op.parameters) {
        // Only the in/out and out modes get a prefix. For example, OwnerData of type variant in
        // in/out mode is written "in/out OwnerData: variant", and an in parameter such as "Data:
        // variant" gets none.
        const QString mode = p.mode == soap::ParamMode::InOut ? QStringLiteral("in/out ")
                             : p.mode == soap::ParamMode::Out ? QStringLiteral("out ")
                                                              : QString();
        items << mode + p.name + QStringLiteral(": ") + p.type;
    }
    // Parameters are joined in registration order, so any change in parameter order shows up as a
    // text difference.
    return items.join(QStringLiteral(", "));
}

// Names come in the order the interface registered its operations.
QStringList operationNames(const soap::InterfaceEntry& entry)
{
    QStringList names;
    for (const auto& op : entry.operations)
        names << op.name;
    return names;
}

// Every interface other than ICargas and ICTe takes its order from kOperations. For those
// interfaces the table has to hold every operation, in registration order. IVQZCep, for example,
// has 9 rows, which matches the 9 operations that interfaces() expects.
QStringList expectedOrder(const QString& iface)
{
    if (iface == QLatin1String("ICargas"))
        return kICargasOrder;
    if (iface == QLatin1String("ICTe"))
        return kICTeOrder;
    QStringList names;
    for (const OperationRow& row : kOperations) {
        if (iface == QLatin1String(row.iface))
            names << QString::fromLatin1(row.name);
    }
    return names;
}

// Returns a reference, so a missing interface cannot come back as null. qFatal ends the whole run
// with the interface name instead.
const soap::InterfaceEntry& iface(const QString& name)
{
    const soap::InterfaceEntry* entry = soap::InvocationRegistry::global().find(name);
    if (!entry)
        qFatal("interface %s not registered", qPrintable(name));
    return *entry;
}

} // namespace

class tst_ContractRegistration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void interfaces_data();
    void interfaces();
    void operationOrder_data();
    void operationOrder();
    void operations_data();
    void operations();
    void httpBindings_data();
    void httpBindings();
    void perOperationEntries_data();
    void perOperationEntries();
    void everyOperationHasItsResultEntry_data();
    void everyOperationHasItsResultEntry();
    void countsPerUnit_data();
    void countsPerUnit();
    void classNamingAndNamespaces_data();
    void classNamingAndNamespaces();
    void enumerationMembers_data();
    void enumerationMembers();
    void sameNameInTwoUnits();
    void valePedagioRegistrationOrder();
    void secondInitializationDoesNothing();
    void finalizeRemovesAndReinitializes();
    void namespaceSettingsFromEnvironment();
};

void tst_ContractRegistration::initTestCase()
{
    // The variables are cleared before the first initialization, because the units read them while
    // registering.
    for (const char* variable : kNamespaceVariables)
        qunsetenv(variable);
    integration::initializeUnits();
}

void tst_ContractRegistration::cleanupTestCase()
{
    // Frees everything the units registered, after the last test.
    integration::finalizeUnits();
}

// One row per registered interface, in registration order, tagged with the interface name.
// interfaces() matches each row with the registry entry at the same position.
void tst_ContractRegistration::interfaces_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("nameSpace");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("document");
    QTest::addColumn<int>("operations");
    const QString trace = QStringLiteral("http://ws.safetrace.com.br/");
    const QString pay = QStringLiteral("http://webservice.pamcard.jee.pamcary.com.br");
    // The encoding is given as text because the units differ: "utf-8", "UTF-8" and, for the last
    // interface, an empty string.
    auto row = [](const char* name, const char* unit, const QString& ns, const char* enc,
                  const QString& action, bool document, int ops) {
        QTest::newRow(name) << QString::fromLatin1(unit) << ns << QString::fromLatin1(enc) << action
                            << document << ops;
    };
    // In the order the units initialize.
    row("IVQZCep", "WS_CEP", "urn:U_VQZ-IVQZCep", "utf-8", "urn:U_VQZ-IVQZCep#%operationName%",
        false, 9);
    // The document-style interfaces carry a SOAP action template. The two RPC interfaces use a "#"
    // before the operation name instead of "/".
    row("SiviraFullWebServiceSoap", "WSIntegracaoRavex", kA, "utf-8", kA + "/%operationName%", true,
        27);
    // The HTTP GET and POST bindings of the tracking service register 11 operations each against
    // 27 on its SOAP binding, and have no SOAP action.
    row("SiviraFullWebServiceHttpGet", "WSIntegracaoRavex", kA, "utf-8", "", false, 11);
    row("SiviraFullWebServiceHttpPost", "WSIntegracaoRavex", kA, "utf-8", "", false, 11);
    row("LeitorCarnesWS", "WSIntegracaoSafeTrace", trace, "UTF-8", "", true, 1);
    row("ICargas", "WSCargas", kB, "utf-8", kB + "ICargas/%operationName%", true, 101);
    row("INFe", "WSNFe", kB, "utf-8", kB + "INFe/%operationName%", true, 34);
    row("ICTe", "WSCTe", kB, "utf-8", kB + "ICTe/%operationName%", true, 42);
    row("IMDFe", "WSMDFe", kB, "utf-8", kB + "IMDFe/%operationName%", true, 11);
    row("InvoiceCareServicesSoap", "InvoiceCareServices1", kB, "utf-8", kB + "%operationName%",
        true, 2);
    row("IVQZ", "WS_MDE", "urn:U_VQZ-IVQZ", "utf-8", "urn:U_VQZ-IVQZ#%operationName%", false, 9);
    row("VisiLog_Rotas_PRO_WSSoap", "U_RoterizacaoVisilogWS", kB, "utf-8", kB + "%operationName%",
        true, 3);
    row("ISMP", "ApisulLog", kB, "utf-8", kB + "ISMP/%operationName%", true, 12);
    row("WSTransacional", "WS_PamCard", pay, "", "", true, 1);
}

// Checks one interface's unit, namespace, encoding, action template, style and operation count.
// The row is matched to its registry entry by the position at which rows run.
void tst_ContractRegistration::interfaces()
{
    QFETCH(QString, unit);
    QFETCH(QString, nameSpace);
    QFETCH(QString, encoding);
    QFETCH(QString, action);
    QFETCH(bool, document);
    QFETCH(int, operations);
    const auto all = soap::InvocationRegistry::global().interfaces();
    // Fourteen interfaces in total, the same as the row count in interfaces_data.
    QCOMPARE(all.size(), std::size_t(14));
    // Rows are in registration order.
    static int position = 0;
    const int index = position++;
    // The data tag has to equal the interface name at that position, which catches any change in
    // registration order.
    QCOMPARE(all[std::size_t(index)]->name, QString::fromLatin1(QTest::currentDataTag()));
    const soap::InterfaceEntry& entry = *all[std::size_t(index)];
    QCOMPARE(entry.unit, unit);
    QCOMPARE(entry.nameSpace, nameSpace);
    QCOMPARE(entry.encoding, encoding);
    QCOMPARE(entry.soapAction, action);
    // Document style is compared as a bool. Any style other than Document counts as false.
    QCOMPARE(entry.style == InvokeStyle::Document, document);
    QCOMPARE(int(entry.operations.size()), operations);
}

// The two HTTP bindings are left out here. httpBindings checks their operation order.
void tst_ContractRegistration::operationOrder_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"IVQZCep", "IVQZ", "ISMP", "SiviraFullWebServiceSoap", "IMDFe", "INFe",
                             "LeitorCarnesWS", "InvoiceCareServicesSoap",
                             "VisiLog_Rotas_PRO_WSSoap", "WSTransacional", "ICargas", "ICTe"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Compares the full list of names, so a missing, extra or moved operation fails the row.
void tst_ContractRegistration::operationOrder()
{
    QFETCH(QString, name);
    QCOMPARE(operationNames(iface(name)), expectedOrder(name));
}

// One row per kOperations entry, tagged "interface.operation", for example "ISMP.InsereSMP".
void tst_ContractRegistration::operations_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("result");
    for (const OperationRow& row : kOperations)
        QTest::addRow("%s.%s", row.iface, row.name)
            << QString::fromLatin1(row.iface) << QString::fromLatin1(row.name)
            << QString::fromLatin1(row.parameters) << QString::fromLatin1(row.result);
}

void tst_ContractRegistration::operations()
{
    QFETCH(QString, name);
    QFETCH(QString, operation);
    QFETCH(QString, parameters);
    QFETCH(QString, result);
    // Looks the operation up by name. An operation that is not registered gives null, and the
    // QVERIFY below fails.
    const soap::OperationEntry* op = iface(name).operation(operation);
    QVERIFY(op);
    // The interface has to carry the full parameter and result types for this operation, not just
    // its name.
    QVERIFY(op->signatureKnown);
    QCOMPARE(renderParameters(*op), parameters);
    // An empty result type is written "(none)", as the table does for AS_Execute and GravarLog.
    QCOMPARE(op->resultType.isEmpty() ? QStringLiteral("(none)") : op->resultType, result);
}

void tst_ContractRegistration::httpBindings_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("get") << QStringLiteral("SiviraFullWebServiceHttpGet");
    QTest::newRow("post") << QStringLiteral("SiviraFullWebServiceHttpPost");
}

// Each HTTP binding mirrors 11 of the SOAP binding's operations, in this order. Every parameter
// keeps the SOAP name but is typed string.
void tst_ContractRegistration::httpBindings()
{
    QFETCH(QString, name);
    // Each result type here is the SOAP binding's result type without its trailing "2". For
    // example, Retorno2 gives Retorno and sgrCancelaProgramacaoResult2 gives
    // sgrCancelaProgramacaoResult, while GravarLog has no result.
    const QHash<QString, QString> results = {
        {"sgrCancelaProgramacao", "sgrCancelaProgramacaoResult"},
        {"sgrRetornaReservasCliente", "sgrRetornaReservasClienteResult"},
        {"Autenticar", "Retorno"},
        {"GravarLog", ""},
        {"RetornarViagemDevolucao", "ArrayOfRetornoDevolucao"},
        {"CancelarViagem", "Retorno"},
        {"RetornarAnomalias", "ArrayOfAnomalia"},
        {"RetornarNFsEntregues", "ArrayOfNotaEntregue"},
        {"RetornarStatusVeiculo", "StatusVeiculo"},
        {"ConsultarPlacaDisponivel", "StatusVeiculo"},
        {"CancelarViagemPlanejada", "Retorno"},
    };
    const soap::InterfaceEntry& http = iface(name);
    const soap::InterfaceEntry& soapBinding = iface(QStringLiteral("SiviraFullWebServiceSoap"));
    // The HTTP bindings use the RPC style and have no SOAP action.
    QVERIFY(http.soapAction.isEmpty());
    QCOMPARE(http.style, InvokeStyle::RemoteProcedure);
    QCOMPARE(operationNames(http),
             QStringList({"sgrCancelaProgramacao", "sgrRetornaReservasCliente", "Autenticar",
                          "GravarLog", "RetornarViagemDevolucao", "CancelarViagem",
                          "RetornarAnomalias", "RetornarNFsEntregues", "RetornarStatusVeiculo",
                          "ConsultarPlacaDisponivel", "CancelarViagemPlanejada"}));
    for (const auto& op : http.operations) {
        const soap::OperationEntry* soapOp = soapBinding.operation(op.name);
        // Each HTTP operation must also exist on the SOAP binding, because its parameters are
        // compared with that one's.
        QVERIFY(soapOp);
        QCOMPARE(op.parameters.size(), soapOp->parameters.size());
        for (std::size_t i = 0; i < op.parameters.size(); ++i) {
            QCOMPARE(op.parameters[i].name, soapOp->parameters[i].name);
            // The type is string even where the SOAP parameter is not. CancelarViagem's IdViagem
            // is int on SOAP and string here.
            QCOMPARE(op.parameters[i].type, QStringLiteral("string"));
        }
        // value() gives an empty string for a name missing from the hash. GravarLog's entry is
        // empty on purpose, to match its missing result.
        QCOMPARE(op.resultType, results.value(op.name));
    }
}

// An empty parameter selects the operation's own method entry instead of a parameter entry. A
// flags value of -1 means no entry of that kind may exist.
void tst_ContractRegistration::perOperationEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("parameter"); // empty: the operation's result entry
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("flags"); // -1: no entry
    const QString dc = kDataContract;
    // Builds the expected attribute text. For example, ns(kArrays, "int") gives
    // [Namespace="<kArrays>", ArrayItemName="int"], and without an item name only the Namespace
    // part is written.
    auto ns = [](const QString& uri, const QString& item = {}) {
        return QStringLiteral("[Namespace=\"%1\"%2]")
            .arg(uri,
                 item.isEmpty() ? QString() : QStringLiteral(", ArrayItemName=\"%1\"").arg(item));
    };
    auto row = [](const char* tag, const char* i, const char* op, const char* p,
                  const QString& attributes, int flags) {
        QTest::newRow(tag) << QString::fromLatin1(i) << QString::fromLatin1(op)
                           << QString::fromLatin1(p) << attributes << flags;
    };
    // The method entry of a document operation names its result "<operation>Result" with flags 5.
    // everyOperationHasItsResultEntry requires IS_OPTN | IS_NLBL, so 5 is that combination.
    row("cargas result name", "ICargas", "GerarEncaixeRetira", "",
        "[ReturnName=\"GerarEncaixeRetiraResult\"]", 5);
    row("cargas structured", "ICargas", "GerarEncaixeRetira", "carregamentoIntegracao",
        ns(dc + "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), 4);
    row("cargas result element", "ICargas", "GerarEncaixeRetira", "GerarEncaixeRetiraResult",
        ns(dc + "SGT.WebService"), 4);
    // AtualizarPrevisaoEntrega has no row in kOperations, so only its name is known. It still gets
    // the result element in the common namespace.
    row("cargas name-only op result", "ICargas", "AtualizarPrevisaoEntrega",
        "AtualizarPrevisaoEntregaResult", ns(dc + "SGT.WebService"), 4);
    row("int array", "ICargas", "AgruparCargas", "ProtocoloCargas", ns(kArrays, "int"), 4);
    row("enumeration", "ICargas", "AverbarCarga", "forma",
        ns(dc + "Dominio.ObjetosDeValor.Embarcador.Enumeradores"), 0);
    // A string parameter gets an entry with flags 4 and no attributes, while the int, decimal,
    // long and dateTime parameters below get no entry at all.
    row("string", "ICargas", "AverbarCarga", "numeroBooking", "", 4);
    row("integer", "ICargas", "AverbarCarga", "protocoloIntegracaoCarga", "", -1);
    row("decimal", "ICargas", "AverbarCarga", "novoValorMercadoria", "", -1);
    row("class", "ICargas", "AdicionarCarga", "cargaIntegracao",
        ns(dc + "Dominio.ObjetosDeValor.WebService.Carga"), 4);
    row("stream", "INFe", "EnviarStreamImagemCanhoto", "imagem", ns(kMessage), 0);
    row("token array", "INFe", "IntegrarNotasFiscais", "TokensXMLNotasFiscais",
        ns(dc + "Dominio.ObjetosDeValor.Embarcador.NFe", "TokenNF"), 4);
    row("key array", "INFe", "VincularNotaFiscal", "listaNotasFiscaisChaves",
        ns(dc + "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscalChave"), 4);
    row("string array", "INFe", "EnvioNFeColeta", "listaLacres", ns(kArrays, "string"), 4);
    row("datetime", "INFe", "EnviarImagemCanhoto", "dataEntregaNotaCliente", "", -1);
    row("document form", "ICTe", "BuscarCTes", "tipoDocumentoRetorno",
        ns(dc + "Dominio.Enumeradores"), 0);
    row("cte stream", "ICTe", "EnviarArquivoXMLCTe", "arquivo", ns(kMessage), 0);
    row("mdfe status", "IMDFe", "AtualizarSituacaoMDFeAquaviario", "statusMDFe",
        ns(dc + "Dominio.Enumeradores"), 0);
    row("smp points", "ISMP", "InserePontoSMP", "listPontoSMP",
        ns(dc + "ApisulLog.Integracao.Modelo", "SMPPontoModeloIntegracao"), 4);
    row("smp long", "ISMP", "InserePontoSMP", "idSMP", "", -1);
    row("smp token", "ISMP", "InserePontoSMP", "token", "", -1);
    row("smp result element", "ISMP", "InsereSMP", "InsereSMPResult",
        ns(dc + "ApisulLog.Integracao.Modelo.Retorno"), 4);
    row("smp pre-smp", "ISMP", "InserePreSMP", "preSMP",
        ns(dc + "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP"), 4);
    // The payment interface names its result "return" and uses flags 9, not the 5 of the other
    // document interfaces.
    row("payment result name", "WSTransacional", "execute", "", "[ReturnName=\"return\"]", 9);
    row("payment request", "WSTransacional", "execute", "arg0", "", 8);
    row("payment result", "WSTransacional", "execute", "return", "[ArrayItemName=\"fields\"]", 8);
    // The RPC interface and the tracking SOAP binding have no entries for their operations or
    // their results.
    row("rpc has none", "IVQZCep", "ConsultaCep", "cep", "", -1);
    row("rpc result none", "IVQZCep", "ConsultaCep", "", "", -1);
    row("tracking has none", "SiviraFullWebServiceSoap", "Autenticar", "", "", -1);
}

// Checks the operation first, so a missing operation is not mistaken for a missing entry. Then it
// compares either the method entry or the named parameter entry, whichever the row selects.
void tst_ContractRegistration::perOperationEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, operation);
    QFETCH(QString, parameter);
    QFETCH(QString, attributes);
    QFETCH(int, flags);
    const soap::InterfaceEntry& entry = iface(name);
    QVERIFY(entry.operation(operation));
    if (parameter.isEmpty()) {
        const soap::MethodInfo* info = entry.methodInfo(operation);
        // An entry must exist exactly when flags is 0 or more.
        QCOMPARE(info != nullptr, flags >= 0);
        if (info) {
            QCOMPARE(info->attributes(), attributes);
            QCOMPARE(info->flags, flags);
        }
        return;
    }
    const soap::ParamInfo* info = entry.paramInfo(operation, parameter);
    QCOMPARE(info != nullptr, flags >= 0);
    if (info) {
        QCOMPARE(info->attributes(), attributes);
        QCOMPARE(info->flags, flags);
    }
}

void tst_ContractRegistration::everyOperationHasItsResultEntry_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"ICargas", "INFe", "ICTe", "IMDFe", "ISMP"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// For each operation of these five interfaces, checks four things. There is a method entry
// returning "<operation>Result" with flags IS_OPTN | IS_NLBL. A parameter entry of that same name
// carries a namespace. That entry sits after the operation's other parameter entries. Finally, the
// interface has exactly one method entry per operation.
void tst_ContractRegistration::everyOperationHasItsResultEntry()
{
    QFETCH(QString, name);
    const soap::InterfaceEntry& entry = iface(name);
    for (const auto& op : entry.operations) {
        const QString result = op.name + QStringLiteral("Result");
        const soap::MethodInfo* method = entry.methodInfo(op.name);
        QVERIFY2(method, qPrintable(op.name));
        QCOMPARE(method->returnName, result);
        QCOMPARE(method->flags, soap::IS_OPTN | soap::IS_NLBL);
        const soap::ParamInfo* element = entry.paramInfo(op.name, result);
        QVERIFY2(element && !element->nameSpace.isEmpty(), qPrintable(op.name));
        // The result entry follows the operation's parameter entries.
        std::ptrdiff_t lastParameter = -1;
        for (std::size_t i = 0; i < entry.paramInfos.size(); ++i) {
            if (entry.paramInfos[i].operation == op.name && &entry.paramInfos[i] != element)
                lastParameter = std::ptrdiff_t(i);
        }
        // The result element points into paramInfos, so subtracting data() gives its index. For
        // GerarEncaixeRetira, the carregamentoIntegracao entry must come before
        // GerarEncaixeRetiraResult.
        QVERIFY2(element - entry.paramInfos.data() > lastParameter, qPrintable(op.name));
    }
    // Each operation already has one method entry, so equal counts leave no room for extra ones.
    QCOMPARE(entry.methodInfos.size(), entry.operations.size());
}

// Seven counts per unit. The first three count class kinds and the next three count type kinds.
// The last counts the unit's renamed properties. Units with all zeros register no types.
void tst_ContractRegistration::countsPerUnit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("complexTypes");
    QTest::addColumn<int>("elementClasses");
    QTest::addColumn<int>("plainClasses");
    QTest::addColumn<int>("arrays");
    QTest::addColumn<int>("enumerations");
    QTest::addColumn<int>("stringTypes");
    QTest::addColumn<int>("renamings");
    // What the units register from the type names they know.
    QTest::newRow("WSCargas") << "WSCargas" << 215 << 215 << 0 << 15 << 91 << 0 << 11;
    QTest::newRow("WSNFe") << "WSNFe" << 85 << 85 << 0 << 4 << 50 << 0 << 0;
    QTest::newRow("WSCTe") << "WSCTe" << 114 << 114 << 0 << 4 << 62 << 0 << 2;
    QTest::newRow("WSMDFe") << "WSMDFe" << 46 << 46 << 0 << 0 << 32 << 0 << 0;
    QTest::newRow("WSIntegracaoRavex") << "WSIntegracaoRavex" << 30 << 4 << 0 << 7 << 0 << 0 << 0;
    QTest::newRow("ApisulLog") << "ApisulLog" << 44 << 44 << 0 << 1 << 0 << 0 << 0;
    QTest::newRow("WS_PamCard") << "WS_PamCard" << 2 << 0 << 0 << 1 << 0 << 0 << 1;
    QTest::newRow("WS_CEP") << "WS_CEP" << 0 << 0 << 1 << 1 << 0 << 0 << 0;
    QTest::newRow("WS_MDE") << "WS_MDE" << 0 << 0 << 1 << 1 << 0 << 0 << 0;
    QTest::newRow("InvoiceCareServices1")
        << "InvoiceCareServices1" << 0 << 0 << 0 << 0 << 0 << 2 << 0;
    QTest::newRow("WSIntegracaoSafeTrace")
        << "WSIntegracaoSafeTrace" << 0 << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("U_RoterizacaoVisilogWS")
        << "U_RoterizacaoVisilogWS" << 0 << 0 << 0 << 0 << 0 << 0 << 0;
}

// Counts the registered classes and types of one unit by kind and compares each count with the
// row.
void tst_ContractRegistration::countsPerUnit()
{
    QFETCH(QString, unit);
    QFETCH(int, complexTypes);
    QFETCH(int, elementClasses);
    QFETCH(int, plainClasses);
    QFETCH(int, arrays);
    QFETCH(int, enumerations);
    QFETCH(int, stringTypes);
    QFETCH(int, renamings);
    const auto& registry = soap::RemotableTypeRegistry::global();
    QMap<soap::ClassKind, int> classes;
    // The maps start empty. value() gives 0 for a kind never seen, so the zero columns compare
    // correctly.
    for (const auto* c : registry.classes(unit))
        ++classes[c->kind];
    QMap<soap::TypeKind, int> types;
    for (const auto* t : registry.types(unit))
        ++types[t->kind];
    QCOMPARE(classes.value(soap::ClassKind::Complex), complexTypes);
    QCOMPARE(classes.value(soap::ClassKind::Element), elementClasses);
    QCOMPARE(classes.value(soap::ClassKind::Plain), plainClasses);
    QCOMPARE(types.value(soap::TypeKind::Array), arrays);
    QCOMPARE(types.value(soap::TypeKind::Enumeration), enumerations);
    QCOMPARE(types.value(soap::TypeKind::StringType), stringTypes);
    QCOMPARE(int(registry.propertyNames(unit).size()), renamings);
}

// className is the name the class is registered under, and wireName is the name it carries in XML.
// baseClass is empty for classes without a base.
void tst_ContractRegistration::classNamingAndNamespaces_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("wireName");
    QTest::addColumn<QString>("baseClass");
    QTest::addColumn<QString>("nameSpace");
    const QString dc = kDataContract;
    auto row = [](const char* tag, const char* unit, const char* cls, const char* wire,
                  const char* base, const QString& ns) {
        QTest::newRow(tag) << QString::fromLatin1(unit) << QString::fromLatin1(cls)
                           << QString::fromLatin1(wire) << QString::fromLatin1(base) << ns;
    };
    row("toll voucher", "WSCargas", "ValePedagio2", "ValePedagio", "",
        dc + "Dominio.ObjetosDeValor.WebService.Carga");
    // The element class shares the wire name and is based on the suffixed class, here ValePedagio
    // on ValePedagio2.
    row("its element", "WSCargas", "ValePedagio", "ValePedagio", "ValePedagio2",
        dc + "Dominio.ObjetosDeValor.WebService.Carga");
    row("result wrapper", "WSCargas", "RetornoOfboolean2", "RetornoOfboolean", "",
        dc + "SGT.WebService");
    row("first of a name", "WSCTe", "Protocolos2", "Protocolos", "",
        dc + "Dominio.ObjetosDeValor.WebService.Carga");
    row("tracking result", "WSIntegracaoRavex", "Retorno2", "Retorno", "", kA);
    row("tracking element", "WSIntegracaoRavex", "Retorno", "Retorno", "Retorno2", kA);
    // A tracking type without an element is registered under its plain name, with no base.
    row("tracking type without element", "WSIntegracaoRavex", "Viagem", "Viagem", "", kA);
    // Derived models name their suffixed base class.
    row("derived model", "ApisulLog", "SMPModeloIntegracao2", "SMPModeloIntegracao",
        "BaseModeloIntegracao2", dc + "ApisulLog.Integracao.Modelo");
    row("pre-smp model", "ApisulLog", "PreSMPModeloIntegracao2", "PreSMPModeloIntegracao",
        "BaseModeloIntegracao2", dc + "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP");
    row("model on the base", "ApisulLog", "Coordenada2", "Coordenada", "",
        dc + "ApisulLog.Integracao.Modelo");
    row("payment request", "WS_PamCard", "requestTO", "requestTO", "",
        "http://webservice.pamcard.jee.pamcary.com.br");
    row("postal code", "WS_CEP", "CepStruct", "CepStruct", "", "urn:ActionWebService");
    row("stored invoice", "WS_MDE", "NFeStruct", "NFeStruct", "", "urn:U_VQZ");
}

// Looks the class up in its unit and checks its wire name, base and namespace. It also requires
// that no listed class is scalar or multi-reference.
void tst_ContractRegistration::classNamingAndNamespaces()
{
    QFETCH(QString, unit);
    QFETCH(QString, className);
    QFETCH(QString, wireName);
    QFETCH(QString, baseClass);
    QFETCH(QString, nameSpace);
    const soap::ClassEntry* entry =
        soap::RemotableTypeRegistry::global().findClass(unit, className);
    QVERIFY(entry);
    QCOMPARE(entry->wireName(), wireName);
    QCOMPARE(entry->baseClass, baseClass);
    QCOMPARE(entry->nameSpace, nameSpace);
    QVERIFY(!entry->scalar);
    QVERIFY(!entry->multiRef);
}

void tst_ContractRegistration::enumerationMembers_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("members");
    // Members are compared as ordered lists, so their declared order matters.
    QTest::newRow("payment") << "WSCargas"
                             << "TipoPagamento" << QStringList{"Pago", "A_Pagar", "Outros"};
    QTest::newRow("document form")
        << "WSCTe"
        << "TipoDocumentoRetorno" << QStringList{"Nenhum", "PDF", "XML", "Todos"};
    QTest::newRow("insurance form")
        << "WSNFe"
        << "FormaAverbacaoCTE" << QStringList{"Definitiva", "Provisoria"};
    QTest::newRow("manifest status") << "WSMDFe"
                                     << "StatusMDFe"
                                     << QStringList{"Todos",
                                                    "EmDigitacao",
                                                    "Pendente",
                                                    "Enviado",
                                                    "Autorizado",
                                                    "EmEncerramento",
                                                    "Encerrado",
                                                    "EmCancelamento",
                                                    "Cancelado",
                                                    "Rejeicao",
                                                    "EmitidoContingencia",
                                                    "AguardandoCompraValePedagio",
                                                    "EventoInclusaoMotoristaEnviado"};
    QTest::newRow("partners") << "WSCargas"
                              << "TipoIntegracao"
                              << QStringList{"NaoInformada", "NaoPossuiIntegracao"};
    // Registered as an enumeration with an empty member list.
    QTest::newRow("members not known") << "WSCargas"
                                       << "OrgaoEmissorRG" << QStringList{};
}

void tst_ContractRegistration::enumerationMembers()
{
    QFETCH(QString, unit);
    QFETCH(QString, name);
    QFETCH(QStringList, members);
    const soap::TypeEntry* entry = soap::RemotableTypeRegistry::global().findType(unit, name);
    QVERIFY(entry);
    QCOMPARE(entry->kind, soap::TypeKind::Enumeration);
    QCOMPARE(entry->members, members);
}

// Viagem2 is registered separately in each of four units. All of them carry the wire name Viagem,
// but each has its own namespace.
void tst_ContractRegistration::sameNameInTwoUnits()
{
    const auto& registry = soap::RemotableTypeRegistry::global();
    QStringList units;
    QSet<QString> namespaces;
    for (const soap::ClassEntry* entry : registry.classesNamed(QStringLiteral("Viagem2"))) {
        units << entry->unit;
        namespaces << entry->nameSpace;
        QCOMPARE(entry->wireName(), QStringLiteral("Viagem"));
    }
    // The units come in the same order they initialize in interfaces_data.
    QCOMPARE(units, QStringList({"WSCargas", "WSNFe", "WSCTe", "WSMDFe"}));
    QCOMPARE(namespaces.size(), 4);

    // Only the cargo unit's toll voucher is a class of its own; the others are descriptions.
    const soap::ClassEntry* cargas = registry.findClass("WSCargas", "ValePedagio2");
    const soap::ClassEntry* nfe = registry.findClass("WSNFe", "ValePedagio2");
    QVERIFY(cargas && nfe && cargas != nfe);
    // Only the cargo unit's entry can create objects. The other unit's entry has no factory.
    QVERIFY(cargas->factory);
    QVERIFY(!nfe->factory);
    // The created object reports its unit and has 8 properties.
    const auto object = cargas->factory();
    QCOMPARE(object->unitName(), QStringLiteral("WSCargas"));
    QCOMPARE(object->properties().size(), std::size_t(8));
}

// The item class of the toll voucher, with its element, is registered just before the voucher
// class and its element, four entries in a row. The checks then cover the voucher's array property
// and the arrays' item type, namespace and wire name.
void tst_ContractRegistration::valePedagioRegistrationOrder()
{
    const auto& registry = soap::RemotableTypeRegistry::global();
    QStringList names;
    for (const auto* entry : registry.classes("WSCargas"))
        names << entry->className;
    const qsizetype at = names.indexOf("PracaValePedagio2");
    QVERIFY(at >= 0);
    QCOMPARE(names.mid(at, 4),
             QStringList({"PracaValePedagio2", "PracaValePedagio", "ValePedagio2", "ValePedagio"}));
    // The PracasValePedagio property of ValePedagio holds items named PracaValePedagio.
    QCOMPARE(registry.arrayItemName("WSCargas", "ValePedagio", "PracasValePedagio"),
             QStringLiteral("PracaValePedagio"));
    const soap::TypeEntry* array = registry.findType("WSCargas", "ArrayOfPracaValePedagio");
    QVERIFY(array);
    QCOMPARE(array->itemType, QStringLiteral("PracaValePedagio"));
    QCOMPARE(array->nameSpace, kDataContract + "Dominio.ObjetosDeValor.WebService.Carga");
    const soap::TypeEntry* anomalies = registry.findType("WSIntegracaoRavex", "ArrayOfAnomalia2");
    QVERIFY(anomalies);
    // An array type registered as ArrayOfAnomalia2 goes on the wire as ArrayOfAnomalia.
    QCOMPARE(anomalies->wireName(), QStringLiteral("ArrayOfAnomalia"));
}

void tst_ContractRegistration::secondInitializationDoesNothing()
{
    // The counts are taken before initializing again, so any duplicate registration would raise
    // them.
    const auto classes = soap::RemotableTypeRegistry::global().classes().size();
    const auto types = soap::RemotableTypeRegistry::global().types().size();
    integration::initializeUnits();
    QCOMPARE(soap::InvocationRegistry::global().interfaces().size(), std::size_t(14));
    QCOMPARE(soap::RemotableTypeRegistry::global().classes().size(), classes);
    QCOMPARE(soap::RemotableTypeRegistry::global().types().size(), types);
    // After the repeated call, every unit still reports itself initialized.
    for (const QString& unit : integration::unitNames())
        QVERIFY2(integration::isUnitInitialized(unit), qPrintable(unit));
}

void tst_ContractRegistration::finalizeRemovesAndReinitializes()
{
    const auto classes = soap::RemotableTypeRegistry::global().classes().size();
    // Finalizing empties the interface, class, type and property-name registries completely.
    integration::finalizeUnits();
    QVERIFY(soap::InvocationRegistry::global().interfaces().empty());
    QVERIFY(soap::RemotableTypeRegistry::global().classes().empty());
    QVERIFY(soap::RemotableTypeRegistry::global().types().empty());
    QVERIFY(soap::RemotableTypeRegistry::global().propertyNames().empty());
    // A second finalize with nothing registered must not fail.
    integration::finalizeUnits(); // nothing left to free
    integration::initializeUnits();
    QCOMPARE(soap::InvocationRegistry::global().interfaces().size(), std::size_t(14));
    // Initializing again restores the same 14 interfaces and the same number of classes as before.
    QCOMPARE(soap::RemotableTypeRegistry::global().classes().size(), classes);
}

void tst_ContractRegistration::namespaceSettingsFromEnvironment()
{
    // The units read the variables only while registering, and a second initialization does
    // nothing. So they are finalized first, to make the new values count.
    integration::finalizeUnits();
    qputenv("KELDO_NS_DOTNET", "urn:example:dotnet/");
    qputenv("KELDO_NS_DATACONTRACT", "urn:example:contracts");
    integration::initializeUnits();
    // Unset right after initializing, since the values have already been read. No later
    // initialization sees them.
    qunsetenv("KELDO_NS_DOTNET");
    qunsetenv("KELDO_NS_DATACONTRACT");
    const soap::InterfaceEntry& cargas = iface(QStringLiteral("ICargas"));
    QCOMPARE(cargas.nameSpace, QStringLiteral("urn:example:dotnet/"));
    // The SOAP action is the overridden namespace followed by "ICargas/" and the operation:
    // "urn:example:dotnet/" + "ICargas/AdicionarCarga".
    QCOMPARE(cargas.soapActionFor(QStringLiteral("AdicionarCarga")),
             QStringLiteral("urn:example:dotnet/ICargas/AdicionarCarga"));
    // "/2004/07/" is appended to the overridden data-contract base before the namespace suffix.
    QCOMPARE(
        soap::RemotableTypeRegistry::global().findClass("WSCargas", "ValePedagio2")->nameSpace,
        QStringLiteral("urn:example:contracts/2004/07/Dominio.ObjetosDeValor.WebService.Carga"));
    // Initializing again without the variables brings back the built-in namespaces, and
    // cleanupTestCase frees them at the end.
    integration::finalizeUnits();
    integration::initializeUnits();
    QCOMPARE(iface(QStringLiteral("ICargas")).nameSpace, kB);
}

// The tests only read the registries, so no GUI application is created.
QTEST_GUILESS_MAIN(tst_ContractRegistration)
#include "tst_contractregistration.moc"
