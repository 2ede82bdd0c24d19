// XML form and ownership of the data-contract classes built as C++ classes: optional members
// written only once assigned, required members always, nil and unqualified elements, array item
// names, and each owned object freed once.

#include "xmldump.h"

#include "integration/contractunits.h"
#include "integration/pamcard_types.h"
#include "integration/ravex_retorno.h"
#include "integration/retornoof.h"
#include "integration/rpc_structs.h"
#include "integration/wscargas_valepedagio.h"

#include "soap/remotabletyperegistry.h"
#include "soap/xmlserializer.h"

#include <QtTest>

using namespace keldo;
using namespace keldo::integration;

namespace {

const QString kCarga = QStringLiteral(
    "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga");
const QString kResults = QStringLiteral("http://schemas.datacontract.org/2004/07/SGT.WebService");
const QString kArrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
const QString kPayment = QStringLiteral("http://webservice.pamcard.jee.pamcary.com.br");
const QString kTracking = QStringLiteral("http://tempuri.org");

// Serializes with a default-constructed serializer and flattens the XML into one line per element,
// so a whole document can be compared as a list. An empty element name leaves the choice of root
// name to the serializer; requestUnqualifiedAndUnbounded passes "arg0" to override it.
QStringList dump(const soap::TRemotable& object, const QString& element = {})
{
    return xmlDump(soap::XmlSerializer().toXml(object, element));
}

// Builds one expected line as "depth name {ns}" with " =text" appended only for non-empty text.
// For example, line(1, "Id", kTracking, "0") gives "1 Id {...} =0". An element holding an empty
// string and one with no text therefore produce the same line.
QString line(int depth, const QString& name, const QString& ns, const QString& text = {})
{
    return QStringLiteral("%1 %2 {%3}").arg(depth).arg(name, ns) +
           (text.isEmpty() ? QString() : QStringLiteral(" =") + text);
}

// Builds the derived plaza class but returns it as its base, since arrays of plazas hold
// PracaValePedagio2 pointers. Exactly three members are assigned, so these three are the members a
// plaza built here writes.
std::unique_ptr<WSCargas::PracaValePedagio2> praca(int codigo, const QString& nome,
                                                   const QString& valor)
{
    auto p = std::make_unique<WSCargas::PracaValePedagio>();
    p->SetCodigoPraca(codigo);
    p->SetNomePraca(nome);
    p->SetValor(soap::TXSDecimal::fromString(valor));
    return p;
}

std::unique_ptr<soap::TRemotable> create(const char* unit, const char* className)
{
    // Looks the class up by unit and class name in the global registry, so this only works after
    // initTestCase has run initializeUnits.
    const soap::ClassEntry* entry = soap::RemotableTypeRegistry::global().findClass(
        QString::fromLatin1(unit), QString::fromLatin1(className));
    // qFatal aborts the whole test run rather than failing one test, because no later check could
    // run without the object.
    if (!entry || !entry->factory)
        qFatal("%s.%s has no class", unit, className);
    return entry->factory();
}

} // namespace

class tst_ContractSerialization : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void valePedagioOptionalMembers_data();
    void valePedagioOptionalMembers();
    void valePedagioWithPlazas();
    void retornoRequiredMember_data();
    void retornoRequiredMember();
    void requestUnqualifiedAndUnbounded_data();
    void requestUnqualifiedAndUnbounded();
    void wrapperObjetoFromName_data();
    void wrapperObjetoFromName();
    void resultWrappers();
    void resultWrapperRefusesAnotherKind();
    void plainStructuresWriteEveryMember();
    void destructionFreesEachNestedObjectOnce();
    void unregisteredClassIsAnError();
};

void tst_ContractSerialization::initTestCase()
{
    // Clears these variables before the units register, so the namespaces written below do not
    // depend on the environment the test is started from.
    for (const char* v :
         {"KELDO_NS_DATACONTRACT", "KELDO_NS_PAYMENT", "KELDO_NS_TRACKING", "KELDO_NS_ARRAYS"})
        qunsetenv(v);
    initializeUnits();
}

void tst_ContractSerialization::cleanupTestCase()
{
    finalizeUnits();
}

