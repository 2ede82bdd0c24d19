// Block switching of stored statements: the text rules, table by table, and the effect on a
// query's parameter list.

#include "data/alterablocossql.h"
#include "data/substituitexto.h"
#include "db/tdatabase.h"
#include "db/tparam.h"
#include "db/tquery.h"

#include <QtTest>

using keldo::data::SubstituiTexto;
using keldo::data::switchBlocksInText;

class TestAlteraBlocos : public QObject
{
    Q_OBJECT

private slots:
    void substituiTexto_data();
    void substituiTexto();
    void switching_data();
    void switching();
    void twelveBlocks();
    void roundTripRestoresStoredText_data();
    void roundTripRestoresStoredText();
    void queryParametersFollowTheBlocks();
    void textIsWrittenBackEvenUnchanged();
};

// SubstituiTexto replaces matches from left to right without overlap, and it never searches the
// text it has just inserted.
void TestAlteraBlocos::substituiTexto_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    // In "aaa" the match at position 0 consumes two characters, leaving one 'a', so the result is
    // "ba" rather than "bb".
    QTest::newRow("no overlap") << "aaa"
                                << "aa"
                                << "b"
                                << "ba";
    // Each colon becomes two. Because the inserted text is not searched again, three colons give
    // six instead of growing without end.
    QTest::newRow("replacement not searched again") << ":::"
                                                    << ":"
                                                    << "::"
                                                    << "::::::";
    // The first two colons of ":::" become one and the third is left alone, giving "a::b".
    QTest::newRow("halving leaves odd colon") << "a:::b"
                                              << "::"
                                              << ":"
                                              << "a::b";
    // An empty search string leaves the text unchanged instead of inserting the replacement
    // between every character.
    QTest::newRow("empty search") << "abc"
                                  << ""
                                  << "x"
                                  << "abc";
    QTest::newRow("case-sensitive") << "Abc abc"
                                    << "abc"
                                    << "X"
                                    << "Abc X";
    QTest::newRow("to empty") << "a-b-c"
                              << "-"
                              << ""
                              << "abc";
}

void TestAlteraBlocos::substituiTexto()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(SubstituiTexto(text, search, replacement), expected);
}

