// Contracts of the suite's database functions on a raw SQLite connection: NULL arguments,
// dates on and before each boundary, unknown keys, and exact sums of amounts with cents.

#include "sqlitetestdb.h"

#include <QtTest>

namespace {

// An invalid QVariant: rows use it both as a NULL argument and as an expected NULL result, and
// sameValue treats it as NULL on either side.
const QVariant kNull;

// Exact comparison: amounts must come back as the amount the suite's database would store,
// not as a neighbouring double (QCOMPARE would forgive that for doubles).
bool sameValue(const QVariant& actual, const QVariant& expected, QString& why)
{
    // A NULL expectation passes only on a NULL result; why is filled before the check so the
    // message is ready if it fails.
    if (!expected.isValid()) {
        why = QStringLiteral("expected NULL, got %1").arg(actual.toString());
        return !actual.isValid();
    }
    if (!actual.isValid()) {
        why = QStringLiteral("got NULL, expected %1").arg(expected.toString());
        return false;
    }
    // Int and Double expectations compare as doubles with ==, so a stored integer 0 matches 0.0
    // while 4.9700000000000006 does not match 4.97; 17 significant digits in the message show a
    // difference that default formatting would hide.
    if (expected.typeId() == QMetaType::Double || expected.typeId() == QMetaType::Int) {
        why = QStringLiteral("got %1, expected %2")
                  .arg(QString::number(actual.toDouble(), 'g', 17),
                       QString::number(expected.toDouble(), 'g', 17));
        return actual.toDouble() == expected.toDouble();
    }
    // Every other expectation, text included, compares as strings, so an accented message must
    // match character for character.
    why = QStringLiteral("got '%1', expected '%2'").arg(actual.toString(), expected.toString());
    return actual.toString() == expected.toString();
}

// do/while(false) makes the macro a single statement, usable after an unbraced if; it is a macro
// because QVERIFY2 must return from the test function itself on failure.
#define EXPECT_VALUE(actual, expected)                                                             \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2(sameValue((actual), (expected), why_), qPrintable(why_));                         \
    } while (false)

} // namespace

class TestSuiteFunctions : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void valorIndice_data();
    void valorIndice();
    void valorAberto_data();
    void valorAberto();
    void valorRessarcimento_data();
    void valorRessarcimento();
    void valorCompensacao_data();
    void valorCompensacao();
    void permissaoEmpresa_data();
    void permissaoEmpresa();
    void mensagemErro_data();
    void mensagemErro();

    void empresaIsPerConnection();
    void setEmpresaRefusesText();
    void malformedDatesAreErrors_data();
    void malformedDatesAreErrors();
    void wrongArgumentCountIsAnError();
    void inconsistenciesAreRecordedAndCleared();
    void lookupsRepeatWithinOneStatement();
    void rememberedAnswersLastOneRun();
    void connectionClosesAfterLookups();
    void namesAsTheBridgePrintsThem_data();
    void namesAsTheBridgePrintsThem();

private:
    std::unique_ptr<SqliteTestDb> m_db;
};

