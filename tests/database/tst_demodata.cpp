// The demo data set reaches every branch of the advance report and every rule it is meant to
// show. Each count is an Oracle statement with the branch's own conditions, translated by the
// dialect bridge and run on the demo database, as the report's statements are.
// Filters of the demo: every company and supplier, period 01/01/2024 - 30/06/2024, base date
// 30/06/2024, no account, no order, network filter off.

#include "sqlitetestdb.h"

#include "database/demodata.h"
#include "platform/bridge/bridge.h"

#include <QImage>
#include <QtTest>

namespace {

// The tables every count joins, in Oracle comma-join form. The builders below add their own tables
// after it with a leading comma, so it must end at the last table, with no WHERE clause.
const std::string kFrom = R"( FROM KELDO_MAT.FORNECEDOR FR, KELDO_FIS.EMPRESA E,
    KELDO_FIN.TITULO_PAGAR TP, KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF, KELDO_MAT.ORDEM_COMPRA OC)";

// A1 to A9 with the demo's filters (A6 without the network, A7 in outer form).
const std::string kAdvance = R"( WHERE TP.ORIGEM = 'A' AND TP.SITUACAO_APROVACAO <> 'R'
    AND TP.CODIGO_FORNECEDOR = FR.CODIGO_FORNECEDOR AND TP.CODIGO_EMPRESA = E.CODIGO_EMPRESA
    AND TP.CODIGO_EMPRESA = DECODE(0, 0, TP.CODIGO_EMPRESA, 0)
    AND TP.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KELDO.EMPRESAS_PERMITIDAS)
    AND TP.DATA_BAIXA BETWEEN TO_DATE('01/01/2024', 'DD/MM/YYYY')
                          AND TO_DATE('30/06/2024', 'DD/MM/YYYY')
    AND TP.CODIGO_FORNECEDOR = DECODE(0, 0, TP.CODIGO_FORNECEDOR, 0)
    AND EXISTS (SELECT 1 FROM KELDO_FIN.CUSTO_TITULO_PAGAR C, KELDO_GER.EMPENHO EM
                WHERE TP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR
                  AND EM.CODIGO_EMPENHO(+) = C.CODIGO_EMPENHO
                  AND NVL(EM.CODIGO_EMPENHO, 0) = DECODE(0, 0, NVL(EM.CODIGO_EMPENHO, 0), 0))
    AND TP.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR
    AND OC.ANO_ORDEM_COMPRA(+) = AF.ANO_ORDEM_COMPRA
    AND OC.NUMERO_ORDEM_COMPRA(+) = AF.NUMERO_ORDEM_COMPRA)";

// Removes the whole title when any of its advance records is a travel advance. `b1` instead tests
// travel only on the record it has joined, so it does not append this.
const std::string kNoTravelTitle = R"( AND NOT EXISTS (SELECT 1
    FROM KELDO_VEN.ADIANTAMENTO_VIAGEM SAV, KELDO_FIN.ADIANTAMENTO_FORNECEDOR SAF
    WHERE SAV.ID_ADIANTAMENTO_FORNECEDOR = SAF.ID_ADIANTAMENTO_FORNECEDOR
      AND SAF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR))";

// Starts at EXISTS, with no leading AND, so `b3` can negate it and `b6` can use it as a CASE WHEN
// test.
const std::string kReimbursementLink = R"(EXISTS (SELECT 1
    FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF2, KELDO_FIN.ADIANTAMENTO_RESARCIMENTO AR2
    WHERE AR2.ID_ADIANTAMENTO_FORNECEDOR = AF2.ID_ADIANTAMENTO_FORNECEDOR
      AND AF2.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR))";

const std::string kBaseDate = "TO_DATE('30/06/2024', 'DD/MM/YYYY')";

// One row per reimbursement of an advance record, joined to its receivable title, which gives 3 in
// the demo.
QByteArray b1()
{
    return QByteArray::fromStdString(
        "SELECT COUNT(*)" + kFrom +
        ", KELDO_FIN.ADIANTAMENTO_RESARCIMENTO AR, KELDO_FIN.TITULO_RECEBER TR" + kAdvance +
        R"( AND AF.ID_ADIANTAMENTO_FORNECEDOR = AR.ID_ADIANTAMENTO_FORNECEDOR
               AND AR.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER
               AND NOT EXISTS (SELECT 1 FROM KELDO_VEN.ADIANTAMENTO_VIAGEM AV
                               WHERE AV.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR))");
}

// One row per instalment of the title joined to its invoice: title 1002 with two instalments
// counts 2. `extra` goes after the last join and must begin with " AND".
QByteArray b2(const std::string& extra = {})
{
    return QByteArray::fromStdString(
        "SELECT COUNT(*)" + kFrom + ", KELDO_MAT.VENCIMENTOS_NOTA VN, KELDO_MAT.NOTA_ENTRADA NE" +
        kAdvance + kNoTravelTitle + R"( AND TP.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR
               AND VN.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA)" +
        extra);
}