void TestAlteraBlocos::switching_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QString>("expected");

    const QString venda =
        "WHERE 1 = 1\r\n/*ORDEM_VENDA(I)*/ AND OC.ID_ORDEM_VENDA = :ID_ORDEM_VENDA "
        "/*ORDEM_VENDA(F)*/\r\n";
    // vendaOff is venda with the block disabled: the markers are folded, and :ID_ORDEM_VENDA
    // becomes ::ID_ORDEM_VENDA.
    const QString vendaOff = "WHERE 1 = 1\r\n/*ORDEM_VENDA(R) AND OC.ID_ORDEM_VENDA = "
                             "::ID_ORDEM_VENDA ORDEM_VENDA(R)*/\r\n";
    const QStringList v{"ORDEM_VENDA"};

    QTest::newRow("disable") << venda << v << false << vendaOff;
    QTest::newRow("enable") << vendaOff << v << true << venda;
    // Switching a block to the state it already has changes nothing.
    QTest::newRow("enable an enabled block") << venda << v << true << venda;
    QTest::newRow("disable a disabled block") << vendaOff << v << false << vendaOff;
    QTest::newRow("empty list") << venda << QStringList{} << false << venda;
    // Names are matched case-sensitively.
    QTest::newRow("name in lower case is another name")
        << venda << QStringList{"ordem_venda"} << false << venda;
    QTest::newRow("unknown name") << venda << QStringList{"ORDEM_COMPRA"} << false << venda;
    // A marker without its partner does not form a block and is left as it is, in both directions.
    QTest::newRow("start marker alone")
        << "A /*X(I)*/ AND B = :B" << QStringList{"X"} << false << "A /*X(I)*/ AND B = :B";
    QTest::newRow("end marker alone")
        << "A AND B = :B /*X(F)*/" << QStringList{"X"} << false << "A AND B = :B /*X(F)*/";
    QTest::newRow("disabled start alone") << "/*X(R) :B" << QStringList{"X"} << true << "/*X(R) :B";
    // A disabled block with nothing between its markers becomes two adjacent enabled markers; the
    // next row checks the reverse.
    QTest::newRow("empty disabled block")
        << "A /*X(R)X(R)*/ B" << QStringList{"X"} << true << "A /*X(I)*//*X(F)*/ B";
    QTest::newRow("empty enabled block")
        << "A /*X(I)*//*X(F)*/ B" << QStringList{"X"} << false << "A /*X(R)X(R)*/ B";
    // The markers overlap: no block can be cut out of this, so the text stays as it is.
    QTest::newRow("hand-written /*X(R)*/")
        << "A /*X(R)*/ B :P" << QStringList{"X"} << true << "A /*X(R)*/ B :P";
    QTest::newRow("end marker before start marker")
        << "X(R)*/ :A /*X(R) :B X(R)*/" << QStringList{"X"} << true << "X(R)*/ :A /*X(R) :B X(R)*/";
    // Only the named blocks are switched: N is disabled, while L keeps its state.
    QTest::newRow("names in order, one disabled one enabled")
        << "ORDER BY /*N(I)*/ A,/*N(F)*/ /*L(R) B, L(R)*/ C" << QStringList{"N"} << false
        << "ORDER BY /*N(R) A,N(R)*/ /*L(R) B, L(R)*/ C";
    QTest::newRow("two names in one call")
        << "ORDER BY /*N(R) A,N(R)*/ /*L(R) B, L(R)*/ C" << QStringList{"N", "L"} << true
        << "ORDER BY /*N(I)*/ A,/*N(F)*/ /*L(I)*/ B, /*L(F)*/ C";
    // Colon doubling is confined to the block, so :A and :C outside it keep their single colon.
    QTest::newRow("colons outside blocks untouched")
        << "SELECT :A FROM T /*X(I)*/ WHERE B = :B /*X(F)*/ AND C = :C" << QStringList{"X"} << false
        << "SELECT :A FROM T /*X(R) WHERE B = ::B X(R)*/ AND C = :C";
}

void TestAlteraBlocos::switching()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(bool, enable);
    QFETCH(QString, expected);
    QCOMPARE(switchBlocksInText(text, names, enable), expected);
}

// The same block is repeated twelve times. Every occurrence must be switched, not only the first,
// and the round trip must reproduce the stored text exactly.
void TestAlteraBlocos::twelveBlocks()
{
    const QString block = " /*ORDEM_COMPRA(I)*/ AND OC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA AND "
                          "OC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA /*ORDEM_COMPRA(F)*/\r\n";
    QString stored = "SELECT :ANO_ORDEM_COMPRA A, :NUMERO_ORDEM_COMPRA N FROM DUAL\r\n";
    for (int i = 0; i < 12; ++i)
        stored += "UNION ALL SELECT 1, 2 FROM OC WHERE 1 = 1\r\n" + block;

    const QString off = switchBlocksInText(stored, {"ORDEM_COMPRA"}, false);
    QCOMPARE(off.count("/*ORDEM_COMPRA(R)"), 12);
    QCOMPARE(off.count("ORDEM_COMPRA(R)*/"), 12);
    QCOMPARE(off.count("(I)*/"), 0);
    QCOMPARE(off.count("::ANO_ORDEM_COMPRA"), 12);
    QCOMPARE(off.count("::NUMERO_ORDEM_COMPRA"), 12);
    // The references outside the blocks keep their single colon.
    QVERIFY(off.startsWith("SELECT :ANO_ORDEM_COMPRA A, :NUMERO_ORDEM_COMPRA N FROM DUAL"));
    // The lookbehind counts :ANO_ORDEM_COMPRA only where no colon comes before it. The only such
    // occurrence left is the reference in the first SELECT.
    QCOMPARE(off.count(QRegularExpression("(?<!:):ANO_ORDEM_COMPRA")), 1);

    QCOMPARE(switchBlocksInText(off, {"ORDEM_COMPRA"}, true), stored);
}