// Each test starts from a fresh database with the suite's schema and functions (withSuite) and
// these rows, so a test that changes data cannot affect the next one.
void TestSuiteFunctions::init()
{
    m_db = std::make_unique<SqliteTestDb>();
    m_db->withSuite();
    // Rows chosen for the boundaries below: index 2 has two quotes on 2024-04-01 (midnight and
    // noon), index 3 a NULL quote; receivable 1 is settled by 1200.10 and then by 1000.10 +
    // 1000.20 on one day, receivable 2 has a NULL settlement; the error messages are inserted out
    // of ORDEM order, with a NULL pattern and a NULL message.
    m_db->exec(R"sql(
        INSERT INTO "KELDO_FIN.COTACAO_INDICE" VALUES
            (2, '2024-03-01 00:00:00', 4.97), (2, '2024-04-01 00:00:00', 5.05),
            (2, '2024-04-01 12:00:00', 5.07), (3, '2024-01-01 00:00:00', NULL);
        INSERT INTO "KELDO_FIN.TITULO_RECEBER"
            (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (1, 3200.40), (2, 500), (3, NULL);
        INSERT INTO "KELDO_FIN.BAIXA_TITULO_RECEBER" VALUES
            (1, '2024-03-10 00:00:00', 1200.10), (1, '2024-05-10 00:00:00', 1000.10),
            (1, '2024-05-10 00:00:00', 1000.20), (2, '2024-06-01 00:00:00', 500),
            (2, '2024-06-02 00:00:00', NULL);
        INSERT INTO "KELDO_FIN.ADIANTAMENTO_RESARCIMENTO" VALUES (1, 1), (1, 2), (3, 99), (4, 3);
        INSERT INTO "KELDO_FIN.TRANSACAO_TITULO_PAGAR" VALUES
            (1, '2024-03-05 00:00:00'), (2, '2024-04-18 00:00:00');
        INSERT INTO "KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO" VALUES
            (10, 100, 1, 0.7), (10, 101, 2, 0.1), (11, 102, 77, 50);
        INSERT INTO "KELDO.EMPRESAS_PERMITIDAS" VALUES (1), (2);
        INSERT INTO "KELDO.MENSAGEM_ERRO" VALUES
            (9, 'ORA-', 'Erro no banco de dados.'), (1, 'ORA-00001', 'Registro já cadastrado.'),
            (2, NULL, 'nunca'), (3, 'ORA-01400', NULL);
    )sql");
}

void TestSuiteFunctions::valorIndice_data()
{
    QTest::addColumn<QVariant>("index");
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QVariant>("expected");
    // The answer is the latest quote at or before the date: 2024-02-29 23:59:59 precedes every
    // quote and gives NULL, while 2024-03-31 23:59:59 still gives the 2024-03-01 quote, 4.97.
    QTest::newRow("before the first quote")
        << QVariant(2) << QVariant("2024-02-29 23:59:59") << kNull;
    QTest::newRow("on the first quote")
        << QVariant(2) << QVariant("2024-03-01 00:00:00") << QVariant(4.97);
    QTest::newRow("day before the next")
        << QVariant(2) << QVariant("2024-03-31 23:59:59") << QVariant(4.97);
    // A date without time reads as midnight: it reaches the 2024-04-01 00:00:00 quote (5.05) but
    // not the noon one (5.07).
    QTest::newRow("date without time") << QVariant(2) << QVariant("2024-04-01") << QVariant(5.05);
    QTest::newRow("later the same day")
        << QVariant(2) << QVariant("2024-04-01 12:00:00") << QVariant(5.07);
    QTest::newRow("after the last")
        << QVariant(2) << QVariant("2030-01-01 00:00:00") << QVariant(5.07);
    // The index may arrive as a double or as text; both must find the rows stored under the
    // integer 2.
    QTest::newRow("index as a double")
        << QVariant(2.0) << QVariant("2024-03-15 00:00:00") << QVariant(4.97);
    QTest::newRow("index as text")
        << QVariant("2") << QVariant("2024-03-15 00:00:00") << QVariant(4.97);
    QTest::newRow("unknown index") << QVariant(9) << QVariant("2024-03-15 00:00:00") << kNull;
    // A quote stored as NULL gives NULL, as does a NULL in either argument.
    QTest::newRow("quote stored as NULL")
        << QVariant(3) << QVariant("2024-03-15 00:00:00") << kNull;
    QTest::newRow("NULL index") << kNull << QVariant("2024-03-15 00:00:00") << kNull;
    QTest::newRow("NULL date") << QVariant(2) << kNull << kNull;
}

void TestSuiteFunctions::valorIndice()
{
    QFETCH(QVariant, index);
    QFETCH(QVariant, date);
    QFETCH(QVariant, expected);
    EXPECT_VALUE(m_db->scalar(R"(SELECT "KELDO_FIN.VALOR_INDICE"(?1, ?2))", {index, date}),
                 expected);
}

void TestSuiteFunctions::valorAberto_data()
{
    QTest::addColumn<QVariant>("receivable");
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QVariant>("expected");
    // The open value is VALOR minus the settlements dated at or before the date: on 2024-03-10,
    // 3200.40 - 1200.10 leaves 2000.30.
    QTest::newRow("before any settlement")
        << QVariant(1) << QVariant("2024-03-09 23:59:59") << QVariant(3200.40);
    QTest::newRow("on the first settlement")
        << QVariant(1) << QVariant("2024-03-10 00:00:00") << QVariant(2000.30);
    // 3200.40 - 1200.10 - 1000.10 - 1000.20 is 0 exactly, not 4.5e-13.
    QTest::newRow("fully settled, cents") << QVariant(1) << QVariant("2024-05-10") << QVariant(0.0);
    // Receivable 2 is 500 with one settlement of 500 and one NULL settlement; the NULL is skipped,
    // so the result is 0.0 rather than NULL.
    QTest::newRow("NULL settlement ignored")
        << QVariant(2) << QVariant("2024-12-31 00:00:00") << QVariant(0.0);
    // A NULL VALOR, an unknown receivable or a NULL argument gives NULL, not zero.
    QTest::newRow("receivable without value")
        << QVariant(3) << QVariant("2024-12-31 00:00:00") << kNull;
    QTest::newRow("unknown receivable") << QVariant(99) << QVariant("2024-12-31 00:00:00") << kNull;
    QTest::newRow("NULL receivable") << kNull << QVariant("2024-12-31 00:00:00") << kNull;
    QTest::newRow("NULL date") << QVariant(1) << kNull << kNull;
}

void TestSuiteFunctions::valorAberto()
{
    QFETCH(QVariant, receivable);
    QFETCH(QVariant, date);
    QFETCH(QVariant, expected);
    EXPECT_VALUE(m_db->scalar(R"(SELECT "KELDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"(?1, ?2))",
                              {receivable, date}),
                 expected);
}

void TestSuiteFunctions::valorRessarcimento_data()
{
    QTest::addColumn<QVariant>("record");
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QVariant>("expected");
    // Record 1 links receivables 1 and 2, and the result sums what was settled on them up to the
    // date: by 2024-06-01 that is all 3200.40 of receivable 1 plus the 500 of receivable 2,
    // 3700.40.
    QTest::newRow("nothing settled yet")
        << QVariant(1) << QVariant("2024-03-09 00:00:00") << QVariant(0.0);
    QTest::newRow("first settlement")
        << QVariant(1) << QVariant("2024-03-10 00:00:00") << QVariant(1200.10);
    QTest::newRow("both receivables settled")
        << QVariant(1) << QVariant("2024-06-01 00:00:00") << QVariant(3700.40);
    // Record 2 has no link and record 3 links only to receivable 99, which does not exist: both
    // sum to 0.0. Record 4 links receivable 3, whose VALOR is NULL, and that gives NULL.
    QTest::newRow("record without links")
        << QVariant(2) << QVariant("2024-06-01 00:00:00") << QVariant(0.0);
    QTest::newRow("link to a missing receivable")
        << QVariant(3) << QVariant("2024-06-01 00:00:00") << QVariant(0.0);
    QTest::newRow("receivable without value")
        << QVariant(4) << QVariant("2024-06-01 00:00:00") << kNull;
    // A NULL record matches no link and gives 0.0 like any record without links; a NULL date with
    // links gives NULL.
    QTest::newRow("NULL record") << kNull << QVariant("2024-06-01 00:00:00") << QVariant(0.0);
    QTest::newRow("NULL date with links") << QVariant(1) << kNull << kNull;
}

void TestSuiteFunctions::valorRessarcimento()
{
    QFETCH(QVariant, record);
    QFETCH(QVariant, date);
    QFETCH(QVariant, expected);
    EXPECT_VALUE(
        m_db->scalar(
            R"(SELECT "KELDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO"(?1, ?2))",
            {record, date}),
        expected);
}

void TestSuiteFunctions::valorCompensacao_data()
{
    QTest::addColumn<QVariant>("title");
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QVariant>("expected");
    // Title 10 has payments of 0.7 and 0.1 tied to the transactions of 2024-03-05 and 2024-04-18;
    // only payments whose transaction is dated at or before the date count, and when none counts
    // the result is NULL, not 0.
    QTest::newRow("before the first transaction")
        << QVariant(10) << QVariant("2024-03-04 23:59:59") << kNull;
    QTest::newRow("on the first transaction")
        << QVariant(10) << QVariant("2024-03-05 00:00:00") << QVariant(0.7);
    // 0.7 + 0.1 must come back as 0.8 exactly; the plain double sum is 0.7999999999999999, which
    // sameValue's == rejects.
    QTest::newRow("both, exact decimal")
        << QVariant(10) << QVariant("2024-04-18 00:00:00") << QVariant(0.8);
    // Title 11's only payment points at transaction 77, which is never inserted, so nothing counts
    // and the result is NULL.
    QTest::newRow("transaction missing")
        << QVariant(11) << QVariant("2024-12-31 00:00:00") << kNull;
    QTest::newRow("unknown title") << QVariant(99) << QVariant("2024-12-31 00:00:00") << kNull;
    QTest::newRow("NULL title") << kNull << QVariant("2024-12-31 00:00:00") << kNull;
    QTest::newRow("NULL date") << QVariant(10) << kNull << kNull;
}

void TestSuiteFunctions::valorCompensacao()
{
    QFETCH(QVariant, title);
    QFETCH(QVariant, date);
    QFETCH(QVariant, expected);
    EXPECT_VALUE(
        m_db->scalar(R"(SELECT "KELDO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO"(?1, ?2))",
                     {title, date}),
        expected);
}

void TestSuiteFunctions::permissaoEmpresa_data()
{
    QTest::addColumn<QVariant>("company");
    QTest::addColumn<int>("expected");
    // 1 for a company listed in EMPRESAS_PERMITIDAS, 0 otherwise; 2.0 matches the stored 2, and
    // NULL gives 0.
    QTest::newRow("allowed") << QVariant(1) << 1;
    QTest::newRow("allowed, as a double") << QVariant(2.0) << 1;
    QTest::newRow("not allowed") << QVariant(3) << 0;
    QTest::newRow("NULL") << kNull << 0;
}

void TestSuiteFunctions::permissaoEmpresa()
{
    QFETCH(QVariant, company);
    QFETCH(int, expected);
    QCOMPARE(m_db->scalar(R"(SELECT "KELDO.PERMISSAO_EMPRESA"(?1))", {company}).toInt(), expected);
}

void TestSuiteFunctions::mensagemErro_data()
{
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QVariant>("expected");
    // The message of the first pattern by ORDEM found anywhere in the text: 'ORA-00001' (ORDEM 1)
    // wins over the general 'ORA-' (ORDEM 9) though inserted after it.
    QTest::newRow("first by ORDEM, not by insertion")
        << QVariant("ORA-00001: unique constraint (KELDO_FIN.PK) violated")
        << QVariant("Registro já cadastrado.");
    QTest::newRow("general pattern")
        << QVariant("ORA-02291: integrity constraint") << QVariant("Erro no banco de dados.");
    QTest::newRow("pattern in the middle")
        << QVariant("erro: ORA-00001 em linha 3") << QVariant("Registro já cadastrado.");
    // A matching row with a NULL message gives NULL; without a match the text comes back
    // unchanged, and matching is case-sensitive, so 'ora-00001' is returned as it is.
    QTest::newRow("matched row without message")
        << QVariant("ORA-01400: cannot insert NULL") << kNull;
    QTest::newRow("no pattern: unchanged")
        << QVariant("Falha de comunicação") << QVariant("Falha de comunicação");
    QTest::newRow("case-sensitive") << QVariant("ora-00001") << QVariant("ora-00001");
    QTest::newRow("NULL") << kNull << kNull;
}

void TestSuiteFunctions::mensagemErro()
{
    QFETCH(QVariant, text);
    QFETCH(QVariant, expected);
    EXPECT_VALUE(m_db->scalar(R"(SELECT "KELDO.PKG_ERRO.MENSAGEM_ERRO"(?1))", {text}), expected);
}

// GET_EMPRESA starts NULL on each connection; SET_EMPRESA stores its argument as an integer,
// whether a bound 2.0 or the text '3', and a second suite connection still reads NULL, so the
// value belongs to its connection. SET_EMPRESA(NULL) clears it.
void TestSuiteFunctions::empresaIsPerConnection()
{
    const QString get = QStringLiteral(R"(SELECT "KELDO.PKG_KELDO.GET_EMPRESA"())");
    QVERIFY(!m_db->scalar(get).isValid());
    m_db->scalar(R"(SELECT "KELDO.PKG_KELDO.SET_EMPRESA"(?1))", {2.0});
    QCOMPARE(m_db->scalar(get), QVariant(2LL)); // a whole number, as the bound double was
    m_db->scalar(R"(SELECT "KELDO.PKG_KELDO.SET_EMPRESA"('3'))");
    QCOMPARE(m_db->scalar(get), QVariant(3LL));

    SqliteTestDb other;
    other.withSuite();
    QVERIFY(!other.scalar(get).isValid());
    // Through EXPECT_VALUE the stored 3LL matches the Int 3 by the double comparison, after the
    // other connection was set up.
    EXPECT_VALUE(m_db->scalar(get), QVariant(3));

    m_db->scalar(R"(SELECT "KELDO.PKG_KELDO.SET_EMPRESA"(NULL))");
    QVERIFY(!m_db->scalar(get).isValid());
    QVERIFY(!m_db->scalar(R"(SELECT "KELDO.SET_NLS_PARAMETERS"())").isValid());
}

// Text that is not a number makes SET_EMPRESA raise an error naming itself, which scalar surfaces
// as std::runtime_error; the company set before, 1, is kept.
void TestSuiteFunctions::setEmpresaRefusesText()
{
    m_db->scalar(R"(SELECT "KELDO.PKG_KELDO.SET_EMPRESA"(1))");
    try {
        m_db->scalar(R"(SELECT "KELDO.PKG_KELDO.SET_EMPRESA"('abc'))");
        QFAIL("a company that is not a number was accepted");
    } catch (const std::runtime_error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("SET_EMPRESA"), e.what());
    }
    EXPECT_VALUE(m_db->scalar(R"(SELECT "KELDO.PKG_KELDO.GET_EMPRESA"())"), QVariant(1));
}

