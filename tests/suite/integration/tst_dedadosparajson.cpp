// The column-to-JSON mapping lists (contents and order, building and freeing) and the
// conversion of a data-set row into the JSON object a list describes.

#include "integration/contractunits.h"
#include "integration/rowjson.h"
#include "integration/udedadosparajson.h"

#include "format/formatting.h"

#include <QtTest>

using namespace keldo;
using namespace keldo::integration;

namespace {

using enum TJSONTipoCampo;

// One expected entry of a mapping list, compared field by field with the built list: key is the
// string stored at that index, jsonField the API name, column the data-set column, and type the
// JSON type. In kTitulo the key always equals the column, and both are empty together.
struct ListRow
{
    const char* key;
    const char* jsonField;
    const char* column;
    TJSONTipoCampo type;
};

// clang-format off
const ListRow kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", "LOCAL_PAGAMENTO", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", "CONTA_CORRENTE_DEFAULT", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", "DIGITO_CONTA_CORRENTE_DEFAULT", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", "ID_ESPECIE_COBRANCA", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", "CODIGO_BANCO", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", "CNPJ_CLIENTE", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", "EMAIL_FINANCEIRO", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", "ENDERECO_NUMERO_PLUGBOLETO", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", "BAIRRO", tpString},
    {"CEP", "SacadoEnderecoCep", "CEP", tpString},
    {"CIDADE", "SacadoEnderecoCidade", "CIDADE", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", "COMPLEMENTO_CEDENTE", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", "ENDERECO", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", "UF", tpString},
    {"NOME_CLIENTE", "SacadoNome", "NOME_CLIENTE", tpString},
    {"SacadoTelefone", "SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", "DATA_EMISSAO", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", "DATA_VENCIMENTO", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", "NUMERO_TITULO_BANCO", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", "NUMERO_TITULO", tpString},
    {"VALOR", "TituloValor", "VALOR", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", "ACEITE_COBRANCA", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", "TituloDocEspecie", tpString},
    {"", "TituloCodDesconto", "", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", "DATA_DESCONTO", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", "DESCONTO", tpString},
    {"", "TituloCodDesconto2", "", tpString},
    {"", "TituloDataDesconto2", "", tpString},
    {"", "TituloValorDescontoTaxa2", "", tpString},
    {"", "TituloCodigoJuros", "", tpString},
    {"", "TituloDataJuros", "", tpString},
    {"", "TituloValorJuros", "", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", "MULTA", tpString},
    {"TituloCodProtesto", "TituloCodProtesto", "TituloCodProtesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", "DIAS_PROTESTO", tpString},
    {"", "TituloCodBaixaDevolucao", "", tpString},
    {"", "TituloPrazoBaixa", "", tpString},
    {"", "TituloSacadorAvalista", "", tpString},
    {"", "TituloSacadorAvalistaEndereco", "", tpString},
    {"", "TituloSacadorAvalistaCidade", "", tpString},
    {"", "TituloSacadorAvalistaCEP", "", tpString},
    {"", "TituloSacadorAvalistaUF", "", tpString},
    {"", "TituloInscricaoSacadorAvalista", "", tpString},
    {"", "TituloEmissaoBoleto", "", tpString},
    {"", "TituloCategoria", "", tpString},
    {"", "TituloPostagemBoleto", "", tpString},
    {"", "TituloCodEmissaoBloqueto", "", tpString},
    {"", "TituloOutrosAcrescimos", "", tpString},
    {"", "TituloInformacoesAdicionais", "", tpString},
    {"", "TituloInstrucoes", "", tpString},
    {"", "TituloParcela", "", tpString},
    {"", "TituloVariacaoCarteira", "", tpString},
    {"", "TituloCodigoReferencia", "", tpString},
    {"", "TituloTipoCobranca", "", tpString},
};
// The Cedente, Conta and Convenio lists give only a key and a type; the data-set column and the
// API name stay empty.
const ListRow kCedente[] = {
    {"CedenteRazaoSocial", "", "", tpString},
    {"CedenteNomeFantasia", "", "", tpString},
    {"CedenteCPFCNPJ", "", "", tpString},
    {"CedenteEnderecoLogradouro", "", "", tpString},
    {"CedenteEnderecoNumero", "", "", tpString},
    {"CedenteEnderecoComplemento", "", "", tpString},
    {"CedenteEnderecoBairro", "", "", tpString},
    {"CedenteEnderecoCEP", "", "", tpString},
    {"CedenteEnderecoCidadeIBGE", "", "", tpString},
    {"CedenteTelefone", "", "", tpString},
    {"CedenteEmail", "", "", tpString},
};
// Two entries here are booleans, so the type check covers more than strings.
const ListRow kConta[] = {
    {"ContaCodigoBanco", "", "", tpString},
    {"ContaAgencia", "", "", tpString},
    {"ContaAgenciaDV", "", "", tpString},
    {"ContaNumero", "", "", tpString},
    {"ContaNumeroDV", "", "", tpString},
    {"ContaTipo", "", "", tpString},
    {"ContaCodigoBeneficiario", "", "", tpString},
    {"ContaCodigoEmpresa", "", "", tpString},
    {"ContaValidacaoAtiva", "", "", tpBoolean},
    {"ContaImpressaoAtualizada", "", "", tpBoolean},
};
// Fifteen entries, matching the count listContents expects for list 4.
const ListRow kConvenio[] = {
    {"ConvenioNumero", "", "", tpString},
    {"ConvenioDescricao", "", "", tpString},
    {"ConvenioCarteira", "", "", tpString},
    {"ConvenioEspecie", "", "", tpString},
    {"ConvenioPadraoCNAB", "", "", tpString},
    {"ConvenioReiniciarDiariamente", "", "", tpBoolean},
    {"ConvenioNumeroRemessa", "", "", tpString},
    {"ConvenioUtilizaVan", "", "", tpBoolean},
    {"Conta", "", "", tpInteger},
    {"ConvenioDensidaDeRemessa", "", "", tpInteger},
    {"ConvenioApiId", "", "", tpString},
    {"ConvenioApiKey", "", "", tpString},
    {"ConvenioApiSecret", "", "", tpString},
    {"ConvenioEstacao", "", "", tpString},
    {"ConvenioNossoNumeroBanco", "", "", tpBoolean},
};
// clang-format on

struct MapRow : RowSource
{
    // The row's columns. A column missing from the hash counts as missing, which is not the same
    // as a column that holds a null value.
    QHash<QString, RowValue> values;
    // Returns nullopt for an absent column, so rowToJson can tell a missing column from a null one
    // and apply its MissingColumn rule.
    std::optional<RowValue> fieldValue(const QString& column) const override
    {
        // The contains check is needed because QHash::value would return a default-constructed
        // RowValue for an absent key, hiding the difference.
        if (!values.contains(column))
            return std::nullopt;
        return values.value(column);
    }
};

// Builds a RowValue from a type and a variant. The variant defaults to empty, which the Null rows
// rely on.
RowValue value(RowValue::Type type, const QVariant& v = {})
{
    return RowValue{type, v};
}

} // namespace

// These declarations let QTest::addColumn and QFETCH carry RowValue and TJSONTipoCampo through the
// data tables.
Q_DECLARE_METATYPE(RowValue)
Q_DECLARE_METATYPE(TJSONTipoCampo)

class tst_DeDadosParaJSON : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void listContents_data();
    void listContents();
    void emptyKeysKeepTheirPlaces();
    void printList();
    void freeingToleratesListsNeverBuilt();
    void mappingSetters();
    void valueFormats_data();
    void valueFormats();
    void invalidValues_data();
    void invalidValues();
    void rowToJsonOmitsUnmappedFields();
    void missingColumn();
};

// Runs before every test function, so each one starts with the units initialized, even after a
// test that finalizes them.
void tst_DeDadosParaJSON::init()
{
    initializeUnits();
}

// Runs once after the last test function and releases what initializeUnits set up.
void tst_DeDadosParaJSON::cleanupTestCase()
{
    finalizeUnits();
}

// Adds one data row per expected entry. Each row is tagged with the list name and a 1-based
// position, for example "titulo 26", and carries the list number that listContents uses as an
// index into its arrays.
void tst_DeDadosParaJSON::listContents_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("jsonField");
    QTest::addColumn<TJSONTipoCampo>("type");
    // i is 0-based for the lookup in the list, while the tag shows i + 1 so it reads like a
    // position.
    auto add = [](int list, const char* name, const ListRow* rows, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            QTest::addRow("%s %d", name, int(i + 1))
                << list << int(i) << QString::fromLatin1(rows[i].key)
                << QString::fromLatin1(rows[i].column) << QString::fromLatin1(rows[i].jsonField)
                << rows[i].type;
    };
    // List 1, the print list, is skipped here; printList checks it separately.
    add(0, "titulo", kTitulo, std::size(kTitulo));
    add(2, "cedente", kCedente, std::size(kCedente));
    add(3, "conta", kConta, std::size(kConta));
    add(4, "convenio", kConvenio, std::size(kConvenio));
}

