// Generated data sets: the same rows for the same seed, the demo's proportions, every branch of
// the advance report reached, and counts that match what was written.

#include "branchqueries.h"
#include "sqlitetestdb.h"

#include "embedded/generator.h"
#include "bridge/bridge.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {

// A digest of every row of every table, in rowid order.
QByteArray contentDigest(const SqliteTestDb& db)
{
    // The table name and every column value feed one SHA-256 digest, so any change in rows or in
    // their order changes the result.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3_stmt* tables = nullptr;
    // Tables are read in name order and rows in rowid order, so the digest does not depend on the
    // order of creation or of the storage pages.
    sqlite3_prepare_v2(db.db(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                       -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        QString table =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
        sqlite3_stmt* rows = nullptr;
        QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
        sqlite3_prepare_v2(db.db(), sql.constData(), -1, &rows, nullptr);
        // The table name is hashed as well, so an empty table still changes the digest.
        hash.addData(table.toUtf8());
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                // Every value is read as bytes, whatever its type; SQLite gives numbers as their
                // text form here.
                const void* bytes = sqlite3_column_blob(rows, c);
                hash.addData(
                    QByteArrayView(static_cast<const char*>(bytes), sqlite3_column_bytes(rows, c)));
                // The separator keeps column boundaries apart: "ab","c" and "a","bc" hash
                // differently.
                hash.addData("|");
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    return hash.result();
}

// Builds a separate database with the same setup as initTestCase, for the tests that need their
// own seed or size.
std::unique_ptr<SqliteTestDb> generated(long long advances, std::uint64_t seed)
{
    auto db = std::make_unique<SqliteTestDb>();
    keldo::bridge::registerOracleFunctions(db->db(), nullptr);
    db->withSuite();
    keldo::embedded::generate(db->db(), advances, seed);
    return db;
}

} // namespace

// Most tests share one set of 4200 advances generated with seed 2024 in initTestCase;
// sameSeedSameRows and refusesANegativeCount build their own databases.
class TestGenerator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameSeedSameRows();
    void reportsWhatItWrote();
    void keepsTheDemoProportions_data();
    void keepsTheDemoProportions();
    void reachesEveryBranch_data();
    void reachesEveryBranch();
    void writesCalendarDates_data();
    void writesCalendarDates();
    void writesComplementsTheReportReads();
    void refusesANegativeCount();

private:
    // 4200 divides evenly by both 21 and 7: a share of 1/21 expects 200 advances, and 1/7 or 3/21
    // expects 600.
    static constexpr long long kAdvances = 4200;
    std::unique_ptr<SqliteTestDb> m_db;
    // These are the totals generate reports; reportsWhatItWrote checks them against the tables.
    keldo::embedded::GeneratedCounts m_counts;
};

void TestGenerator::initTestCase()
{
    m_db = std::make_unique<SqliteTestDb>();
    keldo::bridge::registerOracleFunctions(m_db->db(), nullptr);
    m_db->withSuite();
    m_counts = keldo::embedded::generate(m_db->db(), kAdvances, 2024);
}

void TestGenerator::sameSeedSameRows()
{
    // Two runs with seed 11 must give equal digests; seed 12 must give a different one, so the
    // seed actually reaches the rows.
    QByteArray first = contentDigest(*generated(300, 11));
    QCOMPARE(contentDigest(*generated(300, 11)), first);
    QVERIFY(contentDigest(*generated(300, 12)) != first);
}

void TestGenerator::reportsWhatItWrote()
{
    QCOMPARE(m_counts.advances, kAdvances);
    QCOMPARE(m_db->count(R"(SELECT COUNT(*) FROM "KELDO_FIN.TITULO_PAGAR" WHERE ORIGEM = 'A')"),
             kAdvances);
    QCOMPARE(m_db->count(R"(SELECT COUNT(*) FROM "KELDO_MAT.FORNECEDOR")"), m_counts.suppliers);
    QVERIFY(m_counts.suppliers >= 100);
    long long rows = 0;
    sqlite3_stmt* tables = nullptr;
    // Only the suite's KELDO tables are summed, leaving out SQLite's own tables; the total must
    // equal m_counts.rows.
    sqlite3_prepare_v2(m_db->db(),
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'KELDO%'",
                       -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW)
        rows +=
            m_db->count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"")
                            .arg(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0))));
    sqlite3_finalize(tables);
    QCOMPARE(m_counts.rows, rows);
}

