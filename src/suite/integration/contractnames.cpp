/*
 * Holds fifteen fixed lists of names: complex-type and enumeration names for several service
 * contracts, and the operation names of two interfaces. Each list has its own accessor, which
 * returns a const reference to a function-local static QStringList. A list is built from its
 * initializer the first time its accessor runs and then lives until static destruction at program
 * exit, so every caller shares one unchanging instance. The accessors are independent: no list
 * refers to another, they share no state, and they can be called in any order. Entries keep
 * exactly the spelling, case and order written here.
 */
#include "integration/contractnames.h"

namespace keldo::integration::names {

// clang-format off
const QStringList& kWSCargasComplexTypes()
{
    // This line runs once, on the first call. C++11 makes concurrent first calls wait for a single
    // construction, and later calls skip it. Because construction happens at first call rather
    // than at load, there is no dependence on the order in which other translation units
    // initialize. UnidadeMedida appears both here and in kWSCargasEnumerations, so a name on its
    // own does not show which of the two lists it came from.
    static const QStringList names = {
        "BookingPortage", "BookingContainer", "Protocolos", "Certificado", "Proprietario",
        "TipoComunicacaoRastreador", "Marca", "FinalidadeProduto", "MarcaProduto",
        "CanalEntrega", "CanalVenda", "Lote", "MesoRegiao", "InformacoesAdicionais",
        "TipoDT", "UnidadeNegocio", "Filiais", "Organizacao", "Banco", "GrupoPessoa",
        "Documento", "EnvioCancelamentoCTe", "Veiculo", "Pedido", "Motorista",
        "AtualizacaoStatusEtapa", "Agrupador", "CodigosIntegracao", "PortoViagem",
        "NavioViagem", "InLand", "ViaTransporte", "BookingContainerDetails",
        "BookingStatusMaritme", "BookingStatusAir", "Especie", "Despachante",
        "EmbarqueContainer", "CargaIntegracaoCompleta", "TipoCargaEmbarcador",
        "DocumentoTransporte", "SegmentoVeiculo", "TecnologiaRastreador", "Equipamento",
        "Modelo", "CentroResultado", "PlanoDeConta", "Justificativa",
        "BlocosPedidosCarregamento", "LinhaSeparacao", "Volume", "NotaFiscalContabilizacao",
        "TipoPercurso", "EnderecoProduto", "BlocoCarregamento", "AlteracaoPedido",
        "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU", "PaginacaoOfProtocolosoGuvdyq5",
        "RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU", "PaginacaoOfint",
        "RetornoOfPaginacaoOfint51p1vPsU", "RetornoOfArrayOfDocumentacaooGuvdyq5",
        "RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU",
        "PaginacaoOfModeloVeicularYCIsJlsP", "RetornoOfProtocolosVQbIXuKl",
        "RetornoOfArrayOfCargaSituacaoVQbIXuKl",
        "RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl",
        "RetornoOfArrayOfCargaIntegracaoVQbIXuKl", "RetornoOfCargaCancelamentoVQbIXuKl",
        "RetornoOfAgrupamentoCargaYCIsJlsP", "PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H",
        "RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU", "RetornoOfCargaVQbIXuKl",
        "PaginacaoOfValePedagioVQbIXuKl",
        "RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU",
        "RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU", "RetornoOfCargapqvO6z3K",
        "RetornoOfArrayOfstringuHEDJ7Dj", "RetornoOfArrayOfCargaCancelamentog6I2ue_Sm",
        "RetornoOfCarregamentoPreCargaYCIsJlsP", "EnvioCancelamentoCarga",
        "EnvioCancelamentoAverbacaoCTe", "JustificativaCancelamento", "Carga",
        "RetornoOfArrayOfCargaVQbIXuKl", "RetornoOfint", "RetornoOfboolean",
        "RetornoOfstring", "RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU",
        "PaginacaoOfTipoOperacaoYCIsJlsP",
        "RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU", "CargaCancelamento", "Stage",
        "Roteirizacao", "PedidoAgrupamento", "CargaFilhaAguardandoIntegracao",
        "CargaSituacao", "CargaAgrupadaAguardandoIntegracao",
        "CargaPreCalculoFreteDadosPedido", "CargaPreCalculoFrete", "CargaRotaFrete",
        "PracaValePedagio", "ValePedagio", "BookingPortageCargoDetails",
        "BookingPortageRoutingInformation", "BookingPortageFreight", "DadosTransporte",
        "NotaFiscal", "RetornoBooking", "AjusteDatasPedido", "Empresa", "DadosBancarios",
        "Filial", "Regiao", "Localidade", "Fronteira", "SubareaCliente", "Pais", "Pessoa",
        "EnderecoDadosComplementares", "Endereco", "Cliente", "Canhoto",
        "DadosTransporteMaritimo", "RetornoAlteracaoPedido",
        "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX", "Documentacao",
        "InformacaoModal", "InformacaoCarga", "Duplicata", "ModalDutoviario",
        "CTeComplementar", "CTeAnulacao", "CTeSubstituicao",
        "ModalAquaviarioContainerDocumento", "ModalAquaviarioContainer", "ModalRodoviario",
        "Observacao", "CTe", "ContaContabil", "FreteRota", "Componente",
        "ComponenteAdicional", "CTeAnteriorNota", "CTeAnterior", "CargaDocumentos",
        "DocumentosCTe", "PaginacaoOfProtocolosVQbIXuKl",
        "RetornoOfArrayOfProtocolosVQbIXuKl", "BookingStatus", "Booking",
        "PostagemCorreios", "ModalMultimodal", "ModalFerroviarioFerrovia", "NFe",
        "ModalMultimodalContainerDocumento", "ModalMultimodalContainer", "ModalFerroviario",
        "ModalAereo", "DocumentoAnteriorPapel", "DocumentoAnterior", "ModalAquaviarioBalsa",
        "ModalAquaviario", "ModalAereoManuseio", "QuantidadeCarga", "ProdutoPerigoso",
        "OutroDocumento", "Seguro", "UnidadeMedida", "PropostaComercial",
        "CargaPedidoProduto", "Transbordo", "CargaAtualizacaoRolagem", "TerminalPorto",
        "Porto", "Carregamento", "Anexo", "MotoristaContato", "TipoContainer", "Container",
        "CentroCusto", "Navio", "Distribuicao", "TipoDetalhe", "FaixaTemperatura",
        "EmpresaResponsavel", "Doca", "Schedule", "Viagem", "CargaIntegracao", "Averbacao",
        "PaginacaoOfTipoCargaEmbarcadorYCIsJlsP", "TipoOperacao",
        "RateioFreteProdutoComponentes", "RateioFreteProduto", "ProdutoDivisaoCapacidade",
        "TipoEmbalagem", "Produto", "RetornoOfArrayOfRateioFreteProdutoknUzgH84",
        "Deposito", "UnidadeDeMedida", "ModeloVeicular", "PerfilAcesso",
        "DivisaoCapacidadeModeloVeicular", "ICMS", "FreteValor", "ISS", "AgrupamentoCarga",
        "EDINotfis", "RetornoOfArrayOfEDINotfisYCIsJlsP", "FreteNegociadoAprovador",
        "FreteNegociado", "CarregamentoPreCarga", "PaginacaoOfCarregamentoYCIsJlsP",
        "Funcionario"};
    // Returns a reference, not a copy. A caller that needs a list it can change must copy it, and
    // Qt's implicit sharing delays copying the elements until one side is modified. The reference
    // stays valid until static destruction, so it must not be used from destructors of other
    // statics that may run later.
    return names;
}

// Built the same way as the Cargas list. Entries such as Certificado, Banco and Empresa repeat
// text found in other lists, but each lives in its own static, so editing this list never changes
// another one.
const QStringList& kWSNFeComplexTypes()
{
    // The PaginacaoOf and RetornoOf entries, with their mixed-letter endings, are stored whole.
    // Nothing in this file splits or rebuilds them, so an added sibling must copy its ending
    // character for character.
    static const QStringList names = {
        "Certificado", "PaginacaoOfProtocolosVQbIXuKl", "PaginacaoOfNotaFiscal6G1AQy_Sx",
        "PaginacaoOfCanhoto6G1AQy_Sx", "PaginacaoOfCanhotoAvulso6G1AQy_Sx",
        "PaginacaoOfDadosNotaFiscalgj5B5PAD", "DadosBancarios", "Banco", "GrupoPessoa",
        "MesoRegiao", "Empresa", "EnderecoDadosComplementares", "Endereco", "Localidade",
        "Regiao", "Pais", "TipoComunicacaoRastreador", "DadosNotaFiscal",
        "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU",
        "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU", "RetornoOfint", "RetornoOfstring",
        "RetornoOfboolean", "Componente", "Protocolos",
        "RetornoOfCanhotoNotaFiscal6G1AQy_Sx",
        "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX",
        "RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU",
        "RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU",
        "RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU", "CanhotoNotaFiscal",
        "NotaFiscalContabilizacao", "ComponenteAdicional", "FreteValor", "ValePedagio",
        "ISS", "Lote", "Volume", "Equipamento", "ICMS", "CanhotoAvulso", "Canhoto",
        "TokenNF", "NotaFiscalChave", "Pessoa", "Marca", "Organizacao", "Filiais",
        "NotaFiscal", "PlanoDeConta", "CentroResultado", "EnderecoProduto", "Filial",
        "SegmentoVeiculo", "TecnologiaRastreador", "Modelo", "Proprietario", "MarcaProduto",
        "LinhaSeparacao", "FinalidadeProduto", "ProdutoDivisaoCapacidade", "Produto",
        "TipoEmbalagem", "MotoristaContato", "Anexo", "CargaPedidoProduto", "Porto",
        "Averbacao", "CentroCusto", "Veiculo", "TipoContainer", "Container", "Motorista",
        "TipoOperacao", "TipoCargaEmbarcador", "UnidadeDeMedida", "ModeloVeicular",
        "DivisaoCapacidadeModeloVeicular", "Transbordo", "Navio", "Pedido",
        "PropostaComercial", "TerminalPorto", "Schedule", "Viagem"};
    // The same lifetime rule applies as for the other accessors: the reference is valid from the
    // first call until program exit.
    return names;
}

// Holds CamposCCe and CampoCCe, and UnidadeMedida and UnidadeDeMedida, as distinct entries.
// Merging names that look alike would drop one of them from the list.
const QStringList& kWSCTeComplexTypes()
{
    // Entries containing an underscore are kept verbatim. TokenCte here and TokenNF in the NFe
    // list are separate names, and UnidadeMedida here also appears in kWSCTeEnumerations.
    static const QStringList names = {
        "CamposCCe", "DadosBancarios", "Anexo", "MesoRegiao", "DadosDoMercante",
        "CTeAnteriorNota", "DocumentosCTe", "TipoOperacao", "Schedule", "Localidade",
        "Regiao", "Pais", "TipoContainer", "DivisaoCapacidadeModeloVeicular",
        "ModeloVeicular", "UnidadeDeMedida", "TerminalPorto", "Porto",
        "RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU", "PaginacaoOfCTepIzbOyUQ",
        "RetornoOfboolean", "PaginacaoOfCTeComplementarpIzbOyUQ",
        "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU", "PaginacaoOfCTeAverbacaopIzbOyUQ",
        "RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU", "FaturasCTe",
        "RequestAnulacaoGerencial", "RetornoIntegracaoPagamento",
        "PaginacaoOfCTeFaturapIzbOyUQ", "RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU",
        "RetornoOfDocumentosCTepIzbOyUQ", "RetornoOfFaturasCTepIzbOyUQ",
        "PaginacaoOfTitulopIzbOyUQ", "RetornoOfPaginacaoOfint51p1vPsU",
        "RetornoOfCTepIzbOyUQ", "RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU",
        "PaginacaoOfint", "RetornoOfstring", "RetornoOfArrayOfSituacaoCTepIzbOyUQ",
        "RetornoOfCTe_S2VakUsz", "CTeAverbacao", "CCe", "CTeComplementar", "CampoCCe",
        "CTeAnterior", "EnderecoDadosComplementares", "Endereco", "Motorista", "Faturas",
        "CTeFatura", "Viagem", "Navio", "Titulo", "SituacaoCTe", "Container", "Empresa",
        "Pessoa", "MotoristaContato", "ModalDutoviario", "InformacaoModal", "Observacao",
        "InformacaoCarga", "DadosCTes", "Ocorrencia", "Pedido", "Duplicata", "CTeAnulacao",
        "CTeSubstituicao", "ProdutoPerigoso", "QuantidadeCarga", "UnidadeMedida",
        "OutroDocumento", "ModalMultimodalContainerDocumento", "NFe", "NotaFiscal",
        "ApoliceSeguro", "Seguradora", "RetornoOfArrayOfDadosAverbacao_S2VakUsz",
        "DadosAverbacao", "Seguro", "TokenCte", "DocumentoAnterior",
        "DocumentoAnteriorPapel", "ModalAereo", "ModalAquaviarioContainerDocumento", "CTe",
        "ModalAquaviarioContainer", "ModalFerroviarioFerrovia", "ModalMultimodal",
        "ModalMultimodalContainer", "ModalFerroviario", "ModalAereoManuseio",
        "ModalAquaviario", "ModalAquaviarioBalsa", "CentroResultado", "Protocolos", "ICMS",
        "ContaContabil", "Certificado", "Banco", "GrupoPessoa", "TipoComunicacaoRastreador",
        "Equipamento", "Marca", "TecnologiaRastreador", "Proprietario", "ModalRodoviario",
        "SegmentoVeiculo", "Modelo", "ComponenteAdicional", "Componente", "FreteValor",
        "ISS", "Veiculo"};
    // Same return as above: one shared, read-only instance for all callers.
    return names;
}

// Contains the MDFe, MDFeManual, MDFeAquaviario and CIOT entries. StatusMDFe is not in this list;
// it appears in the Cargas, CTe and MDFe enumeration lists.
const QStringList& kWSMDFeComplexTypes()
{
    // Initialized on first call, like the others. Its order is the order written, and a caller
    // that uses positions would see them shift if an entry were inserted here.
    static const QStringList names = {
        "TipoComunicacaoRastreador", "CIOT", "Banco", "Proprietario", "Regiao", "Pais",
        "SegmentoVeiculo", "TecnologiaRastreador", "PaginacaoOfMDFeUBGeyIFJ",
        "ProtocoloMDFeManual", "CentroResultado", "ValePedagio", "MDFe", "Empresa",
        "Localidade", "Equipamento", "Marca", "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU",
        "RetornoOfStatusMDFeCgwIm_SdB", "RetornoOfboolean", "RetornoOfstring",
        "RetornoOfMDFeUBGeyIFJ", "RetornoOfProtocoloMDFeManualUBGeyIFJ", "Certificado",
        "Modelo", "Pessoa", "Navio", "Schedule", "Viagem", "TerminalPorto",
        "MotoristaContato", "Anexo", "MDFeAquaviario", "Porto", "MesoRegiao",
        "EnderecoDadosComplementares", "Endereco", "DadosBancarios", "Motorista",
        "MDFeManual", "Veiculo", "DivisaoCapacidadeModeloVeicular", "ModeloVeicular",
        "UnidadeDeMedida", "TipoOperacao", "GrupoPessoa"};
    // Returns the shared static by reference.
    return names;
}

// Unlike the other contract lists, several entries here start in lowercase, such as programacao
// and the sgr-prefixed names. Plain names such as Retorno, Table1 and Item also appear. QString
// comparison is case-sensitive by default, so the case must be kept exactly for these to match.
const QStringList& kWSIntegracaoRavexComplexTypes()
{
    // Names such as Viagem, Pessoa, NotaFiscal and Produto have the same text as entries in the
    // Cargas list, but the two lists stay separate, so finding a name in one says nothing about
    // the other.
    static const QStringList names = {
        "sgrRetornaReservasClienteResult", "ReturnDataset", "sgrRetornaReservasCliente",
        "sgrAdicionarProgramacaoResult", "Retorno", "Table1", "sgrCancelaProgramacaoResult",
        "sgrEditarProgramacaoResult", "programacao", "DestinatarioProgramacao", "Viagem",
        "Anomalia", "CoordenadaRoteiro", "Indicadores", "RoteiroViagem", "ViagemPlanejada",
        "EntregaPlanejada", "StatusVeiculo", "ItemAnomalia", "NotaEntregue", "Pessoa",
        "Motorista", "Item", "Entrega", "NotaFiscal", "RetornoDevolucao", "ItemDevolucao",
        "Cliente", "Transportadora", "Produto"};
    // Returns the shared static by reference.
    return names;
}

// Most entries end in ModeloIntegracao. The rest are Retorno-prefixed names such as
// RetornoInsereSMP and RetornoCancelaSMP, and a few plain ones such as Coordenada and
// FiltroBuscaSMPPlanoViagem.
const QStringList& kApisulLogComplexTypes()
{
    static const QStringList names = {
        "BaseModeloIntegracao", "SMPModeloIntegracao", "ReprogramaSMPModeloIntegracao",
        "SMPResumidaModeloIntegracao", "TipoCargaModeloIntegracao",
        "SMPPlanoViagemPontoInteresseModeloIntegracao",
        "PreSMPCarregamentoModeloIntegracao", "SMPPlanoViagemModeloIntegracao",
        "PreSMPModeloIntegracao", "PreSMPMotoristaModeloIntegracao",
        "PreSMPPontoCargaModeloIntegracao", "SMPPontoCargaModeloIntegracao", "Coordenada",
        "MotoristaModeloIntegracao", "RastreadorModeloIntegracao",
        "VeiculoModeloIntegracao", "PreSMPVeiculoModeloIntegracao",
        "PreSMPRastreadorModeloIntegracao", "SMPPontoDocumentoSMPModeloIntegracao",
        "SMPPontoModeloIntegracao", "SMPPontoReprogramacaoModeloIntegracao",
        "PreSMPPontoModeloIntegracao", "BuscaTiposCargaModeloIntegracao",
        "FinalizaSMPModeloIntegracao", "BuscaTipoCargaModeloIntegracao",
        "CancelaSMPModeloIntegracao", "BuscaSMPPlanoViagemModeloIntegracao",
        "FiltroBuscaSMPPlanoViagem", "BuscaSMPModeloIntegracao", "RetornoMensagem",
        "RetornoModelo", "RetornoMensagemModelo", "RetornoInserePreSMP",
        "RetornoReprogramaSMP", "RetornoAtualizaPreSMPCarregamento", "RetornoFinalizaSMP",
        "RetornoInserePontoSMP", "RetornoBuscaTiposCarga", "RetornoBuscaSMPPlanoViagem",
        "RetornoBuscaTipoCarga", "RetornoCancelaSMP", "RetornoInsereSMP",
        "RetornoBuscaListaSMP", "RetornoBuscaSMP"};
    // Returns the shared static by reference.
    return names;
}

// Holds two entries, both starting in lowercase: requestTO and fieldTO.
const QStringList& kWS_PamCardComplexTypes()
{
    static const QStringList names = {
        "requestTO", "fieldTO"};
    // Even a two-entry list is returned as a QStringList, so code that walks the lists can treat
    // every contract the same way.
    return names;
}

// Holds a single entry, CepStruct. It is still returned as a list rather than a lone string.
const QStringList& kWS_CEPComplexTypes()
{
    static const QStringList names = {
        "CepStruct"};
    return names;
}

// Holds a single entry, NFeStruct. That text is not used as a name in any of the larger lists.
const QStringList& kWS_MDEComplexTypes()
{
    static const QStringList names = {
        "NFeStruct"};
    return names;
}

// Enumeration names only. OrgaoEmissorRG and ModoCompraValePedagioTarget appear in all four
// enumeration lists, and this list also holds entries such as Vazio and OpcaoSimNao.
const QStringList& kWSCargasEnumerations()
{
    static const QStringList names = {
        "OrgaoEmissorRG", "TipoServico", "TipoCTE", "StatusMDFe", "TipoDocumentoCTe",
        "TipoDocumentoAnulacao", "OpcaoSimNao", "TipoAverbacaoCTe", "TipoPagamento",
        "TipoDocumentoAverbacao", "FormaAverbacaoCTE", "StatusAverbacaoCTe", "TipoTomador",
        "TipoPropostaFeeder", "TipoSeguro", "TipoRateioProdutos", "TipoImpressao",
        "TipoAmbiente", "TipoProprietarioVeiculo", "TipoTipoSubareaCliente",
        "TipoIntegracao", "TipoUltimoPontoRoteirizacao", "Vazio", "TipoModal", "TipoArea",
        "ModoCompraValePedagioTarget", "TipoVeiculo", "TipoMotorista", "TipoParentesco",
        "TipoRodado", "TipoPropriedadeVeiculo", "TipoCarroceria",
        "TipoPropriedadeContainer", "SituacaoCarga", "SituacaoCancelamentoCarga",
        "TipoComponenteFrete", "AcondicionamentoCarga", "SituacaoCTeSefaz",
        "TipoCancelamentoCarga", "DirecaoViagemMultimodal", "UsoMaterial", "SituacaoFilial",
        "TipoInclusaoPedagioBaseCalculoICMS", "TipoEmbarcacao", "TipoServicoCarga",
        "TipoOperacaoNotaFiscal", "EstadoCivil", "DiaSemana", "TipoFilial",
        "TipoFavorecidoCIOT", "TipoEmissaoCTeDocumentos", "RegimeTributario",
        "Escolaridade", "TipoContaBanco", "TipoPagamentoCIOT", "ParametroRateioFormula",
        "TipoCobrancaMultimodal", "ModalPropostaMultimodal", "TipoModeloVeicularCarga",
        "IndicadorIE", "TipoServicoMultimodal", "TipoPropostaMultimodal", "TipoPessoa",
        "UnidadeMedida", "IndicativoColetaEntrega", "TipoComercial",
        "SituacaoRetornoFreteRota", "TipoCanhoto", "SituacaoDigitalizacaoCanhoto",
        "SituacaoCanhoto", "FretePrepaid", "TipoTrafego", "FerroviaResponsavel",
        "InformacaoManuseio", "UnidadeDeMedidaCTeAereo", "TipoOutroDocumento",
        "ModeloNotaFiscal", "ClassificacaoNFe", "TipoIMO", "SituacaoTrackingDocumentacao",
        "TipoProbe", "SituacaoAlteracaoPedido", "RetornoSolicitacaoCancelamento",
        "TipoTrackingDocumentacao", "TipoPedido", "PagamentoMaritimo", "SituacaoNFeSefaz",
        "ModalidadePagamentoFrete", "TipoCalculoCargaFracionada", "StatusPedidoEmbarcador",
        "StatusEXP"};
    // Returns the shared static by reference.
    return names;
}

// StatusNfe here is spelled differently from StatusMDFe in the other enumeration lists.
// TipoCompraValePedagio appears here and in the MDFe list but not in the Cargas or CTe enumeration
// lists.
const QStringList& kWSNFeEnumerations()
{
    static const QStringList names = {
        "TipoTomador", "TipoPropostaFeeder", "UnidadeMedida", "TipoPessoa", "StatusNfe",
        "TipoComponenteFrete", "RetornoSolicitacaoCancelamento", "TipoDocumentoAverbacao",
        "TipoPagamento", "FormaAverbacaoCTE", "TipoProprietarioVeiculo",
        "TipoCompraValePedagio", "DirecaoViagemMultimodal", "TipoCobrancaMultimodal",
        "TipoPropostaMultimodal", "ModalPropostaMultimodal", "TipoContaBanco",
        "TipoModeloVeicularCarga", "RegimeTributario", "TipoEmissaoCTeDocumentos",
        "ParametroRateioFormula", "TipoServicoMultimodal", "IndicadorIE",
        "TipoPropriedadeContainer", "TipoCanhoto", "ClassificacaoNFe",
        "SituacaoDigitalizacaoCanhoto", "SituacaoCanhoto", "TipoPropriedadeVeiculo",
        "TipoRodado", "TipoCarroceria", "TipoParentesco", "TipoMotorista",
        "TipoServicoCarga", "TipoEmbarcacao", "TipoInclusaoPedagioBaseCalculoICMS",
        "ModoCompraValePedagioTarget", "TipoNotaFiscalIntegrada", "EstadoCivil",
        "TipoFilial", "SituacaoFilial", "ModalidadePagamentoFrete", "TipoFavorecidoCIOT",
        "TipoPagamentoCIOT", "TipoVeiculo", "Escolaridade", "TipoOperacaoNotaFiscal",
        "UsoMaterial", "SituacaoNFeSefaz", "OrgaoEmissorRG"};
    // Returns the shared static by reference.
    return names;
}

// Holds TipoCampoCCe, StatusCCe, SituacaoFatura and StatusTitulo. It also holds UnidadeMedida,
// which appears as well in kWSCTeComplexTypes, so looking a name up in only one of the two CTe
// lists can miss it.
const QStringList& kWSCTeEnumerations()
{
    static const QStringList names = {
        "TipoImpressao", "TipoPagamento", "FormaAverbacaoCTE", "TipoAmbiente",
        "TipoDocumentoCTe", "TipoPropostaFeeder", "TipoSeguro", "OrgaoEmissorRG",
        "IntegradoraAverbacao", "StatusAverbacaoCTe", "TipoAverbacaoCTe",
        "TipoDocumentoAnulacao", "UnidadeMedida", "TipoPessoa", "StatusMDFe",
        "SeguradoraAverbacao", "SituacaoAverbacaoFechamento", "TipoCampoCCe", "StatusCCe",
        "OpcaoSimNao", "TipoProprietarioVeiculo", "TipoCTE", "TipoServico", "TipoTomador",
        "ResponsavelSeguro", "TipoContaBanco", "TipoServicoMultimodal", "IndicadorIE",
        "ParametroRateioFormula", "TipoPropostaMultimodal", "TipoModeloVeicularCarga",
        "ModalPropostaMultimodal", "TipoCobrancaMultimodal", "SituacaoFatura",
        "DirecaoViagemMultimodal", "TipoEmbarcacao", "StatusTitulo",
        "TipoPropriedadeVeiculo", "TipoRodado", "ModoCompraValePedagioTarget",
        "ModeloNotaFiscal", "TipoOutroDocumento", "UnidadeDeMedidaCTeAereo", "TipoTrafego",
        "SituacaoDocumento", "InformacaoManuseio", "FerroviaResponsavel", "TipoCarroceria",
        "TipoDocumentoRetorno", "TipoPropriedadeContainer", "Escolaridade",
        "TipoPagamentoCIOT", "RegimeTributario", "TipoEmissaoCTeDocumentos",
        "TipoFavorecidoCIOT", "TipoModal", "TipoComponenteFrete", "TipoVeiculo",
        "SituacaoCTeSefaz", "EstadoCivil", "TipoParentesco", "TipoMotorista"};
    // Returns the shared static by reference.
    return names;
}

// Among the enumeration lists, only this one holds TipoModalMDFe; the Cargas and CTe lists have
// TipoModal instead. TipoDocumentoRetorno is shared with the CTe list.
const QStringList& kWSMDFeEnumerations()
{
    static const QStringList names = {
        "TipoInclusaoPedagioBaseCalculoICMS", "TipoModalMDFe", "DirecaoViagemMultimodal",
        "TipoEmbarcacao", "ModoCompraValePedagioTarget", "TipoVeiculo", "TipoMotorista",
        "TipoCarroceria", "TipoRodado", "TipoPropriedadeVeiculo", "TipoProprietarioVeiculo",
        "StatusMDFe", "UnidadeMedida", "TipoCompraValePedagio", "TipoPessoa",
        "TipoModeloVeicularCarga", "TipoDocumentoRetorno", "ModalPropostaMultimodal",
        "TipoPropostaMultimodal", "TipoCobrancaMultimodal", "TipoContaBanco",
        "TipoPagamentoCIOT", "Escolaridade", "TipoParentesco", "EstadoCivil",
        "TipoFavorecidoCIOT", "IndicadorIE", "TipoServicoMultimodal",
        "ParametroRateioFormula", "TipoEmissaoCTeDocumentos", "RegimeTributario",
        "OrgaoEmissorRG"};
    // Returns the shared static by reference.
    return names;
}

// These are operation names, not type names. Names that look alike are separate entries:
// BuscarCargasPorTransportador, BuscarCargasPorTransportadorV2 and BuscarCargaPorTransportador all
// appear. A lookup must therefore use the exact name, not a prefix or a case-insensitive match.
const QStringList& kICargasOperations()
{
    // The list ends with IniciarViagem, FinalizarViagem and AtualizarPrevisaoEntrega. New
    // operations added at the end leave the positions of existing entries unchanged.
    static const QStringList names = {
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
        "ConfirmarIntegracaoCancelamentoTransportador", "BuscarDiarioBordo",
        "AlterarPedido", "AtualizarModeloVeicularCarga", "BuscarReciboValePedagio",
        "BuscarListaReciboValePedagio", "BuscarDocumentoCIOT",
        "ConsultarAlteracoesPedidosFinalizadas", "BuscarCargasComCanhotosDigitalizados",
        "CriarFaixaTemperatura", "AtualizarFaixaTemperatura", "BuscarEDINotfisCargas",
        "BuscarAgrupamentoCarga", "ConfirmarConsultaAlteracoesPedidosFinalizadas",
        "BuscarCargaPedidoDestinado", "BuscarDetalhesValePedagio",
        "ConfirmarIntegracaoCargaPedidoDestinado",
        "DisponibilizarCargaPedidosDestinadoParaSeparacao", "BuscarCargaPorTransportador",
        "SalvarProduto", "IniciarViagem", "FinalizarViagem", "AtualizarPrevisaoEntrega"};
    // Returns the shared static by reference.
    return names;
}

// IntegrarDadosCTesAnteriores, IntegrarCTesAnteriores and IntegrarDadosCTeAnteriores are three
// separate entries, as are BuscarCTes and BuscarCTesTk. Removing one because it looks like a
// duplicate would drop a distinct operation name.
const QStringList& kICTeOperations()
{
    static const QStringList names = {
        "BuscarAverbacaoCTes", "BuscarCTes", "BuscarCTesTk", "BuscarCTesPorCarga",
        "BuscarCTesPorOcorrencia", "BuscarCTesPorBoleto", "BuscarCTesPorPeriodo",
        "BuscarCTesPorPeriodoTk", "BuscarCTesComplementaresAguardandoIntegracao",
        "ConfirmarIntegracaoCTeComplementar", "GerarCCe", "EnviarCCe",
        "ConfirmarRecebimentoCancelamentoCTeComplementar", "BuscarCTePorProtocolo",
        "InformarPrevisaoPagamentoCTe", "ConfirmarPagamentoCTe",
        "BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta",
        "BuscarTitulosPorPeriodo", "BuscarCTeCanceladoPorProtocolo",
        "ConfirmarConsultaCTeCancelado", "BuscarOutrosDocsPorPeriodo", "BuscarFaturaCTes",
        "QuitarTituloCTe", "BuscarFaturasCTePorProtocolo", "BuscarNotaFiscal",
        "BuscarCTesFaturadosPendenteDeIntegracao", "ConfirmarIntegracaoCTeFaturado",
        "VerificarSituacaoCTe", "EnviarArquivoXMLCTe", "AnularCTe",
        "IntegrarDadosCTesAnteriores", "IntegrarCTesAnteriores", "ReemitirCTesRejeitados",
        "RetornarIntegracaoPagamento", "BuscarCTePorChave", "EnviarCTeAnterior",
        "EnviarDadosAverbacao", "BuscarDadosAverbacao", "SalvarDadosDoMercante",
        "IntegrarDadosCTeAnteriores", "RealizarAnulacaoGerencial", "EnviarCTe"};
    // Returns the shared static by reference.
    return names;
}

// clang-format on

} // namespace keldo::integration::names
