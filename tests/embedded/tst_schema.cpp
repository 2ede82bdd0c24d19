// The embedded schema: the columns the module reads and nothing a data set must fill besides
// them, and indexes that serve every per-advance lookup of the report (checked with SQLite's
// query plans, on a generated data set with statistics, as a real file has them).

#include "branchqueries.h"
#include "sqlitetestdb.h"

#include "embedded/generator.h"
#include "bridge/bridge.h"

#include <QtTest>

namespace {

// Pairs a table name with the columns the module's statements name in it.
struct TableColumns
{
    const char* table;
    QStringList columns;
};

// Every table and column the module's statements name.
const QList<TableColumns> kNamedColumns = {
    {"KELDO.KELDO_SESSION", {"NAME", "N_VALUE", "C_VALUE"}},
    {"KELDO.CONFIG_KELDO", {"MOEDA_NACIONAL"}},
    {"KELDO.EMPRESAS_PERMITIDAS", {"CODIGO_EMPRESA"}},
    {"KELDO.MENSAGEM_ERRO", {"ORDEM", "PADRAO", "MENSAGEM"}},
    {"KELDO_FIS.EMPRESA", {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "LOGOTIPO"}},
    {"KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO",
     {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"}},
    {"KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE",
     {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"}},
    {"KELDO_GER.EMPENHO",
     {"CODIGO_EMPENHO", "DESCRICAO", "ATIVO", "TIPO_EMPENHO_FINANCEIRO", "CODIGO_GRUPO_EMPENHO"}},
    {"KELDO_MAT.FORNECEDOR",
     {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "CGC_MATRIZ"}},
    {"KELDO_MAT.NOTA_ENTRADA",
     {"SEQUENCIAL_NOTA_ENTRADA", "NOTA_ENTRADA", "DATA_ENTRADA", "DATA_EMISSAO", "VALOR_TOTAL"}},
    {"KELDO_MAT.VENCIMENTOS_NOTA",
     {"SEQUENCIAL_TITULO_PAGAR", "SEQUENCIAL_NOTA_ENTRADA", "VALOR_PAGO"}},
    {"KELDO_MAT.ORDEM_COMPRA",
     {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR",
      "ID_ORDEM_VENDA"}},
    {"KELDO_VEN.ORDEM_VENDA",
     {"ID_ORDEM_VENDA", "CODIGO_EMPRESA", "NUMERO_REFERENCIA_FRIGORIFICO", "DESCRICAO"}},
    {"KELDO_VEN.ADIANTAMENTO_VIAGEM", {"ID_ADIANTAMENTO_FORNECEDOR"}},
    {"KELDO_FIN.COTACAO_INDICE", {"CODIGO_INDICE", "DATA", "VALOR"}},
    {"KELDO_FIN.TIPO_BAIXA", {"CODIGO_TIPO_BAIXA", "TIPO", "PAGAR"}},
    {"KELDO_FIN.PARAMETROS", {"CODIGO_EMPRESA", "OCORRENCIA_ADIANTAMENTO"}},
    {"KELDO_FIN.TITULO_PAGAR",
     {"SEQUENCIAL_TITULO_PAGAR", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "NUMERO_TITULO", "ORIGEM",
      "SITUACAO_APROVACAO", "DATA_EMISSAO", "DATA_BAIXA", "VALOR", "CODIGO_INDICE",
      "VALOR_FECHAMENTO_CAMBIO", "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_TIPO_BAIXA"}},
    {"KELDO_FIN.ADIANTAMENTO_FORNECEDOR",
     {"ID_ADIANTAMENTO_FORNECEDOR", "SEQUENCIAL_TITULO_PAGAR", "VALOR_ADIANTAMENTO",
      "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA"}},
    {"KELDO_FIN.ADIANTAMENTO_RESARCIMENTO",
     {"ID_ADIANTAMENTO_FORNECEDOR", "SEQUENCIAL_TITULO_RECEBER"}},
    {"KELDO_FIN.TITULO_RECEBER",
     {"SEQUENCIAL_TITULO_RECEBER", "NUMERO_TITULO", "DATA_EMISSAO", "VALOR", "CODIGO_INDICE",
      "VALOR_FECHAMENTO_CAMBIO"}},
    {"KELDO_FIN.BAIXA_TITULO_RECEBER", {"SEQUENCIAL_TITULO_RECEBER", "DATA_BAIXA", "VALOR"}},
    {"KELDO_FIN.TRANSACAO_TITULO_PAGAR", {"ID_TRANSACAO_TITULO_PAGAR", "DATA"}},
    {"KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO",
     {"SEQUENCIAL_TITULO_ADIANTAMENTO", "SEQUENCIAL_TITULO_PAGAR", "ID_TRANSACAO_TITULO_PAGAR",
      "VALOR_PAGO"}},
    {"KELDO_FIN.HISTORICO_OCORRENCIA",
     {"SEQUENCIAL_TITULO_PAGAR", "ID_OCORRENCIA_PAGAR", "OBSERVACAO", "COMPLEMENTO"}},
    {"KELDO_FIN.CUSTO_TITULO_PAGAR", {"SEQUENCIAL_TITULO_PAGAR", "CODIGO_EMPENHO"}},
};

// Returns the detail text of each EXPLAIN QUERY PLAN row, which is column 3, in plan order. A
// statement that cannot be prepared, for example because it names a missing column, throws with
// SQLite's message.
QStringList plan(const SqliteTestDb& db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    QByteArray text = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
    if (sqlite3_prepare_v2(db.db(), text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.db()));
    QStringList lines;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    return lines;
}

} // namespace

// Uses two databases: m_empty holds only the schema, for the column checks; m_generated holds 3000
// analyzed advances, for the plan checks.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsTheNamedColumns_data();
    void holdsTheNamedColumns();
    void acceptsRowsOfTheNamedColumnsOnly_data() { holdsTheNamedColumns_data(); }
    void acceptsRowsOfTheNamedColumnsOnly();
    void createsTwiceBesideTheBridgesDual();
    void namesEveryTableItCreates();
    void lookupsSearchAnIndex_data();
    void lookupsSearchAnIndex();
    void branchesScanNoTablePerAdvance_data();
    void branchesScanNoTablePerAdvance();

private:
    SqliteTestDb m_empty;
    SqliteTestDb m_generated;
};

void TestSchema::initTestCase()
{
    keldo::embedded::createSchema(m_empty.db());
    keldo::bridge::registerOracleFunctions(m_generated.db(), nullptr);
    m_generated.withSuite();
    keldo::embedded::generate(m_generated.db(), 3000, 7);
    // ANALYZE stores the statistics the planner uses to choose indexes, so the plans match those
    // of a file that has statistics.
    m_generated.exec("ANALYZE");
}

void TestSchema::holdsTheNamedColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // Each row is named after its table.
    for (const TableColumns& t : kNamedColumns)
        QTest::newRow(t.table) << QString::fromLatin1(t.table) << t.columns;
}

void TestSchema::holdsTheNamedColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    sqlite3_stmt* stmt = nullptr;
    // Both lists are sorted before comparing, so column order does not matter; equality means
    // there are no missing and no extra columns. A missing table gives no rows and so fails.
    QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8();
    QCOMPARE(sqlite3_prepare_v2(m_empty.db(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
    QStringList actual;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        actual << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    actual.sort();
    columns.sort();
    QCOMPARE(actual, columns);
}

void TestSchema::acceptsRowsOfTheNamedColumnsOnly()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    // A fresh schema-only file, so each table starts empty.
    SqliteTestDb db;
    keldo::embedded::createSchema(db.db());
    QStringList markers;
    QVariantList values;
    // Each value is chosen by column name: names starting with DATA get a timestamp text, LOGOTIPO
    // gets the bytes "BM", and every other column gets its 1-based position. For
    // KELDO_FIN.TIPO_BAIXA, for example, that is CODIGO_TIPO_BAIXA=1, TIPO=2 and PAGAR=3.
    for (int i = 0; i < columns.size(); ++i) {
        markers << QStringLiteral("?%1").arg(i + 1);
        const QString& c = columns[i];
        if (c.startsWith("DATA"))
            values << QVariant("2024-03-01 00:00:00");
        else if (c == "LOGOTIPO")
            values << QVariant(QByteArray("BM"));
        else
            values << QVariant(i + 1);
    }
    QString insert = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                         .arg(table, columns.join(", "), markers.join(", "));
    // Every column that is not named is left out, so the row can be stored only if none of them
    // has to be filled; a count of 1 confirms the row is there.
    db.scalar(insert, values);
    QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)), 1);
    // And a row with only the first named column (the key where there is one).
    db.scalar(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (?1)").arg(table, columns.front()),
              {QVariant(99)});
}

