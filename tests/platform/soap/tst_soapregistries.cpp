// The SOAP registries (consistency checks, attribute texts, per-unit removal), the XML Schema
// value classes, and the XML serializer's rules on a small registered class.

#include "soap/invocationregistry.h"
#include "soap/remotable.h"
#include "soap/remotabletyperegistry.h"
#include "soap/xmlserializer.h"

#include <QXmlStreamReader>
#include <QtTest>

using namespace keldo::soap;

namespace {

// Two distinct namespace URIs, so that the element lists below show which registration each
// element's namespace came from.
const QString kA = QStringLiteral("urn:test:a");
const QString kB = QStringLiteral("urn:test:b");

// Builds an OperationEntry in field order: name, parameters, result. The result defaults to an
// empty string, as for the operations X and Go below.
OperationEntry op(const QString& name, std::vector<OperationParameter> params,
                  const QString& result = {})
{
    return OperationEntry{name, std::move(params), result};
}

// A test class covering each kind of member the generated contracts use.
class Sample : public TRemotable
{
public:
    // "U" is the unit under which serializerRules registers this class.
    QString unitName() const override { return QStringLiteral("U"); }
    // "Sample2" is the registered class name; its registration gives the wire name "Sample", so
    // the root element comes out as Sample rather than Sample2.
    QString className() const override { return QStringLiteral("Sample2"); }
    // The order of these entries is the order of the elements in the output. The flags decide what
    // a missing value becomes: Required (flags 0) is always written, a null NilChild or Amount
    // becomes an xsi:nil element, a null PlainChild is left out, IS_UNBD Children are written as
    // repeated elements with no wrapper, and IS_UNQL Loose carries no namespace.
    std::vector<PropertyDesc> properties() const override
    {
        // The ObjectList holds raw pointers only; the child objects stay owned by the children
        // vector for the whole call.
        ObjectList items;
        for (const auto& c : children)
            items.push_back(c.get());
        return {
            {"Required", 0, true, required},
            {"NilChild", IS_OPTN | IS_NLBL, true, static_cast<const TRemotable*>(nilChild.get())},
            {"PlainChild", IS_OPTN, true, static_cast<const TRemotable*>(plainChild.get())},
            {"Numbers", IS_OPTN | IS_NLBL, true, numbers},
            {"Children", IS_UNBD | IS_NLBL, true, items, "Sample"},
            {"Loose", IS_OPTN | IS_UNQL, true, QStringLiteral("x")},
            {"Amount", IS_OPTN | IS_NLBL, true, static_cast<const TXSDecimal*>(amount.get())},
        };
    }

    // A null pointer below is a missing member, which the flags in properties() turn into a nil
    // element or into nothing.
    QString required;
    std::unique_ptr<Sample> nilChild, plainChild;
    QList<qint32> numbers;
    std::vector<std::unique_ptr<Sample>> children;
    std::unique_ptr<TXSDecimal> amount;
};

// Registered in serializerRules under kB, so that test can show that its member element takes the
// class's namespace, not kA.
class Leaf : public TRemotable
{
public:
    QString unitName() const override { return QStringLiteral("U"); }
    QString className() const override { return QStringLiteral("Leaf"); }
    std::vector<PropertyDesc> properties() const override
    {
        return {{"Name", 0, true, QStringLiteral("n")}};
    }
};

// Flattens a document into its start elements, in document order, as "name{namespace}". An
// unqualified element yields "name{}". " nil" is appended when an xsi:nil attribute is present,
// whatever its value. Text and other attributes are ignored.
QStringList elements(const QString& xml)
{
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            QString e = reader.name().toString() + QLatin1Char('{') +
                        reader.namespaceUri().toString() + QLatin1Char('}');
            if (reader.attributes().hasAttribute("http://www.w3.org/2001/XMLSchema-instance",
                                                 "nil"))
                e += QStringLiteral(" nil");
            out << e;
        }
    }
    return out;
}

} // namespace

class tst_SoapRegistries : public QObject
{
    Q_OBJECT

private slots:
    void invocationConsistency();
    void paramAttributes_data();
    void paramAttributes();
    void soapActionAndRemoval();
    void remotableConsistency();
    void arrayItemNameFollowsBases();
    void decimalText_data();
    void decimalText();
    void dateTimeText_data();
    void dateTimeText();
    void serializerRules();
};