// One row per record of the advance paying another title TPA through a transaction TRTP. Titles
// with a reimbursement link are excluded by the NOT before `kReimbursementLink`.
QByteArray b3(const std::string& extra = {})
{
    return QByteArray::fromStdString(
        "SELECT COUNT(*)" + kFrom +
        R"(, KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PTA,
                KELDO_FIN.TRANSACAO_TITULO_PAGAR TRTP, KELDO_FIN.TITULO_PAGAR TPA)" +
        kAdvance + kNoTravelTitle +
        R"( AND TP.SEQUENCIAL_TITULO_PAGAR = PTA.SEQUENCIAL_TITULO_ADIANTAMENTO
               AND PTA.SEQUENCIAL_TITULO_PAGAR = TPA.SEQUENCIAL_TITULO_PAGAR
               AND PTA.ID_TRANSACAO_TITULO_PAGAR = TRTP.ID_TRANSACAO_TITULO_PAGAR
               AND NOT )" +
        kReimbursementLink + extra);
}

// Occurrence rows of the title whose kind equals the advance occurrence in its company's
// PARAMETROS row. A company with no such row gives nothing.
QByteArray b4(const std::string& extra = {})
{
    return QByteArray::fromStdString(
        "SELECT COUNT(*)" + kFrom + ", KELDO_FIN.HISTORICO_OCORRENCIA HO, KELDO_FIN.PARAMETROS PR" +
        kAdvance + kNoTravelTitle + R"( AND PR.CODIGO_EMPRESA = TP.CODIGO_EMPRESA
               AND HO.ID_OCORRENCIA_PAGAR = PR.OCORRENCIA_ADIANTAMENTO
               AND HO.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)" +
        extra);
}

// Titles linked directly to one invoice and having no instalment rows, so no title counts in both
// this branch and `b2`.
QByteArray b5()
{
    return QByteArray::fromStdString("SELECT COUNT(*)" + kFrom + ", KELDO_MAT.NOTA_ENTRADA NE" +
                                     kAdvance + kNoTravelTitle +
                                     R"( AND NE.SEQUENCIAL_NOTA_ENTRADA = TP.SEQUENCIAL_NOTA_ENTRADA
               AND TP.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL
               AND NOT EXISTS (SELECT 1 FROM KELDO_MAT.VENCIMENTOS_NOTA VN
                               WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR))");
}

// The advance's own line: not exactly used up, and either no compensation by the function or
// a reimbursement link.
QByteArray b6(const std::string& extra = {})
{
    // Counts T, one row per eligible joined row. COMPENSADO is the compensation at the base date;
    // VALOR_COMPENSADO_FOR adds the instalments paid; VALOR_ADIANTAMENTO_FOR sums the record
    // values, and DECODE falls back to TP.VALOR when that sum is 0. A row stays when the value
    // differs from what was used, for example 1000.00 against 999.99. `extra` may name T's
    // columns.
    return QByteArray::fromStdString(
        "SELECT COUNT(*) FROM (SELECT TP.SEQUENCIAL_TITULO_PAGAR CHAVE, TP.VALOR,"
        " (SELECT SUM(NVL(KELDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento("
        "ADF.SEQUENCIAL_TITULO_PAGAR, " +
        kBaseDate + R"(), 0))
              FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR ADF
              WHERE ADF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR) COMPENSADO,
           (SELECT (NVL(SUM(VN.VALOR_PAGO), 0) + SUM(NVL(
                KELDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(
                    ADF.SEQUENCIAL_TITULO_PAGAR, )" +
        kBaseDate + R"(), 0)))
              FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR ADF, KELDO_MAT.VENCIMENTOS_NOTA VN
              WHERE ADF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
                AND ADF.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR(+))
                VALOR_COMPENSADO_FOR,
           (SELECT NVL(SUM(ADF.VALOR_ADIANTAMENTO), 0)
              FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR ADF
              WHERE ADF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
                VALOR_ADIANTAMENTO_FOR,
           CASE WHEN )" +
        kReimbursementLink + R"( THEN 1 ELSE 0 END LIGADO)" + kFrom + kAdvance + kNoTravelTitle +
        R"() T
        WHERE DECODE(NVL(T.VALOR_ADIANTAMENTO_FOR, 0), 0, T.VALOR,
                     NVL(T.VALOR_ADIANTAMENTO_FOR, 0)) <> NVL(T.VALOR_COMPENSADO_FOR, 0)
          AND ((T.COMPENSADO > 0 AND T.LIGADO = 1) OR T.COMPENSADO = 0))" +
        extra);
}

// Counts the joined rows that pass every shared filter without a branch join. `extra` narrows them
// to one rule.
QByteArray eligible(const std::string& extra)
{
    return QByteArray::fromStdString("SELECT COUNT(*)" + kFrom + kAdvance + kNoTravelTitle + extra);
}

} // namespace