void TestSchema::createsTwiceBesideTheBridgesDual()
{
    SqliteTestDb db;
    keldo::bridge::registerOracleFunctions(db.db(), nullptr); // makes a temporary DUAL view
    // Creating the schema twice must succeed beside the bridge's temporary view. Afterwards,
    // main.DUAL and the unqualified DUAL, which SQLite resolves through the temp schema first,
    // each hold one row.
    keldo::embedded::createSchema(db.db());
    keldo::embedded::createSchema(db.db());
    QCOMPARE(db.count("SELECT COUNT(*) FROM main.DUAL"), 1);
    QCOMPARE(db.count("SELECT COUNT(*) FROM DUAL"), 1);
}

// The names the programs require of a file (a file without one of them is not the suite's
// database) are the tables the schema makes, every one of them.
void TestSchema::namesEveryTableItCreates()
{
    QStringList created;
    sqlite3_stmt* stmt = nullptr;
    // Reading main.sqlite_master with type 'table' leaves out views, indexes and the temp schema;
    // m_empty was never analyzed, so no statistics tables appear either.
    QCOMPARE(sqlite3_prepare_v2(m_empty.db(),
                                "SELECT name FROM main.sqlite_master WHERE type = 'table'", -1,
                                &stmt, nullptr),
             SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        created << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    QStringList named;
    for (const std::string& name : keldo::embedded::tableNames())
        named << QString::fromStdString(name);
    created.sort();
    named.sort();
    // Both lists are sorted, so equality means that every listed name is created and that every
    // created table is listed.
    QCOMPARE(named, created);
}

// The statements are in SQLite form, with ?1 and ?2 markers; planning them needs no bound values.
void TestSchema::lookupsSearchAnIndex_data()
{
    QTest::addColumn<QString>("sql");
    // Each per-advance lookup of the report's statements and of the database functions.
    QTest::newRow("advances of the period")
        << R"(SELECT 1 FROM "KELDO_FIN.TITULO_PAGAR" WHERE ORIGEM = 'A'
              AND DATA_BAIXA BETWEEN '2024-01-01 00:00:00' AND '2024-06-30 00:00:00')";
    QTest::newRow("advance records of a title")
        << R"(SELECT 1 FROM "KELDO_FIN.ADIANTAMENTO_FORNECEDOR" WHERE SEQUENCIAL_TITULO_PAGAR = ?1)";
    QTest::newRow("reimbursement links of a record")
        << R"(SELECT 1 FROM "KELDO_FIN.ADIANTAMENTO_RESARCIMENTO" WHERE ID_ADIANTAMENTO_FORNECEDOR = ?1)";
    QTest::newRow("receivable") << R"(SELECT VALOR FROM "KELDO_FIN.TITULO_RECEBER"
                                      WHERE SEQUENCIAL_TITULO_RECEBER = ?1)";
    QTest::newRow("settlements of a receivable up to a date")
        << R"(SELECT VALOR FROM "KELDO_FIN.BAIXA_TITULO_RECEBER"
              WHERE SEQUENCIAL_TITULO_RECEBER = ?1 AND DATA_BAIXA <= ?2)";
    QTest::newRow("instalments of a title")
        << R"(SELECT SUM(VALOR_PAGO) FROM "KELDO_MAT.VENCIMENTOS_NOTA" WHERE SEQUENCIAL_TITULO_PAGAR = ?1)";
    QTest::newRow("invoice")
        << R"(SELECT 1 FROM "KELDO_MAT.NOTA_ENTRADA" WHERE SEQUENCIAL_NOTA_ENTRADA = ?1)";
    QTest::newRow("titles paid with an advance, with their transaction")
        << R"(SELECT PTA.VALOR_PAGO FROM "KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO" PTA
              JOIN "KELDO_FIN.TRANSACAO_TITULO_PAGAR" TRTP
                ON TRTP.ID_TRANSACAO_TITULO_PAGAR = PTA.ID_TRANSACAO_TITULO_PAGAR
              WHERE PTA.SEQUENCIAL_TITULO_ADIANTAMENTO = ?1 AND TRTP.DATA <= ?2)";
    QTest::newRow("occurrences of a title") << R"(SELECT 1 FROM "KELDO_FIN.HISTORICO_OCORRENCIA"
              WHERE SEQUENCIAL_TITULO_PAGAR = ?1 AND ID_OCORRENCIA_PAGAR = ?2)";
    QTest::newRow("cost lines of a title")
        << R"(SELECT 1 FROM "KELDO_FIN.CUSTO_TITULO_PAGAR" WHERE SEQUENCIAL_TITULO_PAGAR = ?1)";
    QTest::newRow("travel advance of a record")
        << R"(SELECT 1 FROM "KELDO_VEN.ADIANTAMENTO_VIAGEM" WHERE ID_ADIANTAMENTO_FORNECEDOR = ?1)";
    QTest::newRow("purchase order") << R"(SELECT ID_ORDEM_VENDA FROM "KELDO_MAT.ORDEM_COMPRA"
              WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2)";
    QTest::newRow("suppliers of a CGC") << R"(SELECT 1 FROM "KELDO_MAT.FORNECEDOR" WHERE CGC = ?1)";
    QTest::newRow("suppliers of a head office")
        << R"(SELECT 1 FROM "KELDO_MAT.FORNECEDOR" WHERE CGC_MATRIZ = ?1)";
    QTest::newRow("latest quote on or before a date")
        << R"(SELECT VALOR FROM "KELDO_FIN.COTACAO_INDICE" WHERE CODIGO_INDICE = ?1
              AND DATA <= ?2 ORDER BY DATA DESC LIMIT 1)";
}

