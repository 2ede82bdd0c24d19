// The demo data set reaches every branch of the advance report and every rule it is meant to
// show. Each count is an Oracle statement with the branch's own conditions (branchqueries.h),
// translated by the dialect bridge and run on the demo database, as the report's statements are.

#include "branchqueries.h"
#include "sqlitetestdb.h"

#include "embedded/demodata.h"
#include "bridge/bridge.h"

#include <QImage>
#include <QtTest>

using namespace branchqueries;

// Runs the demo data set's branch counts: each row is an Oracle statement that is translated by
// the bridge and counted on one SQLite database, which initTestCase fills once for all rows.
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
    // Translates one Oracle statement and returns the count from the single SQLite statement that
    // results; any other number of translated statements throws runtime_error instead of counting
    // a partial or split statement.
    long long oracleCount(const std::string& sql);

    // Shared by every test function; the statements shown here only read it, so the rows do not
    // depend on the order in which they run.
    SqliteTestDb m_db;
};

// Runs once, before any row: the Oracle functions are registered, then the suite is set up, then
// the demo rows are loaded into the same connection.
void TestDemoData::initTestCase()
{
    keldo::bridge::registerOracleFunctions(m_db.db(), nullptr);
    m_db.withSuite();
    keldo::embedded::loadDemoData(m_db.db());
}

long long TestDemoData::oracleCount(const std::string& sql)
{
    auto translation = keldo::bridge::translate(sql);
    if (translation->statements.size() != 1)
        throw std::runtime_error("one statement expected");
    return m_db.count(QString::fromStdString(translation->statements.front()));
}

// Each row pairs an Oracle statement with the count the demo must give. The row names list the
// demo title keys behind each count, so a changed count points at the titles to check.
void TestDemoData::reachesEveryBranch_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<long long>("expected");
    // Movement rows of each branch (before the base-date cut-off and the state tests).
    QTest::newRow("TITULOS RESARCIDOS: 1001, 1007, 1009") << reimbursedRows() << 3LL;
    // The instalment count adds the keys in the name: 2 rows for 1002, plus 1008 and 1010, plus 3
    // rows for 1016, makes 7.
    QTest::newRow("COMPENSADOS (instalments): 1002 x2, 1008, 1010, 1016 x3")
        << instalmentRows() << 7LL;
    // The count is 3 records for 1003 plus 2 for 1011, which is 5.
    QTest::newRow("COMPENSADOS COM OUTRO TITULO: 1003 x3, 1011 x2 records")
        << otherTitleRows() << 5LL;
    QTest::newRow("COMPENSADO COM OCORRENCIA: 1004, 1021") << occurrenceRows() << 2LL;
    QTest::newRow("COMPENSADOS COM UMA NOTA: 1005, 1015, 1017") << singleInvoiceRows() << 3LL;
    QTest::newRow("advance's own line") << ownLineRows() << 12LL;

    // What each branch is there to show.
    QTest::newRow("occurrence complement with dots, on or before the base date")
        << (occurrenceRows(" AND TO_DATE(REPLACE(HO.COMPLEMENTO, '.', NULL), 'DD/MM/YYYY') <= " +
                           kBaseDate))
        << 1LL;
    // The suffix is appended to the branch's own conditions, so the count is narrowed to the
    // branch rows that also pass it; here exactly one instalment is entered after the base date.
    QTest::newRow("instalment after the base date")
        << instalmentRows(" AND NE.DATA_ENTRADA > " + kBaseDate) << 1LL;
    QTest::newRow("other title paid after the base date")
        << otherTitleRows(" AND TRTP.DATA > " + kBaseDate) << 1LL;
    QTest::newRow("own line with a compensation and a reimbursement link: 1007")
        << ownLineRows(" AND T.COMPENSADO > 0") << 1LL;
    // A count of 0 shows that the own-line branch drops 1016 when its cent amounts add up exactly
    // to the advance.
    QTest::newRow("own line leaves out 1016, used up exactly by amounts with cents")
        << ownLineRows(" AND T.CHAVE = 1016") << 0LL;
    // 1017 falls one cent short of its value, so it must still appear: a count of 1.
    QTest::newRow("own line lists 1017, short of its value by one cent")
        << ownLineRows(" AND T.CHAVE = 1017") << 1LL;

    // Currency rule and states.
    QTest::newRow("foreign advance with a closing rate")
        << (eligible(" AND TP.CODIGO_INDICE = 2 AND TP.VALOR_FECHAMENTO_CAMBIO > 0")) << 1LL;
    // With a closing rate of 0, the row requires an index value of 4.97 for the issue date. The
    // KELDO_FIN.VALOR_INDICE call therefore has to be both translatable and answerable on SQLite.
    QTest::newRow("foreign advance with rate 0, index of the issue date known")
        << (eligible(" AND TP.CODIGO_INDICE = 2 AND TP.VALOR_FECHAMENTO_CAMBIO = 0"
                     " AND KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO) = 4.97"))
        << 1LL;
    QTest::newRow("foreign advance without a rate")
        << (eligible(" AND TP.CODIGO_INDICE = 2 AND TP.VALOR_FECHAMENTO_CAMBIO IS NULL")) << 1LL;
    // One title has two advance records whose values differ from the title's, so this row counts 2
    // records, not 1 title.
    QTest::newRow("title with two advance records of different values")
        << (eligible(" AND AF.VALOR_ADIANTAMENTO <> TP.VALOR")) << 2LL;
    QTest::newRow("settlement type N that pays")
        << eligible(" AND TP.CODIGO_TIPO_BAIXA IN (SELECT CODIGO_TIPO_BAIXA FROM "
                    "KELDO_FIN.TIPO_BAIXA TB WHERE TB.TIPO = 'N' AND NVL(TB.PAGAR, 0) = 1)")
        << 1LL;
    QTest::newRow("purchase order of sales order 5001")
        << (eligible(" AND OC.ID_ORDEM_VENDA = 5001")) << 2LL;

    // Advances the filters leave out: 21 titles, 22 records; 17 records pass.
    QTest::newRow("eligible advance records") << eligible("") << 17LL;
    // A plain statement, not built from branchqueries: it checks that the five left-out titles
    // named in the row really exist as advances (ORIGEM 'A').
    QTest::newRow("travel, rejected, other company, no cost, before the period")
        << QByteArray(R"(SELECT COUNT(*) FROM KELDO_FIN.TITULO_PAGAR TP
               WHERE TP.SEQUENCIAL_TITULO_PAGAR IN (1012, 1013, 1014, 1018, 1019)
                 AND TP.ORIGEM = 'A')")
        << 5LL;
}