// Each date-taking function rejects an argument it cannot read as a date with an "is not a date"
// error instead of returning NULL: words, the dd/mm/yyyy form, a number and a cut-off time.
void TestSuiteFunctions::malformedDatesAreErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("date");
    QTest::newRow("indice, words")
        << R"(SELECT "KELDO_FIN.VALOR_INDICE"(2, ?1))" << QVariant("ontem");
    QTest::newRow("indice, Brazilian form")
        << R"(SELECT "KELDO_FIN.VALOR_INDICE"(2, ?1))" << QVariant("01/04/2024");
    QTest::newRow("aberto, number")
        << R"(SELECT "KELDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"(1, ?1))" << QVariant(45356.0);
    QTest::newRow("compensacao, truncated")
        << R"(SELECT "KELDO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO"(10, ?1))"
        << QVariant("2024-04-18 10:");
}

void TestSuiteFunctions::malformedDatesAreErrors()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, date);
    try {
        m_db->scalar(sql, {date});
        QFAIL("a text that is not a date was accepted");
    } catch (const std::runtime_error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("is not a date"), e.what());
    }
}

// Called with one argument instead of two, VALOR_INDICE makes scalar throw.
void TestSuiteFunctions::wrongArgumentCountIsAnError()
{
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             m_db->scalar(R"(SELECT "KELDO_FIN.VALOR_INDICE"(2))"));
}