// Each refused registration throws std::invalid_argument and leaves the registry usable for the
// steps after it.
void tst_SoapRegistries::invocationConsistency()
{
    InvocationRegistry r;
    r.registerInterface("U", "IService", kA, "utf-8",
                        {op("Run", {{"a", "string", ParamMode::In}}, "int")});
    // The interface name is already taken, so a second registration from another unit and
    // namespace is refused.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             r.registerInterface("V", "IService", kB, "utf-8", {}));
    // Two operations of the same name in one interface are refused.
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        r.registerInterface("U", "ITwice", kA, "", {op("X", {}), op("X", {})}));
    // Method and parameter information may only name an interface, operation and parameter that
    // are already registered, so INone, Walk and b are all refused.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, r.registerDefaultSOAPAction("INone", "x"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             r.registerMethodInfo("IService", {"Walk", {}, "WalkResult", 5}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             r.registerParamInfo("IService", {"Run", "b", {}, {}, {}, 4}));
    // The result element is a parameter entry only once the result name is registered.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             r.registerParamInfo("IService", {"Run", "RunResult", {}, kA, {}, 4}));
    r.registerMethodInfo("IService", {"Run", {}, "RunResult", IS_OPTN | IS_NLBL});
    r.registerParamInfo("IService", {"Run", "RunResult", {}, kA, {}, IS_NLBL});
    r.registerParamInfo("IService", {"Run", "a", {}, {}, {}, IS_NLBL});
    // A second entry for parameter a of Run is refused, even with different flags.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             r.registerParamInfo("IService", {"Run", "a", {}, {}, {}, 0}));
    const InterfaceEntry* entry = r.find("IService");
    QVERIFY(entry);
    // The attribute text carries only the return name; the IS_OPTN and IS_NLBL flags given at
    // registration do not appear in it.
    QCOMPARE(entry->methodInfo("Run")->attributes(), QStringLiteral("[ReturnName=\"RunResult\"]"));
    // The two entries are RunResult and a; none of the refused attempts left an entry behind.
    QCOMPARE(entry->paramInfos.size(), std::size_t(2));
}

// The attribute text lists only the non-empty parts, Namespace before ArrayItemName, separated by
// ", " and wrapped in brackets. With neither part it is empty.
void tst_SoapRegistries::paramAttributes_data()
{
    QTest::addColumn<QString>("nameSpace");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << ""
                          << ""
                          << "";
    QTest::newRow("namespace") << kA << ""
                               << "[Namespace=\"urn:test:a\"]";
    QTest::newRow("item only") << ""
                               << "fields"
                               << "[ArrayItemName=\"fields\"]";
    QTest::newRow("both") << kA << "int"
                          << "[Namespace=\"urn:test:a\", ArrayItemName=\"int\"]";
}

void tst_SoapRegistries::paramAttributes()
{
    QFETCH(QString, nameSpace);
    QFETCH(QString, item);
    QFETCH(QString, expected);
    // The fields in order are: operation, parameter, an empty field, namespace, array item name
    // and flags.
    QCOMPARE((ParamInfo{"op", "p", {}, nameSpace, item, 0}.attributes()), expected);
}

// %operationName% in the default SOAPAction is replaced by the operation's name, so Go gives
// "urn:x#Go". An interface with no default action gets an empty one. The style stays
// RemoteProcedure unless options set it.
void tst_SoapRegistries::soapActionAndRemoval()
{
    InvocationRegistry r;
    r.registerInterface("U", "IOne", kA, "utf-8", {op("Go", {})});
    r.registerInterface("V", "ITwo", kB, "", {});
    r.registerDefaultSOAPAction("IOne", "urn:x#%operationName%");
    r.registerInvokeOptions("IOne", InvokeStyle::Document);
    QCOMPARE(r.find("IOne")->soapActionFor("Go"), QStringLiteral("urn:x#Go"));
    QCOMPARE(r.find("IOne")->style, InvokeStyle::Document);
    QCOMPARE(r.find("ITwo")->style, InvokeStyle::RemoteProcedure);
    QVERIFY(r.find("ITwo")->soapActionFor("Go").isEmpty());
    // Removal goes by unit: only IOne, registered under U, disappears.
    r.unregisterUnit("U");
    QVERIFY(!r.find("IOne"));
    QVERIFY(r.find("ITwo"));
}