// Disabling and then enabling a block must give back the stored text exactly, even where that text
// already holds doubled colons.
void TestAlteraBlocos::roundTripRestoresStoredText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("disabled");
    // The literal 'a::b' inside the block becomes four colons when disabled and returns to two
    // when enabled, so the literal survives the round trip.
    QTest::newRow("live escaped colon") << "A /*X(I)*/ B = 'a::b' AND C = :C /*X(F)*/ D"
                                        << "A /*X(R) B = 'a::::b' AND C = ::C X(R)*/ D";
    // Three colons become six when disabled, and halving them gives back three.
    QTest::newRow("three colons") << "/*X(I)*/:::/*X(F)*/"
                                  << "/*X(R)::::::X(R)*/";
    QTest::newRow("block across lines") << "A\r\n/*X(I)*/\r\nAND B = :B\r\n/*X(F)*/\r\n"
                                        << "A\r\n/*X(R)\r\nAND B = ::B\r\nX(R)*/\r\n";
}

void TestAlteraBlocos::roundTripRestoresStoredText()
{
    QFETCH(QString, stored);
    QFETCH(QString, disabled);
    const QString off = switchBlocksInText(stored, {"X"}, false);
    QCOMPARE(off, disabled);
    QCOMPARE(switchBlocksInText(off, {"X"}, true), stored);
}

// AlteraBlocosSQL rewrites the query's SQL lines, and the query's parameter list follows the new
// text. Disabling drops B and keeps A with its value 7; enabling brings B back while A still holds
// 7. The SQL stays two lines throughout.
void TestAlteraBlocos::queryParametersFollowTheBlocks()
{
    keldo::db::TQuery q;
    q.SQL().Add("SELECT :A FROM DUAL");
    q.SQL().Add("WHERE 1 = 1 /*X(I)*/ AND 2 = :B /*X(F)*/");
    q.ParamByName("A").AsInteger(7);
    q.ParamByName("B").AsInteger(8);
    keldo::data::AlteraBlocosSQL(q, {"X"}, false);
    QCOMPARE(q.ParamCount(), 1);
    QCOMPARE(q.Params(0).Name(), QString("A"));
    QCOMPARE(q.ParamByName("A").AsInteger(), 7);
    QCOMPARE(q.SQL().Count(), 2);
    QCOMPARE(q.SQL()[1], QString("WHERE 1 = 1 /*X(R) AND 2 = ::B X(R)*/"));
    keldo::data::AlteraBlocosSQL(q, {"X"}, true);
    QCOMPARE(q.ParamCount(), 2);
    QVERIFY(q.FindParam("B"));
    QCOMPARE(q.ParamByName("A").AsInteger(), 7);
    QCOMPARE(q.SQL()[1], QString("WHERE 1 = 1 /*X(I)*/ AND 2 = :B /*X(F)*/"));
}

// Even with an empty name list, which changes no text, the text is set again. That closes an open
// query, and the text then reads back with each line ending in CRLF.
void TestAlteraBlocos::textIsWrittenBackEvenUnchanged()
{
    QTemporaryDir dir;
    keldo::db::TDatabase database;
    database.SetDatabaseName("BLOCOS");
    database.SetDriverName("SQLITE");
    // The database file lives in a temporary folder, which is removed together with the folder
    // when the test ends.
    database.SetParams({"PATH=" + dir.filePath("b.db"), "CREATE=TRUE"});
    keldo::db::TQuery q;
    q.SetDatabaseName("BLOCOS");
    q.SQL().SetText("SELECT 1 X FROM DUAL");
    q.Open();
    QVERIFY(q.Active());
    keldo::data::AlteraBlocosSQL(q, {}, true);
    QVERIFY(!q.Active()); // the query re-read its text, so it closed
    QCOMPARE(q.SQL().Text(), QString("SELECT 1 X FROM DUAL\r\n"));
}

QTEST_GUILESS_MAIN(TestAlteraBlocos)
#include "tst_alterablocos.moc"