void TestSuiteFunctions::inconsistenciesAreRecordedAndCleared()
{
    // Two pending inconsistencies: GRAVA_INCONSISTENCIA copies them into
    // INCONSISTENCIA_CONTABILIZACAO, and ZERA_INCONSISTENCIA empties only the pending table.
    m_db->exec(R"sql(INSERT INTO "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE" VALUES
        (1, '2024-06-28 00:00:00', 8010, 'NOTA ENTRADA', 'NF 121600', 'Conta não informada'),
        (2, '2024-06-29 00:00:00', 1017, 'TITULO PAGAR', 'TIT 24017', 'Lote desbalanceado');)sql");
    const char* recorded = R"(SELECT COUNT(*) FROM "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO")";
    const char* pending = R"(SELECT COUNT(*) FROM "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE")";

    m_db->scalar(R"(SELECT "KELDO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"())");
    QCOMPARE(m_db->count(recorded), 2);
    // The earliest recorded row keeps every column of its pending source, integers coming back as
    // qint64.
    QCOMPARE(m_db->first(R"(SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO,
                            DESCRICAO_ERRO FROM "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO"
                            ORDER BY DATA)"),
             QVariantList({1LL, "2024-06-28 00:00:00", 8010LL, "NOTA ENTRADA", "NF 121600",
                           "Conta não informada"}));

    m_db->scalar(R"(SELECT "KELDO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"())");
    QCOMPARE(m_db->count(pending), 0);
    QCOMPARE(m_db->count(recorded), 2); // the caller deletes what it listed
}