void tst_DeDadosParaJSON::listContents()
{
    QFETCH(int, list);
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(QString, jsonField);
    QFETCH(TJSONTipoCampo, type);
    // The order must match the list numbers in the data (0 titulo, 1 impressao, 2 cedente, 3
    // conta, 4 convenio), and counts is parallel to it.
    const TMappingList* lists[] = {ListaCamposTitulo.get(), ListaCamposImpressao.get(),
                                   ListaCamposCedente.get(), ListaCamposConta.get(),
                                   ListaCamposConvenio.get()};
    // Checking Count on every row also catches entries past the end of a table. For example,
    // titulo must hold exactly 58 entries even though each row looks at only one of them.
    const int counts[] = {58, 1, 11, 10, 15};
    const TMappingList* l = lists[list];
    // A null pointer here means that list was never built.
    QVERIFY(l);
    QCOMPARE(l->Count(), counts[list]);
    // Strings(index) is the key. For titulo it is the column name, or empty for the entries that
    // map to nothing.
    QCOMPARE(l->Strings(index), key);
    QCOMPARE(l->Objects(index)->NomeColunaDataSet(), column);
    QCOMPARE(l->Objects(index)->NomeColunaAPI(), jsonField);
    QCOMPARE(l->Objects(index)->TipoDoCampoJSON(), type);
}