// Class names are unique within a unit but may repeat across units; Thing2 exists in both U and V.
void tst_SoapRegistries::remotableConsistency()
{
    RemotableTypeRegistry r;
    r.registerClass({"U", "Thing2", {}, ClassKind::Complex, kA, "Thing"});
    r.registerClass({"U", "Thing", "Thing2", ClassKind::Element, kA});
    r.registerClass({"V", "Thing2", {}, ClassKind::Complex, kB, "Thing"}); // another unit
    // A second Thing2 in unit U is refused. So is a class whose base Missing2 is not registered,
    // and a type whose name clashes with the class Thing.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             r.registerClass({"U", "Thing2", {}, ClassKind::Complex, kA}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             r.registerClass({"U", "Other", "Missing2", ClassKind::Complex, kA}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             r.registerType({"U", TypeKind::Enumeration, "Thing", kA}));
    // The attribute text must be in its bracketed, quoted form, and the class must be registered
    // in that unit (Nope is not).
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             r.registerExternalPropName("U", "Thing2", "Items", "ArrayItemName=x"));
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        r.registerExternalPropName("U", "Nope", "Items", "[ArrayItemName=\"x\"]"));
    QCOMPARE(r.classesNamed("Thing2").size(), std::size_t(2));
    QCOMPARE(r.findClass("V", "Thing2")->nameSpace, kB);
    // wireName() gives the name registered for the XML, here "Thing", not the class name.
    QCOMPARE(r.findClass("U", "Thing2")->wireName(), QStringLiteral("Thing"));
    r.unregisterUnit("U");
    QVERIFY(!r.findClass("U", "Thing"));
    QVERIFY(r.findClass("V", "Thing2"));
}

// The item name is registered on Base2 but asked for on Base, whose base is Base2, so the lookup
// walks up to the base.
void tst_SoapRegistries::arrayItemNameFollowsBases()
{
    RemotableTypeRegistry r;
    r.registerClass({"U", "Base2", {}, ClassKind::Complex, kA, "Base"});
    r.registerClass({"U", "Base", "Base2", ClassKind::Element, kA});
    r.registerExternalPropName("U", "Base2", "Items", "[ArrayItemName=\"Item\"]");
    QCOMPARE(r.arrayItemName("U", "Base", "Items"), QStringLiteral("Item"));
    // The attribute text is stored as given.
    QCOMPARE(r.propertyNames("U").front()->attributes, QStringLiteral("[ArrayItemName=\"Item\"]"));
    // An unregistered property gives an empty name, and so does the same class and property asked
    // for from unit V.
    QVERIFY(r.arrayItemName("U", "Base", "Other").isEmpty());
    QVERIFY(r.arrayItemName("V", "Base", "Items").isEmpty());
}

void tst_SoapRegistries::decimalText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected"); // empty: refused
    // The text is kept as given: trailing zeros stay and only outer blanks are trimmed. A comma,
    // an exponent or an empty text is refused with std::invalid_argument.
    QTest::newRow("kept as given") << "-12.50"
                                   << "-12.50";
    QTest::newRow("blanks trimmed") << " 7 "
                                    << "7";
    QTest::newRow("leading point") << ".5"
                                   << ".5";
    QTest::newRow("comma refused") << "1,5"
                                   << "";
    QTest::newRow("exponent refused") << "1e3"
                                      << "";
    QTest::newRow("empty refused") << ""
                                   << "";
}

void tst_SoapRegistries::decimalText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    if (expected.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TXSDecimal{input});
        return;
    }
    QCOMPARE(TXSDecimal(input).NativeToXS(), expected);
    // Independent of the row: conversion from a double gives two decimals, 2.5 -> "2.50".
    QCOMPARE(TXSDecimal::fromDouble(2.5)->DecimalString(), QStringLiteral("2.50"));
}