// Traced row by row: 2024-02-01 precedes index 2's first quote and receivable 1's first settlement
// (none/3200.4); 2024-03-15 gives 4.97/2000.3; receivable 99 is unknown (5.07/none); receivable 2
// by 2024-06-01 is fully settled (5.07/0.0).
void TestSuiteFunctions::lookupsRepeatWithinOneStatement()
{
    // One statement, many rows and two call sites: each call sees its own arguments.
    QCOMPARE(m_db->scalar(R"(SELECT group_concat(
                 IFNULL("KELDO_FIN.VALOR_INDICE"(2, D), 'none') || '/' ||
                 IFNULL("KELDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"(R, D), 'none'), ' ')
                 FROM (SELECT '2024-02-01' D, 1 R UNION ALL SELECT '2024-03-15', 1
                       UNION ALL SELECT '2024-04-01 12:00:00', 99 UNION ALL SELECT '2024-06-01', 2))")
                 .toString(),
             QStringLiteral("none/3200.4 4.97/2000.3 5.07/none 5.07/0.0"));
}

// Rows two and three pass the index as '2' and as 2.0 with a time, yet answer like the first; the
// NULL-date row gives none/none and the last row, equal to the first, still gives 4.97/1200.1.
void TestSuiteFunctions::rememberedAnswersLastOneRun()
{
    // Within a run, a repeated call answers as the first one did, whatever storage class the
    // argument comes in, and a NULL date stays apart from a date.
    QCOMPARE(m_db->scalar(R"(SELECT group_concat(
                 IFNULL("KELDO_FIN.VALOR_INDICE"(I, D), 'none') || '/' ||
                 IFNULL("KELDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO"(1, D),
                        'none'), ' ')
                 FROM (SELECT 2 I, '2024-03-15' D UNION ALL SELECT '2', '2024-03-15'
                       UNION ALL SELECT 2.0, '2024-03-15 00:00:00' UNION ALL SELECT 2, NULL
                       UNION ALL SELECT 2, '2024-03-15'))")
                 .toString(),
             QStringLiteral("4.97/1200.1 4.97/1200.1 4.97/1200.1 none/none 4.97/1200.1"));

    // The next run of the same prepared statement looks up again: it sees changed data.
    sqlite3_stmt* stmt = nullptr;
    // Prepared on the raw handle so that one statement can be stepped, reset and stepped again.
    QCOMPARE(sqlite3_prepare_v2(m_db->db(),
                                R"(SELECT "KELDO_FIN.VALOR_INDICE"(2, '2024-03-15') || '/' ||
                                   "KELDO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO"(
                                       10, '2024-12-31'))",
                                -1, &stmt, nullptr),
             SQLITE_OK);
    // Steps once, copies column 0's text before sqlite3_reset can invalidate it, and resets for
    // the next run; a run that yields no row returns an empty string.
    auto run = [&] {
        QString value;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_reset(stmt);
        return value;
    };
    // 4.97 is the 2024-03-01 quote and 0.8 is 0.7 + 0.1 for title 10.
    QCOMPARE(run(), QStringLiteral("4.97/0.8"));
    m_db->exec(R"sql(
        UPDATE "KELDO_FIN.COTACAO_INDICE" SET VALOR = 4.99 WHERE DATA = '2024-03-01 00:00:00';
        UPDATE "KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO" SET VALOR_PAGO = 0.2
            WHERE SEQUENCIAL_TITULO_PAGAR = 101;
    )sql");
    // After the updates the quote is 4.99 and the 0.1 payment is 0.2, so the sum is 0.7 + 0.2 =
    // 0.9; old figures here would mean answers were kept across runs.
    QCOMPARE(run(), QStringLiteral("4.99/0.9"));
    sqlite3_finalize(stmt);
}