// Collects the 1-based positions of titulo entries with an empty key. Each of these must also have
// no data-set column but must keep its API name, so the field stays in place in the list without
// reading anything.
void tst_DeDadosParaJSON::emptyKeysKeepTheirPlaces()
{
    QList<int> empty;
    for (int i = 0; i < ListaCamposTitulo->Count(); ++i) {
        if (ListaCamposTitulo->Strings(i).isEmpty()) {
            empty << i + 1;
            QVERIFY(ListaCamposTitulo->Objects(i)->NomeColunaDataSet().isEmpty());
            QVERIFY(!ListaCamposTitulo->Objects(i)->NomeColunaAPI().isEmpty());
        }
    }
    // Positions 26 and 29 to 34 (7 entries) plus 40 to 58 (19 entries) make the 26 empty keys.
    QList<int> expected = {26, 29, 30, 31, 32, 33, 34};
    for (int i = 40; i <= 58; ++i)
        expected << i;
    QCOMPARE(empty, expected);
    QCOMPARE(empty.size(), 26);
    // With 26 entries sharing the empty key, IndexOf returns the first one: 0-based 25, which is
    // position 26.
    QCOMPARE(ListaCamposTitulo->IndexOf(QString()), 25);
}

// The print list holds a single integer mapping. Asking for index 1, past the end, must throw
// std::out_of_range.
void tst_DeDadosParaJSON::printList()
{
    QCOMPARE(ListaCamposImpressao->Count(), 1);
    QCOMPARE(ListaCamposImpressao->Strings(0), QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"));
    const TDeDadosParaJSON* m = ListaCamposImpressao->Objects(0);
    QCOMPARE(m->NomeColunaDataSet(), QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"));
    QCOMPARE(m->NomeColunaAPI(), QStringLiteral("TipoImpressao"));
    QCOMPARE(m->TipoDoCampoJSON(), tpInteger);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, ListaCamposImpressao->Objects(1));
}

// finalizeUnits must leave the lists null. Freeing must then work both when no list was built and
// when only one was. The test rebuilds the units at the end, so titulo has its 58 entries again.
void tst_DeDadosParaJSON::freeingToleratesListsNeverBuilt()
{
    finalizeUnits();
    QVERIFY(!ListaCamposTitulo && !ListaCamposConvenio);
    LiberarListasDeDadosParaJSON(); // none built
    // Builds only the Conta list, by hand, with one entry keyed "x", so that freeing meets a
    // partly built set.
    ListaCamposConta = std::make_unique<TMappingList>();
    ListaCamposConta->AddObject("x", std::make_unique<TDeDadosParaJSON>("", "", tpString));
    LiberarListasDeDadosParaJSON(); // only one built
    QVERIFY(!ListaCamposConta);
    initializeUnits();
    QCOMPARE(ListaCamposTitulo->Count(), 58);
}

// Each setter replaces the value given to the constructor, including the type.
void tst_DeDadosParaJSON::mappingSetters()
{
    TDeDadosParaJSON m("A", "B", tpMoney);
    m.SetNomeColunaDataSet("C");
    m.SetNomeColunaAPI("D");
    m.SetTipoDoCampoJSON(tpDate);
    QCOMPARE(m.NomeColunaDataSet(), QStringLiteral("C"));
    QCOMPARE(m.NomeColunaAPI(), QStringLiteral("D"));
    QCOMPARE(m.TipoDoCampoJSON(), tpDate);
}

// Each row gives an input value, a target JSON type and the JSON expected under the Brazilian
// settings that valueFormats switches on. Examples: 1234.5 as text gives "1234,5" with a decimal
// comma, and a tpDate value comes out in ISO form.
void tst_DeDadosParaJSON::valueFormats_data()
{
    using T = RowValue::Type;
    QTest::addColumn<RowValue>("input");
    QTest::addColumn<TJSONTipoCampo>("type");
    QTest::addColumn<QJsonValue>("expected");
    // day is the date serial. moment adds the time-of-day fraction, so the same value can be
    // checked as a date, with the time dropped, and as a date-time.
    const double day = format::EncodeDate(2024, 3, 5);
    const double moment = day + format::EncodeTime(14, 7, 9);
    // A null value becomes JSON null whatever the target type; tpMoney here is only an example.
    QTest::newRow("null of any type") << value(T::Null) << tpMoney << QJsonValue(QJsonValue::Null);
    QTest::newRow("text") << value(T::String, "Rua A") << tpString << QJsonValue("Rua A");
    QTest::newRow("number as text") << value(T::Float, 1234.5) << tpString << QJsonValue("1234,5");
    QTest::newRow("date as text") << value(T::Date, day) << tpString << QJsonValue("05/03/2024");
    QTest::newRow("integer as text") << value(T::Integer, 42) << tpString << QJsonValue("42");
    QTest::newRow("numeric") << value(T::Float, 0.1) << tpNumeric << QJsonValue(0.1);
    QTest::newRow("numeric from text") << value(T::String, "12,5") << tpNumeric << QJsonValue(12.5);
    QTest::newRow("integer") << value(T::Integer, 7) << tpInteger << QJsonValue(7);
    // A float with no fraction is accepted as an integer, while 2.5 is rejected in invalidValues.
    QTest::newRow("whole float") << value(T::Float, 3.0) << tpInteger << QJsonValue(3);
    // Spaces around integer text are ignored: " 12 " gives 12.
    QTest::newRow("integer text") << value(T::String, " 12 ") << tpInteger << QJsonValue(12);
    QTest::newRow("boolean S") << value(T::String, "S") << tpBoolean << QJsonValue(true);
    QTest::newRow("boolean n") << value(T::String, "n") << tpBoolean << QJsonValue(false);
    QTest::newRow("boolean number") << value(T::Integer, 0) << tpBoolean << QJsonValue(false);
    QTest::newRow("date") << value(T::DateTime, moment) << tpDate << QJsonValue("2024-03-05");
    QTest::newRow("date from text")
        << value(T::String, "05/03/2024") << tpDate << QJsonValue("2024-03-05");
    QTest::newRow("date-time") << value(T::DateTime, moment) << tpDateTime
                               << QJsonValue("2024-03-05T14:07:09");
    // Money is expected rounded to two places with halves going away from zero: 2.675 gives 2.68
    // and -1.005 gives -1.01. Neither decimal is exact in binary.
    QTest::newRow("money rounds half up") << value(T::Float, 2.675) << tpMoney << QJsonValue(2.68);
    QTest::newRow("money negative") << value(T::Float, -1.005) << tpMoney << QJsonValue(-1.01);
    QTest::newRow("money whole") << value(T::Integer, 150) << tpMoney << QJsonValue(150.0);
}

// The global format settings are swapped in only for the conversion.
void tst_DeDadosParaJSON::valueFormats()
{
    QFETCH(RowValue, input);
    QFETCH(TJSONTipoCampo, type);
    QFETCH(QJsonValue, expected);
    const format::FormatSettings saved = format::formatSettings();
    format::formatSettings() = format::brazilianSettings();
    // The first argument is the field name used in error messages, as invalidValues shows with
    // "Field 'VALOR': ".
    const QJsonValue actual = jsonValueOf("COL", input, type);
    // They are restored before QCOMPARE because a failing QCOMPARE returns from the function,
    // which would leave the Brazilian settings in place for later tests.
    format::formatSettings() = saved;
    QCOMPARE(actual, expected);
}

// Each value cannot be converted to its type. Note that "1.234,5", with a thousands separator, is
// rejected as numeric while "12,5" is accepted, and 31/02/2024 is not a real date.
void tst_DeDadosParaJSON::invalidValues_data()
{
    using T = RowValue::Type;
    QTest::addColumn<RowValue>("input");
    QTest::addColumn<TJSONTipoCampo>("type");
    QTest::newRow("fractional integer") << value(T::Float, 2.5) << tpInteger;
    QTest::newRow("text integer") << value(T::String, "doze") << tpInteger;
    QTest::newRow("text number") << value(T::String, "1.234,5") << tpNumeric;
    QTest::newRow("boolean text") << value(T::String, "talvez") << tpBoolean;
    QTest::newRow("date text") << value(T::String, "31/02/2024") << tpDate;
    QTest::newRow("date from boolean") << value(T::Boolean, true) << tpDateTime;
}

// Every conversion failure must throw EJsonMappingError with a message that starts with the field
// name. If nothing is thrown, QFAIL ends the test.
void tst_DeDadosParaJSON::invalidValues()
{
    QFETCH(RowValue, input);
    QFETCH(TJSONTipoCampo, type);
    try {
        jsonValueOf("VALOR", input, type);
        QFAIL("no error");
    } catch (const EJsonMappingError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith("Field 'VALOR': "), e.what());
    }
}