void tst_SoapRegistries::dateTimeText_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    const QDate d(2024, 3, 5);
    // A local time has no zone suffix, UTC ends in Z, and a fixed offset is written as ±hh:mm.
    // Fractional seconds appear only when there are milliseconds, as three digits.
    QTest::newRow("local") << QDateTime(d, QTime(14, 7, 9)) << "2024-03-05T14:07:09";
    QTest::newRow("milliseconds") << QDateTime(d, QTime(14, 7, 9, 120))
                                  << "2024-03-05T14:07:09.120";
    QTest::newRow("utc") << QDateTime(d, QTime(1, 2, 3), Qt::UTC) << "2024-03-05T01:02:03Z";
    QTest::newRow("offset") << QDateTime(d, QTime(1, 2, 3), Qt::OffsetFromUTC, -3 * 3600)
                            << "2024-03-05T01:02:03-03:00";
    // An invalid value gives an empty text, and the round trip below is then skipped.
    QTest::newRow("invalid") << QDateTime() << "";
}

void tst_SoapRegistries::dateTimeText()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(TXSDateTime(value).NativeToXS(), expected);
    // Parsing the text back and writing it again must give the same text, so the zone or offset
    // survives the round trip.
    if (!expected.isEmpty()) {
        TXSDateTime back;
        back.XSToNative(expected);
        QCOMPARE(back.NativeToXS(), expected);
    }
}

// The registry is filled before serializing: the class, its wire name and the array item name all
// come from it, not from the object.
void tst_SoapRegistries::serializerRules()
{
    RemotableTypeRegistry r;
    r.registerClass({"U", "Sample2", {}, ClassKind::Complex, kA, "Sample"});
    r.registerClass({"U", "Leaf", {}, ClassKind::Complex, kB});
    r.registerExternalPropName("U", "Sample2", "Numbers", "[ArrayItemName=\"n\"]");
    Sample s;
    s.numbers = {1, 2};
    s.children.push_back(std::make_unique<Sample>());
    XmlSerializer serializer(r);
    // The items of simple arrays such as Numbers go into kB, which is why each "n" is qualified
    // with b while Numbers itself is in a.
    serializer.setSimpleArrayNamespace(kB);
    const QString a = QStringLiteral("{urn:test:a}");
    const QString b = QStringLiteral("{urn:test:b}");
    // Missing nillable members are nil, missing plain ones left out; unbounded items repeat.
    QCOMPARE(
        elements(serializer.toXml(s)),
        (QStringList{"Sample" + a, "Required" + a, "NilChild" + a + " nil", "Numbers" + a, "n" + b,
                     "n" + b, "Sample" + a, "Required" + a, "NilChild" + a + " nil", "Numbers" + a,
                     "Loose{}", "Amount" + a + " nil", "Loose{}", "Amount" + a + " nil"}));
    s.plainChild = std::make_unique<Sample>();
    s.children.clear();
    // The name argument replaces the root element's name but keeps the class's namespace kA.
    // PlainChild now appears because it is set.
    const QStringList withChild = elements(serializer.toXml(s, "Other"));
    QCOMPARE(withChild.mid(0, 4),
             (QStringList{"Other" + a, "Required" + a, "NilChild" + a + " nil", "PlainChild" + a}));
    Leaf leaf;
    QCOMPARE(elements(serializer.toXml(leaf)), (QStringList{"Leaf" + b, "Name" + b}));
    RemotableTypeRegistry empty;
    // A class the registry does not know cannot be serialized, so this throws instead of writing
    // something.
    QVERIFY_THROWS_EXCEPTION(ESerializationError, XmlSerializer(empty).toXml(leaf));
    // Text XML cannot carry is refused rather than written as a broken document.
    s.required = QStringLiteral("a\x01"
                                "b");
    QVERIFY_THROWS_EXCEPTION(ESerializationError, serializer.toXml(s));
    s.required = QString(QChar(0xD800));
    QVERIFY_THROWS_EXCEPTION(ESerializationError, serializer.toXml(s));
    // Tabs, newlines, non-ASCII, a character outside the BMP and markup characters are all allowed
    // in text, so this serializes.
    s.required = QStringLiteral("tab\tline\n\u00e7 \U0001F600 <&>");
    QVERIFY(elements(serializer.toXml(s)).contains("Required" + a));
}

QTEST_GUILESS_MAIN(tst_SoapRegistries)
#include "tst_soapregistries.moc"