// Shared by every row of reachesEveryBranch_data; the statement bytes become a std::string for the
// bridge.
void TestDemoData::reachesEveryBranch()
{
    QFETCH(QByteArray, sql);
    QFETCH(long long, expected);
    QCOMPARE(oracleCount(sql.toStdString()), expected);
}

// The condition A.CODIGO_FORNECEDOR < B.CODIGO_FORNECEDOR counts each pair of suppliers once and
// never pairs a supplier with itself, so a count of 1 means exactly one pair. A NULL CGC never
// equals anything, so suppliers without one form no pair.
void TestDemoData::sharesSuppliersInNetworks_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<long long>("expected");
    QTest::newRow("two suppliers sharing a CGC")
        << QByteArray("SELECT COUNT(*) FROM KELDO_MAT.FORNECEDOR A, KELDO_MAT.FORNECEDOR B "
                      "WHERE A.CGC = B.CGC AND A.CODIGO_FORNECEDOR < B.CODIGO_FORNECEDOR")
        << 1LL;
    QTest::newRow("two suppliers sharing a head office")
        << QByteArray("SELECT COUNT(*) FROM KELDO_MAT.FORNECEDOR A, KELDO_MAT.FORNECEDOR B "
                      "WHERE A.CGC_MATRIZ = B.CGC_MATRIZ "
                      "AND A.CODIGO_FORNECEDOR < B.CODIGO_FORNECEDOR")
        << 1LL;
    // This counts title rows, of any origin, that belong to suppliers with neither CGC nor head
    // office; 1 means there is exactly one such title in the demo.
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

// Reads directly from SQLite, without the bridge, so the dotted table name is quoted as a single
// identifier. "BM" is the BMP file signature; QImage must also decode the bytes to a 96 by 48
// image.
void TestDemoData::logoIsAWindowsBitmap()
{
    QByteArray bytes = m_db.scalar(R"(SELECT LOGOTIPO FROM "KELDO_FIS.EMPRESA"
                                      WHERE CODIGO_EMPRESA = 1)")
                           .toByteArray();
    QVERIFY(bytes.startsWith("BM"));
    QImage image = QImage::fromData(bytes, "BMP");
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(96, 48));
    // Company 2 has no logo, so the column comes back as a NULL variant.
    QVERIFY(m_db.scalar(R"(SELECT LOGOTIPO FROM "KELDO_FIS.EMPRESA" WHERE CODIGO_EMPRESA = 2)")
                .isNull());
}

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
