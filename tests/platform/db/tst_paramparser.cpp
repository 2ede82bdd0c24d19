/*
 * Drives parseParameters through a table of SQL texts. Each row gives the input, the text expected
 * back with every parameter turned into a question mark, the name behind each question mark in
 * order, and the distinct names. The rows cover what must never be taken for a parameter (quoted
 * text, comments, doubled colons, a lone colon, an unclosed quote) and each character that ends a
 * name.
 */
#include "db/internal/paramparser.h"

#include <QTest>

using keldo::db::parseParameters;

class TestParamParser : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void TestParamParser::parse_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("occurrences");
    QTest::addColumn<QStringList>("names");

    // Builds a QStringList from UTF-8 literals so each row can write its names in braces; L({})
    // gives an empty list.
    const auto L = [](std::initializer_list<const char*> items) {
        QStringList list;
        for (const char* s : items)
            list << QString::fromUtf8(s);
        return list;
    };
    QTest::newRow("plain") << "select * from t where a = :a"
                           << "select * from t where a = ?" << L({"a"}) << L({"a"});
    // Three question marks give three occurrences, but Data and DATA are one parameter kept under
    // its first spelling, so names has two entries.
    QTest::newRow("repeated name, any case, first spelling kept")
        << "where a = :Data and b <= :DATA or c = :x"
        << "where a = ? and b <= ? or c = ?" << L({"Data", "DATA", "x"}) << L({"Data", "x"});
    // The doubled colon comes back as a single colon in the text, so a::b never turns into a
    // parameter.
    QTest::newRow("double colon is a literal colon, no parameter")
        << "select a::b, :c from t"
        << "select a:b, ? from t" << L({"c"}) << L({"c"});
    // The doubled quote in 'it''s :y' keeps the literal open, so :y stays text.
    QTest::newRow("single quotes")
        << "select ':x', 'it''s :y' from t where z = :z"
        << "select ':x', 'it''s :y' from t where z = ?" << L({"z"}) << L({"z"});
    QTest::newRow("time format in quotes")
        << "to_char(d, 'HH24:MI:SS') = :h"
        << "to_char(d, 'HH24:MI:SS') = ?" << L({"h"}) << L({"h"});
    QTest::newRow("double quotes") << "select 1 \"A:B\" from t"
                                   << "select 1 \"A:B\" from t" << L({}) << L({});
    QTest::newRow("line comment") << "select 1 -- :x\r\nfrom t where :y = 1"
                                  << "select 1 -- :x\r\nfrom t where ? = 1" << L({"y"}) << L({"y"});
    QTest::newRow("block comment")
        << "/*PRG7879 2*/ select /* :x */ :y from dual"
        << "/*PRG7879 2*/ select /* :x */ ? from dual" << L({"y"}) << L({"y"});
    QTest::newRow("name delimiters")
        << ":a,:b;:c(:d):e=:f+:g-:h*:i/:j\\:k[:l]:m|:n<:o>:p q"
        << "?,?;?(?)?=?+?-?*?/?\\?[?]?|?<?>? q"
        << L({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"})
        << L({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"});
    QTest::newRow("name ends at line break") << "= :empresa\r\nAND x"
                                             << "= ?\r\nAND x" << L({"empresa"}) << L({"empresa"});
    QTest::newRow("numeric name") << "WHERE ID = :1\r\nAND (c=2)"
                                  << "WHERE ID = ?\r\nAND (c=2)" << L({"1"}) << L({"1"});
    QTest::newRow("lone colon stays") << "a : b"
                                      << "a : b" << L({}) << L({});
    // With no closing quote the rest of the text counts as quoted, so :x is left as it stands.
    QTest::newRow("unterminated quote ends the text") << "select 'abc :x"
                                                      << "select 'abc :x" << L({}) << L({});
    QTest::newRow("block with parameter")
        << "BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;"
        << "BEGIN KELDO.PKG_KELDO.SET_EMPRESA(?); END;" << L({"empresa"}) << L({"empresa"});
}

// All three results are compared: a right text with names in the wrong order would still pair
// values with the wrong question marks.
void TestParamParser::parse()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QStringList, occurrences);
    QFETCH(QStringList, names);
    const auto parsed = parseParameters(sql);
    QCOMPARE(parsed.text, text);
    QCOMPARE(parsed.occurrences, occurrences);
    QCOMPARE(parsed.names, names);
}

QTEST_GUILESS_MAIN(TestParamParser)
#include "tst_paramparser.moc"