// Gives every non-empty titulo key a column whose value is its own name in lower case. The
// resulting JSON must then hold only the 58 - 26 = 32 mapped fields and must ignore a column the
// list does not name.
void tst_DeDadosParaJSON::rowToJsonOmitsUnmappedFields()
{
    using T = RowValue::Type;
    MapRow row;
    for (int i = 0; i < ListaCamposTitulo->Count(); ++i) {
        const QString column = ListaCamposTitulo->Strings(i);
        if (!column.isEmpty())
            row.values.insert(column, value(T::String, column.toLower()));
    }
    // Overrides VALOR with 99.999, which the tpMoney mapping rounds to two places, giving 100.0 in
    // TituloValor.
    row.values.insert("VALOR", value(T::Float, 99.999));
    row.values.insert("EXTRA_COLUMN", value(T::String, "ignored"));
    const QJsonObject json = rowToJson(*ListaCamposTitulo, row);
    QCOMPARE(json.size(), 58 - 26);
    // NOME_CLIENTE maps to SacadoNome and keeps its text, so the expected value is its lower-cased
    // name.
    QCOMPARE(json.value("SacadoNome").toString(), QStringLiteral("nome_cliente"));
    QCOMPARE(json.value("TituloValor").toDouble(), 100.0);
    QVERIFY(!json.contains("TituloCodDesconto"));
    QVERIFY(!json.contains("EXTRA_COLUMN"));
}

// By default, a mapped column missing from the row throws. With MissingColumn::Omit the field is
// dropped, which leaves the one-entry print list empty. Once the column is present, integer 2
// becomes {"TipoImpressao": 2}.
void tst_DeDadosParaJSON::missingColumn()
{
    MapRow row;
    QVERIFY_THROWS_EXCEPTION(EJsonMappingError, rowToJson(*ListaCamposImpressao, row));
    QCOMPARE(rowToJson(*ListaCamposImpressao, row, MissingColumn::Omit), QJsonObject());
    row.values.insert("TIPO_IMPRESSAO_PLUGBOLETO", value(RowValue::Type::Integer, 2));
    QCOMPARE(rowToJson(*ListaCamposImpressao, row), QJsonObject({{"TipoImpressao", 2}}));
}

// Builds main with a non-GUI application object, since this test needs no widgets.
QTEST_GUILESS_MAIN(tst_DeDadosParaJSON)
#include "tst_dedadosparajson.moc"