// A lookup passes only if the plan has no SCAN line, no TEMP B-TREE (a sort or grouping built at
// run time) and at least one SEARCH through an index or primary key. An INTEGER PRIMARY KEY search
// matches as well.
void TestSchema::lookupsSearchAnIndex()
{
    QFETCH(QString, sql);
    QStringList lines = plan(m_generated, sql);
    // The whole plan is put into every failure message.
    QString shown = lines.join(" | ");
    for (const QString& line : lines) {
        QVERIFY2(!line.startsWith("SCAN"), qPrintable(shown));
        QVERIFY2(!line.contains("TEMP B-TREE"), qPrintable(shown));
    }
    QVERIFY2(!lines.filter(QRegularExpression("^SEARCH .* USING .*(INDEX|PRIMARY KEY)")).isEmpty(),
             qPrintable(shown));
}

// These are the six unnarrowed branch statements from branchqueries, the same ones the demo and
// generator tests count.
void TestSchema::branchesScanNoTablePerAdvance_data()
{
    using namespace branchqueries;
    QTest::addColumn<QByteArray>("oracle");
    QTest::newRow("reimbursed") << reimbursedRows();
    QTest::newRow("instalments") << instalmentRows();
    QTest::newRow("other titles") << otherTitleRows();
    QTest::newRow("occurrences") << occurrenceRows();
    QTest::newRow("one invoice") << singleInvoiceRows();
    QTest::newRow("own line") << ownLineRows();
}

void TestSchema::branchesScanNoTablePerAdvance()
{
    QFETCH(QByteArray, oracle);
    auto translation = keldo::bridge::translate(oracle.toStdString());
    QString sql = QString::fromStdString(translation->statements.front());
    QStringList lines = plan(m_generated, sql);
    QString shown = lines.join("\n");
    // The advances of the period are the outer loop; everything joined to them or looked up in
    // a sub-select must be a search, or each advance would cost a pass over a table.
    QStringList accesses = lines.filter(QRegularExpression("^(SCAN|SEARCH) "));
    QVERIFY2(!accesses.isEmpty(), qPrintable(shown));
    QVERIFY2(accesses.front().startsWith("SEARCH TP "), qPrintable(shown));
    for (const QString& line : accesses.mid(1))
        QVERIFY2(line.startsWith("SEARCH "), qPrintable(shown));
    // SQLite reports an index it builds at run time as AUTOMATIC. That still reads as a SEARCH, so
    // it is refused separately, because building the index costs a pass over the table.
    QVERIFY2(!shown.contains("AUTOMATIC"), qPrintable(shown));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