using Setup = std::function<void(WSCargas::ValePedagio2&)>;
// Lets a std::function travel through a QTest data column and QFETCH; without the declaration
// addColumn<Setup> does not compile.
Q_DECLARE_METATYPE(Setup)

void tst_ContractSerialization::valePedagioOptionalMembers_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("members"); // lines below the root
    const QString ns = kCarga;
    // An untouched object writes only its root element, so the expected list below the root is
    // empty.
    QTest::newRow("fresh object writes nothing") << Setup([](auto&) {}) << QStringList{};
    // An optional member counts as assigned through its setter whatever the value, so 0, false and
    // an empty string all appear. They come out in the order CompraComEixosSuspensos,
    // NumeroValePedagio, QuantidadeEixos, not in the order they were assigned.
    QTest::newRow("zero, false and empty are written")
        << Setup([](auto& v) {
               v.SetQuantidadeEixos(0);
               v.SetCompraComEixosSuspensos(false);
               v.SetNumeroValePedagio(QString());
           })
        << QStringList{line(1, "CompraComEixosSuspensos", ns, "false"),
                       line(1, "NumeroValePedagio", ns), line(1, "QuantidadeEixos", ns, "0")};
    QTest::newRow("declaration order, not assignment order")
        << Setup([](auto& v) {
               v.SetValorTotalValePedagio(soap::TXSDecimal::fromString("15.70"));
               v.SetTipoIntegradora(WSCargas::TipoIntegracao::NaoPossuiIntegracao);
               v.SetObservacao("Sem eixo");
               v.SetProtocoloCarga(4711);
           })
        << QStringList{line(1, "Observacao", ns, "Sem eixo"), line(1, "ProtocoloCarga", ns, "4711"),
                       line(1, "TipoIntegradora", ns, "NaoPossuiIntegracao"),
                       line(1, "ValorTotalValePedagio", ns, "15.70")};
    // Assigning an empty plaza list still writes the container element, with no item children.
    QTest::newRow("empty plaza list is an empty element")
        << Setup([](auto& v) { v.SetPracasValePedagio({}); })
        << QStringList{line(1, "PracasValePedagio", ns)};
    // The amount is optional but not nillable: without a value there is nothing to write.
    QTest::newRow("amount assigned no value")
        << Setup([](auto& v) { v.SetValorTotalValePedagio(nullptr); }) << QStringList{};
}

void tst_ContractSerialization::valePedagioOptionalMembers()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, members);
    // ValePedagio binds to the ValePedagio2& parameter of Setup, so the same setup lambdas work on
    // both classes.
    WSCargas::ValePedagio voucher;
    setup(voucher);
    QCOMPARE(dump(voucher), QStringList{line(0, "ValePedagio", kCarga)} + members);
    // The complex-type class goes on the wire under its external name too.
    WSCargas::ValePedagio2 complex;
    setup(complex);
    // Only the root line is compared here, because the members themselves are already checked on
    // the derived class above.
    QCOMPARE(dump(complex).first(), line(0, "ValePedagio", kCarga));
}

void tst_ContractSerialization::valePedagioWithPlazas()
{
    WSCargas::ValePedagio voucher;
    WSCargas::ArrayOfPracaValePedagio plazas;
    // The first plaza comes from praca() with three members; the second is a bare base-class
    // object with only ConcessionariaNome set to an empty string. Each item is written as a
    // PracaValePedagio element at depth 2 with its members at depth 3. NumeroValePedagio still
    // precedes PracasValePedagio although it is assigned later.
    plazas.push_back(praca(10, "Praca Norte", "5.40"));
    auto second = std::make_unique<WSCargas::PracaValePedagio2>();
    second->SetConcessionariaNome(QString());
    plazas.push_back(std::move(second));
    voucher.SetPracasValePedagio(std::move(plazas));
    voucher.SetNumeroValePedagio("VP-1");
    QCOMPARE(dump(voucher), (QStringList{
                                line(0, "ValePedagio", kCarga),
                                line(1, "NumeroValePedagio", kCarga, "VP-1"),
                                line(1, "PracasValePedagio", kCarga),
                                line(2, "PracaValePedagio", kCarga),
                                line(3, "CodigoPraca", kCarga, "10"),
                                line(3, "NomePraca", kCarga, "Praca Norte"),
                                line(3, "Valor", kCarga, "5.40"),
                                line(2, "PracaValePedagio", kCarga),
                                line(3, "ConcessionariaNome", kCarga),
                            }));
}