// A raw connection with the schema and functions: a statement that called both lookups is stepped
// once and finalized mid-result, and sqlite3_close must then return SQLITE_OK, so the lookups
// leave nothing open that keeps the connection busy.
void TestSuiteFunctions::connectionClosesAfterLookups()
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    keldo::embedded::createSchema(db);
    keldo::embedded::registerSuiteFunctions(db);
    sqlite3_stmt* stmt = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, R"(SELECT "KELDO_FIN.VALOR_INDICE"(value, '2024-01-01'),
                                       "KELDO.PERMISSAO_EMPRESA"(value)
                                       FROM json_each('[1, 2, 3]'))",
                                -1, &stmt, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW); // stopped half-way, as a cursor left open would be
    sqlite3_finalize(stmt);
    QCOMPARE(sqlite3_close(db), SQLITE_OK);
}

void TestSuiteFunctions::namesAsTheBridgePrintsThem_data()
{
    QTest::addColumn<QString>("sql");
    // SQLite matches function names without case; the bridge prints them in capitals.
    QTest::newRow("lower case") << R"(SELECT "keldo.permissao_empresa"(1))";
    QTest::newRow("mixed case")
        << R"(SELECT "KELDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento"(10, '2024-12-31'))";
}

void TestSuiteFunctions::namesAsTheBridgePrintsThem()
{
    QFETCH(QString, sql);
    QVERIFY(m_db->scalar(sql).isValid());
}

QTEST_GUILESS_MAIN(TestSuiteFunctions)
#include "tst_suitefunctions.moc"