// Each data-driven slot runs once per row that its _data slot adds. Every row reads the single
// database that initTestCase fills.
class TestDemoData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reachesEveryBranch_data();
    void reachesEveryBranch();
    void sharesSuppliersInNetworks_data();
    void sharesSuppliersInNetworks();
    void logoIsAWindowsBitmap();

private:
    // Counts with an Oracle statement the way the report runs its own: the bridge translates it,
    // then SQLite runs the result.
    long long oracleCount(const std::string& sql);

    // Default-constructed, so the database is in memory and lives for the whole test run. Rows
    // only read from it, so their order does not matter.
    SqliteTestDb m_db;
};

// Runs once before any test row: it registers the bridge's Oracle functions, then adds the schema
// and suite functions, then loads the demo rows.
void TestDemoData::initTestCase()
{
    keldo::bridge::registerOracleFunctions(m_db.db(), nullptr);
    m_db.withSuite();
    keldo::embedded::loadDemoData(m_db.db());
}

long long TestDemoData::oracleCount(const std::string& sql)
{
    auto translation = keldo::bridge::translate(sql);
    // A translation that yields more than one statement would leave the count unclear, so it
    // throws rather than run only the first.
    if (translation->statements.size() != 1)
        throw std::runtime_error("one statement expected");
    // A NULL or empty result reads as 0 here.
    return m_db.count(QString::fromStdString(translation->statements.front()));
}

// The expected counts are joined rows, not titles: "1016 x3" means title 1016 adds three
// instalment rows.
void TestDemoData::reachesEveryBranch_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<long long>("expected");
    // Movement rows of each branch (before the base-date cut-off and the state tests).
    QTest::newRow("B1 reimbursed: 1001, 1007, 1009") << (b1()) << 3LL;
    QTest::newRow("B2 instalments: 1002 x2, 1008, 1010, 1016 x3") << (b2()) << 7LL;
    QTest::newRow("B3 other titles: 1003 x3, 1011 x2 records") << (b3()) << 5LL;
    QTest::newRow("B4 occurrences: 1004, 1021") << (b4()) << 2LL;
    QTest::newRow("B5 one invoice: 1005, 1015, 1017") << (b5()) << 3LL;
    // T holds the 17 eligible rows, and 12 of them pass its outer condition.
    QTest::newRow("B6 own lines") << (b6()) << 12LL;

    // What each branch is there to show.
    QTest::newRow("B4 complement with dots, on or before the base date")
        << (b4(" AND TO_DATE(REPLACE(HO.COMPLEMENTO, '.', NULL), 'DD/MM/YYYY') <= " + kBaseDate))
        << 1LL;
    // 1 of B2's 7 instalment rows has an invoice entry date after the base date.
    QTest::newRow("B2 instalment after the base date")
        << (b2(" AND NE.DATA_ENTRADA > " + kBaseDate)) << 1LL;
    // 1 of B3's 5 rows has a transaction dated after the base date.
    QTest::newRow("B3 transaction after the base date")
        << (b3(" AND TRTP.DATA > " + kBaseDate)) << 1LL;
    // With a compensation above 0, 1007 passes only through LIGADO = 1, its reimbursement link.
    QTest::newRow("B6 with a compensation and a reimbursement link: 1007")
        << (b6(" AND T.COMPENSADO > 0")) << 1LL;
    // 1016's advance value equals its used amount, so the <> test is false and none of its rows
    // remain.
    QTest::newRow("B6 leaves out 1016, used up exactly by amounts with cents")
        << (b6(" AND T.CHAVE = 1016")) << 0LL;
    // A one-cent gap is enough to make <> true, so the sums must compare exactly once translated.
    QTest::newRow("B6 lists 1017, short of its value by one cent")
        << (b6(" AND T.CHAVE = 1017")) << 1LL;

    // Currency rule and states.
    QTest::newRow("foreign advance with a closing rate")
        << (eligible(" AND TP.CODIGO_INDICE = 2 AND TP.VALOR_FECHAMENTO_CAMBIO > 0")) << 1LL;
    // A NULL rate fails both = 0 and > 0, so these three currency rows never overlap.
    QTest::newRow("foreign advance with rate 0, index of the issue date known")
        << (eligible(" AND TP.CODIGO_INDICE = 2 AND TP.VALOR_FECHAMENTO_CAMBIO = 0"
                     " AND KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO) = 4.97"))
        << 1LL;
    QTest::newRow("foreign advance without a rate")
        << (eligible(" AND TP.CODIGO_INDICE = 2 AND TP.VALOR_FECHAMENTO_CAMBIO IS NULL")) << 1LL;
    // Compares each record's value with the whole title's value: title value 100 with records of
    // 40 and 60 would give 2.
    QTest::newRow("title with two advance records of different values")
        << (eligible(" AND AF.VALOR_ADIANTAMENTO <> TP.VALOR")) << 2LL;
    QTest::newRow("settlement type N that pays")
        << eligible(" AND TP.CODIGO_TIPO_BAIXA IN (SELECT CODIGO_TIPO_BAIXA FROM "
                    "KELDO_FIN.TIPO_BAIXA TB WHERE TB.TIPO = 'N' AND NVL(TB.PAGAR, 0) = 1)")
        << 1LL;
    // OC is outer-joined, so records with no purchase order have a NULL OC.ID_ORDEM_VENDA and do
    // not count.
    QTest::newRow("purchase order of sales order 5001")
        << (eligible(" AND OC.ID_ORDEM_VENDA = 5001")) << 2LL;

    // Advances the filters leave out: 21 titles, 22 records; 17 records pass.
    QTest::newRow("eligible advance records") << (eligible("")) << 17LL;
    // Only checks that these five titles exist as advances. It uses no filter of the report,
    // though it still runs through the bridge.
    QTest::newRow("travel, rejected, other company, no cost, before the period")
        << QByteArray(R"(SELECT COUNT(*) FROM KELDO_FIN.TITULO_PAGAR TP
               WHERE TP.SEQUENCIAL_TITULO_PAGAR IN (1012, 1013, 1014, 1018, 1019)
                 AND TP.ORIGEM = 'A')")
        << 5LL;
}