void tst_ContractSerialization::retornoRequiredMember_data()
{
    QTest::addColumn<bool>("assignMessage");
    QTest::addColumn<QStringList>("expected");
    // Id is required, so it is written as 0 on a fresh object. Mensagem appears only after it is
    // assigned, even when assigned an empty string.
    QTest::newRow("required id always")
        << false << QStringList{line(0, "Retorno", kTracking), line(1, "Id", kTracking, "0")};
    QTest::newRow("optional message once assigned")
        << true
        << QStringList{line(0, "Retorno", kTracking), line(1, "Id", kTracking, "0"),
                       line(1, "Mensagem", kTracking)};
}

void tst_ContractSerialization::retornoRequiredMember()
{
    QFETCH(bool, assignMessage);
    QFETCH(QStringList, expected);
    WSIntegracaoRavex::Retorno2 retorno;
    if (assignMessage)
        retorno.SetMensagem(QString());
    QCOMPARE(dump(retorno), expected);
    // Writing the required member must not mark it as stored: IsIdentificadorStored stays false
    // after serialization.
    QVERIFY(!retorno.IsIdentificadorStored());
}

void tst_ContractSerialization::requestUnqualifiedAndUnbounded_data()
{
    QTest::addColumn<bool>("withFields");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("fresh") << false << QStringList{line(0, "arg0", kPayment)};
    // Child elements carry an empty namespace, so they are unqualified. Each fieldTO is written as
    // its own "fields" element directly under arg0, with no container element. The key-only field
    // has no value line.
    QTest::newRow("fields repeat without a wrapper")
        << true << QStringList{line(0, "arg0", kPayment),
                               line(1, "context", "", "viagem"),
                               line(1, "fields", ""),
                               line(2, "key", "", "viagem.id"),
                               line(2, "value", "", "77"),
                               line(1, "fields", ""),
                               line(2, "key", "", "viagem.placa")};
}

void tst_ContractSerialization::requestUnqualifiedAndUnbounded()
{
    QFETCH(bool, withFields);
    QFETCH(QStringList, expected);
    WS_PamCard::requestTO request;
    if (withFields) {
        request.Setcontext("viagem");
        WS_PamCard::responseTO fields;
        // The two-argument fieldTO constructor sets both key and value; the second field uses
        // Setkey alone, so it has no value.
        fields.push_back(std::make_unique<WS_PamCard::fieldTO>("viagem.id", "77"));
        auto keyOnly = std::make_unique<WS_PamCard::fieldTO>();
        keyOnly->Setkey("viagem.placa");
        fields.push_back(std::move(keyOnly));
        request.Setfields(std::move(fields));
    }
    QCOMPARE(dump(request, "arg0"), expected);
}

void tst_ContractSerialization::wrapperObjetoFromName_data()
{
    using K = TRetornoOf::ObjetoKind;
    QTest::addColumn<QString>("wire");
    // Kinds travel through the column as int, so the enum needs no metatype declaration; they are
    // cast back to int for the comparison.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("type");
    QTest::newRow("boolean") << "RetornoOfboolean" << int(K::Boolean) << "boolean";
    QTest::newRow("int") << "RetornoOfint" << int(K::Integer) << "int";
    QTest::newRow("string") << "RetornoOfstring" << int(K::String) << "string";
    QTest::newRow("strings") << "RetornoOfArrayOfstringuHEDJ7Dj" << int(K::StringArray) << "string";
    QTest::newRow("8-character hash")
        << "RetornoOfArrayOfSituacaoCTepIzbOyUQ" << int(K::ObjectArray) << "SituacaoCTe";
    QTest::newRow("9-character hash")
        << "RetornoOfArrayOfDadosAverbacao_S2VakUsz" << int(K::ObjectArray) << "DadosAverbacao";
    QTest::newRow("object") << "RetornoOfCTe_S2VakUsz" << int(K::Object) << "CTe";
    QTest::newRow("page") << "RetornoOfPaginacaoOfint51p1vPsU" << int(K::Object)
                          << "PaginacaoOfint";
    QTest::newRow("enumeration") << "RetornoOfStatusMDFeCgwIm_SdB" << int(K::Enumeration)
                                 << "StatusMDFe";
}