void TestGenerator::keepsTheDemoProportions_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<double>("share"); // expected share of all advances
    const QString advances = R"(SELECT COUNT(*) FROM "KELDO_FIN.TITULO_PAGAR" TP
                                WHERE TP.ORIGEM = 'A' AND )";
    // The expected share is 3/21, which is 600 of the 4200 advances.
    QTest::newRow("reimbursed") << advances + R"(EXISTS (SELECT 1
        FROM "KELDO_FIN.ADIANTAMENTO_FORNECEDOR" AF JOIN "KELDO_FIN.ADIANTAMENTO_RESARCIMENTO" AR
          ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR
        WHERE AF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR))"
                                << 3.0 / 21;
    QTest::newRow("instalments") << advances +
                                        R"(EXISTS (SELECT 1 FROM "KELDO_MAT.VENCIMENTOS_NOTA" VN
        WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR))"
                                 << 4.0 / 21;
    QTest::newRow("rejected") << advances + "TP.SITUACAO_APROVACAO = 'R'" << 1.0 / 21;
    QTest::newRow("not allowed company") << advances + "TP.CODIGO_EMPRESA = 3" << 1.0 / 21;
    QTest::newRow("in dollars") << advances + "TP.CODIGO_INDICE = 2" << 1.0 / 7;
    QTest::newRow("dollars without a rate")
        << advances + "TP.CODIGO_INDICE = 2 AND TP.VALOR_FECHAMENTO_CAMBIO IS NULL" << 1.0 / 21;
    QTest::newRow("settlement type N that pays")
        << advances + "TP.CODIGO_TIPO_BAIXA = 2" << 1.0 / 21;
}

void TestGenerator::keepsTheDemoProportions()
{
    QFETCH(QString, sql);
    QFETCH(double, share);
    double actual = static_cast<double>(m_db->count(sql)) / kAdvances;
    // The tolerance is 25% either way. For a share of 1/21, about 200 advances, the count must lie
    // strictly between 150 and 250.
    QVERIFY2(actual > share * 0.75 && actual < share * 1.25,
             qPrintable(QStringLiteral("share %1, expected about %2").arg(actual).arg(share)));
}

void TestGenerator::reachesEveryBranch_data()
{
    using namespace branchqueries;
    QTest::addColumn<QByteArray>("oracle");
    QTest::newRow("reimbursed") << reimbursedRows();
    QTest::newRow("instalments") << instalmentRows();
    QTest::newRow("other titles") << otherTitleRows();
    QTest::newRow("occurrences") << occurrenceRows();
    // LIKE '%.%' keeps only complements that contain a dot. Oracle's REPLACE with a NULL
    // replacement removes the dots before TO_DATE reads the text.
    QTest::newRow("occurrence complement with dots") << occurrenceRows(
        " AND HO.COMPLEMENTO LIKE '%.%' AND TO_DATE(REPLACE(HO.COMPLEMENTO, '.', NULL), "
        "'DD/MM/YYYY') <= " +
        kBaseDate);
    QTest::newRow("one invoice") << singleInvoiceRows();
    QTest::newRow("own line") << ownLineRows();
    QTest::newRow("own line with a compensation and a link")
        << ownLineRows(" AND T.COMPENSADO > 0");
}

void TestGenerator::reachesEveryBranch()
{
    QFETCH(QByteArray, oracle);
    auto translation = keldo::bridge::translate(oracle.toStdString());
    // The first translated statement is counted. Any row at all is enough, since a generated set
    // only has to reach each branch.
    QVERIFY(m_db->count(QString::fromStdString(translation->statements.front())) > 0);
}

void TestGenerator::writesCalendarDates_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("payment") << "KELDO_FIN.TITULO_PAGAR"
                             << "DATA_BAIXA";
    QTest::newRow("issue") << "KELDO_FIN.TITULO_PAGAR"
                           << "DATA_EMISSAO";
    QTest::newRow("invoice entry") << "KELDO_MAT.NOTA_ENTRADA"
                                   << "DATA_ENTRADA";
    QTest::newRow("settlement") << "KELDO_FIN.BAIXA_TITULO_RECEBER"
                                << "DATA_BAIXA";
    QTest::newRow("transaction") << "KELDO_FIN.TRANSACAO_TITULO_PAGAR"
                                 << "DATA";
    QTest::newRow("quote") << "KELDO_FIN.COTACAO_INDICE"
                           << "DATA";
}

void TestGenerator::writesCalendarDates()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    // SQLite rolls 30 February over to March: a date that does not survive the round trip is
    // not a calendar date.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2 IS NOT NULL AND "
                                 "strftime('%Y-%m-%d %H:%M:%S', %2) IS NOT %2")
                      .arg(table, column);
    QCOMPARE(m_db->count(sql), 0);
    // The count covers all indexes together, so exactly one quote row falls on that day.
    if (table == "KELDO_FIN.COTACAO_INDICE") // a quote every business day, leap day included
        QCOMPARE(m_db->count(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE DATA = "
                                            "'2024-02-29 00:00:00'")
                                 .arg(table)),
                 1);
}

void TestGenerator::writesComplementsTheReportReads()
{
    // COUNT of an expression skips NULLs, so the difference is 0 only when every complement,
    // including a NULL one, converts to a date.
    auto translation = keldo::bridge::translate(
        "SELECT COUNT(TO_DATE(REPLACE(COMPLEMENTO, '.', NULL), 'DD/MM/YYYY')) - COUNT(*) "
        "FROM KELDO_FIN.HISTORICO_OCORRENCIA");
    QCOMPARE(m_db->count(QString::fromStdString(translation->statements.front())), 0);
}

void TestGenerator::refusesANegativeCount()
{
    SqliteTestDb db;
    db.withSuite();
    // The count is refused with invalid_argument, and the company table stays empty, so nothing is
    // written before the check.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, keldo::embedded::generate(db.db(), -1, 1));
    QCOMPARE(db.count(R"(SELECT COUNT(*) FROM "KELDO_FIS.EMPRESA")"), 0);
}

QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