void TestDemoData::reachesEveryBranch()
{
    QFETCH(QByteArray, sql);
    QFETCH(long long, expected);
    QCOMPARE(oracleCount(sql.toStdString()), expected);
}

void TestDemoData::sharesSuppliersInNetworks_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<long long>("expected");
    // A.CODIGO_FORNECEDOR < B.CODIGO_FORNECEDOR counts each pair once and never pairs a supplier
    // with itself. NULL CGC values never compare equal, so they make no pairs.
    QTest::newRow("two suppliers sharing a CGC")
        << QByteArray("SELECT COUNT(*) FROM KELDO_MAT.FORNECEDOR A, KELDO_MAT.FORNECEDOR B "
                      "WHERE A.CGC = B.CGC AND A.CODIGO_FORNECEDOR < B.CODIGO_FORNECEDOR")
        << 1LL;
    QTest::newRow("two suppliers sharing a head office")
        << QByteArray("SELECT COUNT(*) FROM KELDO_MAT.FORNECEDOR A, KELDO_MAT.FORNECEDOR B "
                      "WHERE A.CGC_MATRIZ = B.CGC_MATRIZ "
                      "AND A.CODIGO_FORNECEDOR < B.CODIGO_FORNECEDOR")
        << 1LL;
    // Counts joined title rows: 1 means exactly one title belongs to a supplier with no CGC and no
    // head office.
    QTest::newRow("a supplier with neither, and an advance")
        << QByteArray("SELECT COUNT(*) FROM KELDO_MAT.FORNECEDOR FR, KELDO_FIN.TITULO_PAGAR TP "
                      "WHERE FR.CGC IS NULL AND FR.CGC_MATRIZ IS NULL "
                      "AND TP.CODIGO_FORNECEDOR = FR.CODIGO_FORNECEDOR")
        << 1LL;
}

void TestDemoData::sharesSuppliersInNetworks()
{
    QFETCH(QByteArray, sql);
    QFETCH(long long, expected);
    QCOMPARE(oracleCount(sql.toStdString()), expected);
}

void TestDemoData::logoIsAWindowsBitmap()
{
    // Runs directly on SQLite, not through the bridge, so the table is named by its quoted, dotted
    // name.
    QByteArray bytes = m_db.scalar(R"(SELECT LOGOTIPO FROM "KELDO_FIS.EMPRESA"
                                      WHERE CODIGO_EMPRESA = 1)")
                           .toByteArray();
    // A Windows bitmap file begins with the two bytes "BM".
    QVERIFY(bytes.startsWith("BM"));
    QImage image = QImage::fromData(bytes, "BMP");
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(96, 48));
    // A NULL logo comes back as an invalid QVariant, so company 2 must have none stored.
    QVERIFY(m_db.scalar(R"(SELECT LOGOTIPO FROM "KELDO_FIS.EMPRESA" WHERE CODIGO_EMPRESA = 2)")
                .isNull());
}

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