void tst_ContractSerialization::wrapperObjetoFromName()
{
    QFETCH(QString, wire);
    QFETCH(int, kind);
    QFETCH(QString, type);
    // objetoOf picks the result type out of the wire name by matching it against these known class
    // names. The separate list of enumeration names is what turns StatusMDFe into Enumeration
    // rather than Object.
    const QStringList known = {"SituacaoCTe", "DadosAverbacao", "CTe", "PaginacaoOfint",
                               "PaginacaoOfCTepIzbOyUQ"};
    TRetornoOf::ObjetoKind actualKind;
    QString actualType;
    TRetornoOf::objetoOf(wire, known, {"StatusMDFe"}, actualKind, actualType);
    QCOMPARE(int(actualKind), kind);
    QCOMPARE(actualType, type);
}

void tst_ContractSerialization::resultWrappers()
{
    // The wrapper is built through the registry and cast to TRetornoOf; dynamic_cast to a
    // reference throws std::bad_cast if the factory produced some other class.
    auto flag = create("WSCargas", "RetornoOfboolean");
    auto& boolean = dynamic_cast<TRetornoOf&>(*flag);
    boolean.SetObjeto(false);
    boolean.SetCodigoMensagem(0);
    // After they are assigned, CodigoMensagem and Objeto are both written in the results
    // namespace; false is written as text, not omitted.
    QCOMPARE(dump(boolean), (QStringList{line(0, "RetornoOfboolean", kResults),
                                         line(1, "CodigoMensagem", kResults, "0"),
                                         line(1, "Objeto", kResults, "false")}));

    // The class name ends in 2, but the root below is written without it, as with ValePedagio2.
    // String items are named "string" and live in the arrays namespace; the empty item has no
    // text.
    auto strings = create("WSCargas", "RetornoOfArrayOfstringuHEDJ7Dj2");
    dynamic_cast<TRetornoOf&>(*strings).SetObjeto(QStringList{"a", ""});
    QCOMPARE(dump(*strings),
             (QStringList{line(0, "RetornoOfArrayOfstringuHEDJ7Dj", kResults),
                          line(1, "Objeto", kResults), line(2, "string", kArrays, "a"),
                          line(2, "string", kArrays)}));

    auto cargas = create("WSCargas", "RetornoOfArrayOfCargaVQbIXuKl");
    QCOMPARE(dynamic_cast<TRetornoOf&>(*cargas).objetoKind(), TRetornoOf::ObjetoKind::ObjectArray);
    // The item element name for an object array is stored in the registry per unit, class and
    // member; it is not taken from the wrapper instance.
    QCOMPARE(soap::RemotableTypeRegistry::global().arrayItemName(
                 "WSCargas", "RetornoOfArrayOfCargaVQbIXuKl", "Objeto"),
             QStringLiteral("Carga"));

    auto status = create("WSMDFe", "RetornoOfStatusMDFeCgwIm_SdB");
    auto& statusWrapper = dynamic_cast<TRetornoOf&>(*status);
    QCOMPARE(statusWrapper.objetoKind(), TRetornoOf::ObjetoKind::Enumeration);
    // The enumeration value is assigned as its text and written unchanged.
    statusWrapper.SetObjeto(QStringLiteral("Encerrado"));
    QCOMPARE(dump(statusWrapper).last(), line(1, "Objeto", kResults, "Encerrado"));

    // An object result assigned no value is written as nil.
    auto page = create("WSCTe", "RetornoOfCTe_S2VakUsz");
    QCOMPARE(dynamic_cast<TRetornoOf&>(*page).objetoKind(), TRetornoOf::ObjetoKind::Object);
    dynamic_cast<TRetornoOf&>(*page).SetObjeto(std::unique_ptr<soap::TRemotable>());
    // Assigning an empty pointer counts as assigned, so Objeto is written with a nil marker
    // instead of being skipped.
    QCOMPARE(dump(*page).last(), line(1, "Objeto", kResults) + " nil");
}

