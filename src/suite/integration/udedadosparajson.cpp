/*
 * Builds and frees the five global mapping lists used for boleto registration.
 * CriarListasDeDadosParaJSON fills each global from a constant table. Title and print rows are
 * keyed by their data-set column and map it to a JSON field. Payee, account and agreement rows are
 * keyed by JSON field name and carry only a type. LiberarListasDeDadosParaJSON resets them all, so
 * the globals hold lists only between those two calls.
 */
#include "integration/udedadosparajson.h"

namespace keldo::integration {

// Null until CriarListasDeDadosParaJSON runs, and null again after LiberarListasDeDadosParaJSON.
std::unique_ptr<TMappingList> ListaCamposTitulo;
std::unique_ptr<TMappingList> ListaCamposImpressao;
std::unique_ptr<TMappingList> ListaCamposCedente;
std::unique_ptr<TMappingList> ListaCamposConta;
std::unique_ptr<TMappingList> ListaCamposConvenio;

namespace {

using enum TJSONTipoCampo;

// One title row: the source column, its JSON type and the JSON field it feeds.
struct TituloRow
{
    const char* column;
    TJSONTipoCampo type;
    const char* jsonField;
};

// One row of a list keyed by JSON field, holding the field name and its type.
struct FieldRow
{
    const char* jsonField;
    TJSONTipoCampo type;
};

// Titles: keyed by the column; the empty columns are JSON fields the data set does not feed.
const TituloRow kTitulo[] = {
    {"LOCAL_PAGAMENTO", tpString, "TituloLocalPagamento"},
    {"CONTA_CORRENTE_DEFAULT", tpString, "CedenteContaNumero"},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", tpString, "CedenteContaNumeroDV"},
    {"ID_ESPECIE_COBRANCA", tpString, "CedenteConvenioNumero"},
    {"CODIGO_BANCO", tpString, "CedenteContaCodigoBanco"},
    {"CNPJ_CLIENTE", tpString, "SacadoCPFCNPJ"},
    {"EMAIL_FINANCEIRO", tpString, "SacadoEmail"},
    {"ENDERECO_NUMERO_PLUGBOLETO", tpString, "SacadoEnderecoNumero"},
    {"BAIRRO", tpString, "SacadoEnderecoBairro"},
    {"CEP", tpString, "SacadoEnderecoCep"},
    {"CIDADE", tpString, "SacadoEnderecoCidade"},
    {"COMPLEMENTO_CEDENTE", tpString, "SacadoEnderecoComplemento"},
    {"ENDERECO", tpString, "SacadoEnderecoLogradouro"},
    {"SacadoEnderecoPais", tpString, "SacadoEnderecoPais"},
    {"UF", tpString, "SacadoEnderecoUf"},
    {"NOME_CLIENTE", tpString, "SacadoNome"},
    {"SacadoTelefone", tpString, "SacadoTelefone"},
    {"SacadoCelular", tpString, "SacadoCelular"},
    {"DATA_EMISSAO", tpString, "TituloDataEmissao"},
    {"DATA_VENCIMENTO", tpString, "TituloDataVencimento"},
    {"NUMERO_TITULO_BANCO", tpString, "TituloNossoNumero"},
    {"NUMERO_TITULO", tpString, "TituloNumeroDocumento"},
    {"VALOR", tpMoney, "TituloValor"},
    {"ACEITE_COBRANCA", tpString, "TituloAceite"},
    {"TituloDocEspecie", tpString, "TituloDocEspecie"},
    {"", tpString, "TituloCodDesconto"},
    {"DATA_DESCONTO", tpString, "TituloDataDesconto"},
    {"DESCONTO", tpString, "TituloValorDescontoTaxa"},
    {"", tpString, "TituloCodDesconto2"},
    {"", tpString, "TituloDataDesconto2"},
    {"", tpString, "TituloValorDescontoTaxa2"},
    {"", tpString, "TituloCodigoJuros"},
    {"", tpString, "TituloDataJuros"},
    {"", tpString, "TituloValorJuros"},
    {"TituloCodigoMulta", tpString, "TituloCodigoMulta"},
    {"TituloDataMulta", tpString, "TituloDataMulta"},
    {"MULTA", tpString, "TituloValorMultaTaxa"},
    {"TituloCodProtesto", tpString, "TituloCodProtesto"},
    {"DIAS_PROTESTO", tpString, "TituloPrazoProtesto"},
    {"", tpString, "TituloCodBaixaDevolucao"},
    {"", tpString, "TituloPrazoBaixa"},
    {"", tpString, "TituloSacadorAvalista"},
    {"", tpString, "TituloSacadorAvalistaEndereco"},
    {"", tpString, "TituloSacadorAvalistaCidade"},
    {"", tpString, "TituloSacadorAvalistaCEP"},
    {"", tpString, "TituloSacadorAvalistaUF"},
    {"", tpString, "TituloInscricaoSacadorAvalista"},
    {"", tpString, "TituloEmissaoBoleto"},
    {"", tpString, "TituloCategoria"},
    {"", tpString, "TituloPostagemBoleto"},
    {"", tpString, "TituloCodEmissaoBloqueto"},
    {"", tpString, "TituloOutrosAcrescimos"},
    {"", tpString, "TituloInformacoesAdicionais"},
    {"", tpString, "TituloInstrucoes"},
    {"", tpString, "TituloParcela"},
    {"", tpString, "TituloVariacaoCarteira"},
    {"", tpString, "TituloCodigoReferencia"},
    {"", tpString, "TituloTipoCobranca"},
};
// Each row yields a mapping with empty column and API names, so rowToJson would skip every one of
// them.
const FieldRow kCedente[] = {
    {"CedenteRazaoSocial", tpString},
    {"CedenteNomeFantasia", tpString},
    {"CedenteCPFCNPJ", tpString},
    {"CedenteEnderecoLogradouro", tpString},
    {"CedenteEnderecoNumero", tpString},
    {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},
    {"CedenteEnderecoCEP", tpString},
    {"CedenteEnderecoCidadeIBGE", tpString},
    {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};
// Two account flags are Boolean. If converted with jsonValueOf, texts such as "S" or "N" become
// true or false.
const FieldRow kConta[] = {
    {"ContaCodigoBanco", tpString},        {"ContaAgencia", tpString},
    {"ContaAgenciaDV", tpString},          {"ContaNumero", tpString},
    {"ContaNumeroDV", tpString},           {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString}, {"ContaCodigoEmpresa", tpString},
    {"ContaValidacaoAtiva", tpBoolean},    {"ContaImpressaoAtualizada", tpBoolean},
};
// Conta and ConvenioDensidaDeRemessa are integers, so text like "3" becomes 3 and "3.5" raises
// EJsonMappingError.
const FieldRow kConvenio[] = {
    {"ConvenioNumero", tpString},
    {"ConvenioDescricao", tpString},
    {"ConvenioCarteira", tpString},
    {"ConvenioEspecie", tpString},
    {"ConvenioPadraoCNAB", tpString},
    {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},
    {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId", tpString},
    {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},
    {"ConvenioEstacao", tpString},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};

// Each entry is keyed by its column. Rows with an empty column keep that empty name in their
// mapping, which makes rowToJson skip them.
std::unique_ptr<TMappingList> byColumn(const TituloRow* rows, std::size_t count)
{
    auto list = std::make_unique<TMappingList>();
    for (std::size_t i = 0; i < count; ++i) {
        // The tables hold char literals, so each one is converted with fromLatin1.
        const QString column = QString::fromLatin1(rows[i].column);
        list->AddObject(column, std::make_unique<TDeDadosParaJSON>(
                                    column, QString::fromLatin1(rows[i].jsonField), rows[i].type));
    }
    return list;
}

// Keyed by the JSON field; the mapping objects carry the type only.
std::unique_ptr<TMappingList> byJsonField(const FieldRow* rows, std::size_t count)
{
    // The mapping objects carry empty column and API names; only the list key and the type
    // identify the field.
    auto list = std::make_unique<TMappingList>();
    for (std::size_t i = 0; i < count; ++i)
        list->AddObject(QString::fromLatin1(rows[i].jsonField),
                        std::make_unique<TDeDadosParaJSON>(QString(), QString(), rows[i].type));
    return list;
}

// A single print-type row. Its integer type means rowToJson turns "2" into 2 and rejects "2.5".
const TituloRow kImpressao[] = {
    {"TIPO_IMPRESSAO_PLUGBOLETO", tpInteger, "TipoImpressao"},
};

} // namespace

void CriarListasDeDadosParaJSON()
{
    // Running this again replaces each list, and unique_ptr frees the previous one.
    ListaCamposTitulo = byColumn(kTitulo, std::size(kTitulo));
    ListaCamposImpressao = byColumn(kImpressao, std::size(kImpressao));
    ListaCamposCedente = byJsonField(kCedente, std::size(kCedente));
    ListaCamposConta = byJsonField(kConta, std::size(kConta));
    ListaCamposConvenio = byJsonField(kConvenio, std::size(kConvenio));
}

void LiberarListasDeDadosParaJSON()
{
    // Freeing a mapping object cannot fail; a list never built is simply skipped.
    for (auto* list : {&ListaCamposTitulo, &ListaCamposImpressao, &ListaCamposCedente,
                       &ListaCamposConta, &ListaCamposConvenio})
        list->reset();
}

} // namespace keldo::integration