void tst_ContractSerialization::resultWrapperRefusesAnotherKind()
{
    auto text = create("WSNFe", "RetornoOfstring2");
    // A string-kind wrapper rejects a boolean with std::logic_error, and the failed call leaves
    // Objeto unassigned.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, dynamic_cast<TRetornoOf&>(*text).SetObjeto(true));
    QVERIFY(!dynamic_cast<TRetornoOf&>(*text).IsObjetoStored());
}

void tst_ContractSerialization::plainStructuresWriteEveryMember()
{
    WS_CEP::CepStruct cep;
    cep.cep = "01310-100";
    const QStringList lines = dump(cep);
    // Plain structures write every member whether assigned or not: 7 lines are the root plus six
    // members, with cep the second of them.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0), line(0, "CepStruct", "urn:ActionWebService"));
    QCOMPARE(lines.at(2), line(1, "cep", "urn:ActionWebService", "01310-100"));
    WS_MDE::NFeStruct nfe;
    // Each dump call serializes afresh. Of the 15 lines, index 10 is nnf with its default 0,
    // written though never set.
    QCOMPARE(dump(nfe).size(), 15);
    QCOMPARE(dump(nfe).at(10), line(1, "nnf", "urn:U_VQZ", "0"));
}

void tst_ContractSerialization::destructionFreesEachNestedObjectOnce()
{
    const long before = soap::CountedObject::liveInstances();
    {
        auto voucher = std::make_unique<WSCargas::ValePedagio>();
        WSCargas::ArrayOfPracaValePedagio plazas;
        for (int i = 0; i < 3; ++i)
            plazas.push_back(praca(i, "P", "1.00"));
        voucher->SetPracasValePedagio(std::move(plazas));
        voucher->SetValorTotalValePedagio(soap::TXSDecimal::fromString("3.00"));
        // The count is the voucher (1), three plazas each counted with its decimal amount (3 * 2)
        // and the total decimal (1), giving before + 8.
        QCOMPARE(soap::CountedObject::liveInstances(), before + 1 + 3 * 2 + 1);
        // Replacing the plazas frees the old ones.
        WSCargas::ArrayOfPracaValePedagio one;
        one.push_back(praca(9, "Q", "2.00"));
        voucher->SetPracasValePedagio(std::move(one));
        // After replacement, the voucher, one plaza with its amount and the total remain: before +
        // 4, so the three old plazas and their decimals are gone.
        QCOMPARE(soap::CountedObject::liveInstances(), before + 1 + 2 + 1);
    }
    // Leaving the scope destroys the voucher, which must free everything it owns exactly once to
    // return to the baseline.
    QCOMPARE(soap::CountedObject::liveInstances(), before);
    {
        WSCargas::ValePedagio2 unassigned;
        WS_PamCard::requestTO request;
        WS_PamCard::responseTO fields;
        fields.push_back(std::make_unique<WS_PamCard::fieldTO>("k", "v"));
        request.Setfields(std::move(fields));
        auto wrapper = create("WSCargas", "RetornoOfArrayOfCargaVQbIXuKl2");
        std::vector<std::unique_ptr<soap::TRemotable>> items;
        items.push_back(std::make_unique<WSCargas::ValePedagio>());
        dynamic_cast<TRetornoOf&>(*wrapper).SetObjeto(std::move(items));
        // The unassigned ValePedagio2 (1), the request and its one field (2), and the wrapper with
        // its one array item (2) are live; the moved-from vectors add nothing.
        QCOMPARE(soap::CountedObject::liveInstances(), before + 1 + 2 + 2);
    }
    QCOMPARE(soap::CountedObject::liveInstances(), before);
}

void tst_ContractSerialization::unregisteredClassIsAnError()
{
    WSCargas::ValePedagio voucher;
    // A serializer bound to a fresh registry has no entry for ValePedagio, so writing it raises
    // ESerializationError instead of producing XML.
    soap::RemotableTypeRegistry empty;
    QVERIFY_THROWS_EXCEPTION(soap::ESerializationError, soap::XmlSerializer(empty).toXml(voucher));
}

// Runs the tests without a GUI application object. The .moc include that follows is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_ContractSerialization)
#include "tst_contractserialization.moc"
