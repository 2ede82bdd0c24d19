// The report's data over small databases whose numbers are worked out by hand: what each branch
// contributes, the state and settlement-type tests, the base date, the filters, currencies, the
// document list per advance and the synthetic summary.

#include "advancefixture.h"

#include "embedded/embeddeddatabase.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "format/tdatetime.h"
#include "report/advancereport.h"
#include "report/reportqueries.h"

#include <QtTest>

#include <memory>

using namespace keldo;
using report::AdvanceFilter;
using Title = AdvanceFixture::Title;

namespace {

format::TDateTime day(int d, int m, int y)
{
    return format::EncodeDate(y, m, d);
}

AdvanceFilter wholeYear()
{
    AdvanceFilter f;
    f.dataInicial = day(1, 1, 2024);
    f.dataFinal = day(31, 12, 2024);
    f.baseDate = day(31, 12, 2024);
    f.anoOrdemCompra = 2024;
    f.pendentes = true;
    f.compensados = true;
    f.analitico = true;
    return f;
}

QString cell(const db::TField& f)
{
    if (f.IsNull())
        return QStringLiteral("null");
    switch (f.DataType()) {
    case db::ftFloat:
    case db::ftInteger:
        return QString::number(f.AsFloat(), 'g', 12);
    case db::ftDate:
    case db::ftDateTime:
        return format::DateTimeToIso(f.AsDateTime()).left(10);
    default:
        return f.AsString();
    }
}

// The visible rows from the first, each as its fields joined with '|'.
QStringList rows(db::TQuery& q, const QStringList& fields)
{
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList cells;
        for (const QString& name : fields)
            cells << cell(q.FieldByName(name));
        out << cells.join(u'|');
    }
    return out;
}

const QStringList kAdvance = {"CHAVE", "VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO"};

} // namespace

class TestReportData : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AdvanceFixture> m_fx;
    std::unique_ptr<db::TDatabase> m_db;
    std::unique_ptr<report::AdvanceReport> m_run;
    report::ReportQueries* m_q = nullptr;

    void connect()
    {
        m_db = std::make_unique<db::TDatabase>();
        m_db->SetDatabaseName("Data_Base");
        m_db->SetDriverName("SQLITE");
        m_db->SetParams({"PATH=" + m_fx->path()});
        m_run = std::make_unique<report::AdvanceReport>();
        m_q = &m_run->queries();
    }
    QStringList advances(const AdvanceFilter& f, const QStringList& fields = kAdvance)
    {
        const QStringList out = rows(m_run->prepareRows(f, report::ReportRows::Relatorio), fields);
        m_q->Q_Relatorio.Close();
        return out;
    }
    QStringList documents(const AdvanceFilter& f, const QStringList& fields)
    {
        return rows(m_run->prepareRows(f, report::ReportRows::SubRelatorio), fields);
    }
    QStringList synthetic(const AdvanceFilter& f, const QStringList& fields)
    {
        return rows(m_run->prepareRows(f, report::ReportRows::Sintetico), fields);
    }
    // One advance of each branch; supplier 10 holds 100 to 300, supplier 20 holds 400 to 600.
    void sixBranches();

private slots:
    void initTestCase() { embedded::installEmbeddedDatabase(); }
    void init() { m_fx = std::make_unique<AdvanceFixture>(); }
    void cleanup()
    {
        m_q = nullptr;
        m_run.reset();
        m_db.reset();
        m_fx.reset();
    }

    void branchesAndStates_data();
    void branchesAndStates();
    void settlementType_data();
    void settlementType();
    void pendingVersusCompensatedAtTheCent();
    void baseDate();
    void networkFilter_data();
    void networkFilter();
    void twoAdvanceRecords();
    void foreignCurrency();
    void ordersAndHeaderTexts();
    void documentsPerAdvance();
    void syntheticLines();
    void syntheticStoredAmountsAndRecordValue();
};

void TestReportData::sixBranches()
{
    // 100: nothing applied yet; only its own line.
    m_fx->title({.seq = 100});
    // 200: an invoice instalment of 600.
    m_fx->title({.seq = 200});
    m_fx->invoice(1, 5001, 600, "2024-03-10", "2024-03-05");
    m_fx->instalment(200, 1, 600);
    // 300: reimbursed through a receivable of 500 of which 200 is settled.
    m_fx->title({.seq = 300, .valor = 500});
    m_fx->receivable(3000, 3000, 77, 500, "2024-04-01");
    m_fx->receivableSettlement(3000, "2024-04-15", 200);
    // 400: another payable title paid with 300 of the advance.
    m_fx->title({.seq = 400, .supplier = 20});
    m_fx->paidWithAdvance(400, 401, 9001, 300, 300, "2024-05-02");
    // 500: an occurrence; compensates what nothing else explains, all 1000.
    m_fx->title({.seq = 500, .supplier = 20});
    m_fx->occurrence(500, "Compensado por acordo", "20.05.2024");
    // 600: tied to one invoice of 1000, capped at the advance's 800.
    m_fx->invoice(6, 6001, 1000, "2024-02-12", "2024-02-10");
    m_fx->title({.seq = 600, .supplier = 20, .valor = 800, .nota = 6});
}

void TestReportData::branchesAndStates_data()
{
    QTest::addColumn<bool>("pendentes");
    QTest::addColumn<bool>("compensados");
    QTest::addColumn<QStringList>("expected");
    const QString s10 = "|600|200", s20all = "|2100|0", s20pend = "|300|0", s20comp = "|1800|0";
    QTest::newRow("both") << true << true
                          << QStringList{"100|1000|0|0" + s10,       "200|1000|600|0" + s10,
                                         "300|500|0|200" + s10,      "400|1000|300|0" + s20all,
                                         "500|1000|1000|0" + s20all, "600|800|800|0" + s20all};
    QTest::newRow("pending") << true << false
                             << QStringList{"100|1000|0|0" + s10, "200|1000|600|0" + s10,
                                            "300|500|0|200" + s10, "400|1000|300|0" + s20pend};
    QTest::newRow("compensated") << false << true
                                 << QStringList{"500|1000|1000|0" + s20comp,
                                                "600|800|800|0" + s20comp};
    QTest::newRow("neither") << false << false << QStringList{};
}

void TestReportData::branchesAndStates()
{
    QFETCH(bool, pendentes);
    QFETCH(bool, compensados);
    QFETCH(QStringList, expected);
    sixBranches();
    connect();
    AdvanceFilter f = wholeYear();
    f.pendentes = pendentes;
    f.compensados = compensados;
    QCOMPARE(advances(f, kAdvance + QStringList{"TOTAL_COMPENSADO", "TOTAL_RESARCIDO"}), expected);
    if (expected.isEmpty()) {
        QCOMPARE(documents(f, {"CHAVE"}), QStringList{});
        QCOMPARE(synthetic(f, {"CODIGO_FORNECEDOR"}), QStringList{});
    }
}

void TestReportData::settlementType_data()
{
    QTest::addColumn<bool>("pendentes");
    QTest::addColumn<bool>("compensados");
    QTest::addColumn<QStringList>("expected");
    // 700: fully compensated, type 7 (N, pays); 701: pending, type 7; 702: pending, type 8
    // (does not pay); 703: pending, a type that does not exist.
    QTest::newRow("pending and compensated: type 7 dropped even when compensated")
        << true << true << QStringList{"702", "703"};
    QTest::newRow("only pending") << true << false << QStringList{"702", "703"};
    QTest::newRow("only compensated: the test is off") << false << true << QStringList{"700"};
}

void TestReportData::settlementType()
{
    QFETCH(bool, pendentes);
    QFETCH(bool, compensados);
    QFETCH(QStringList, expected);
    m_fx->invoice(70, 7001, 100, "2024-03-01", "2024-03-01");
    m_fx->title({.seq = 700, .valor = 100, .nota = 70, .tipoBaixa = 7});
    m_fx->title({.seq = 701, .tipoBaixa = 7});
    m_fx->title({.seq = 702, .tipoBaixa = 8});
    m_fx->title({.seq = 703, .tipoBaixa = 99});
    connect();
    AdvanceFilter f = wholeYear();
    f.pendentes = pendentes;
    f.compensados = compensados;
    QCOMPARE(advances(f, {"CHAVE"}), expected);
    // The document list keeps the same advances.
    QStringList keys = documents(f, {"CHAVE"});
    keys.removeDuplicates();
    QCOMPARE(keys, expected);
}

void TestReportData::pendingVersusCompensatedAtTheCent()
{
    // 800: 0.70 + 0.10 applied to 0.80 is exactly used up (decimal arithmetic, not binary).
    m_fx->title({.seq = 800, .valor = 0.8});
    m_fx->invoice(81, 8101, 0.7, "2024-03-01", "2024-03-01");
    m_fx->invoice(82, 8102, 0.1, "2024-03-02", "2024-03-02");
    m_fx->instalment(800, 81, 0.7);
    m_fx->instalment(800, 82, 0.1);
    // 801: one cent short.
    m_fx->title({.seq = 801, .valor = 100});
    m_fx->invoice(83, 8103, 99.99, "2024-03-01", "2024-03-01");
    m_fx->instalment(801, 83, 99.99);
    connect();
    AdvanceFilter f = wholeYear();
    f.compensados = false;
    QCOMPARE(advances(f), QStringList{"801|100|99.99|0"});
    f.compensados = true;
    f.pendentes = false;
    QCOMPARE(advances(f), QStringList{"800|0.8|0.8|0"});
}

void TestReportData::baseDate()
{
    sixBranches();
    connect();
    AdvanceFilter f = wholeYear();
    // On 01/03/2024 the invoice of 200 (entered 10/03) and every later document does not count
    // yet, and 600's invoice (issued 10/02) does: 500 is pending again, 600 still compensated.
    f.baseDate = day(1, 3, 2024);
    QCOMPARE(advances(f), (QStringList{"100|1000|0|0", "200|1000|0|0", "300|500|0|0",
                                       "400|1000|0|0", "500|1000|0|0", "600|800|800|0"}));
    // The document list drops documents dated after the base date.
    const QStringList docs = documents(f, {"CHAVE", "DOC"});
    QVERIFY(!docs.contains("200|NF - 5001"));
    QVERIFY(!docs.contains("500|OCR-Compensado por acordo"));
    f.baseDate = day(31, 12, 2024);
    QVERIFY(documents(f, {"CHAVE", "DOC"}).contains("200|NF - 5001"));
    // Moved back before 600's invoice, 600 turns pending too.
    f.baseDate = day(9, 2, 2024);
    f.compensados = false;
    QVERIFY(advances(f, {"CHAVE"}).contains("600"));
}

void TestReportData::networkFilter_data()
{
    QTest::addColumn<bool>("rede");
    QTest::addColumn<int>("supplier");
    QTest::addColumn<QStringList>("expected");
    // 10 and 11 share a head office; 12 is alone; 13 has no tax numbers at all.
    QTest::newRow("off, all") << false << 0
                              << QStringList{"10|< TODOS >", "11|< TODOS >", "12|< TODOS >",
                                             "13|< TODOS >"};
    QTest::newRow("off, supplier 10") << false << 10 << QStringList{"10|10 - ZETA COMERCIO"};
    QTest::newRow("on, supplier 0: only 13 is dropped")
        << true << 0 << QStringList{"10|< TODOS >", "11|< TODOS >", "12|< TODOS >"};
    QTest::newRow("on, supplier 10: its network, each row naming its own supplier")
        << true << 10 << QStringList{"10|10 - ZETA COMERCIO", "11|11 - YPSILON FILIAL"};
}

void TestReportData::networkFilter()
{
    QFETCH(bool, rede);
    QFETCH(int, supplier);
    QFETCH(QStringList, expected);
    for (int s : {10, 11, 12, 13})
        m_fx->title({.seq = 1000 + s, .supplier = s});
    connect();
    AdvanceFilter f = wholeYear();
    f.filtraRede = rede;
    f.codigoFornecedor = supplier;
    QCOMPARE(advances(f, {"CODIGO_FORNECEDOR", "RAZAO_FORNECEDOR"}), expected);
}

void TestReportData::twoAdvanceRecords()
{
    // Title of 1000 with records of 600 and 400; another payable title paid with 300 of it.
    // The branch of titles paid with the advance works per record, with the record's value:
    // two advance rows, each compensated by the 300 it sees.
    m_fx->title({.seq = 900, .record = false});
    m_fx->record(9001, 900, 600);
    m_fx->record(9002, 900, 400);
    m_fx->paidWithAdvance(900, 901, 9901, 300, 300, "2024-03-01");
    // Title 910 with two records and one instalment of 250: the instalment is joined once per
    // record, so it counts twice, as the sum over the join gives it.
    m_fx->title({.seq = 910, .record = false});
    m_fx->record(9101, 910, 500);
    m_fx->record(9102, 910, 500);
    m_fx->invoice(91, 9100, 250, "2024-03-01", "2024-03-01");
    m_fx->instalment(910, 91, 250);
    connect();
    QStringList got = advances(wholeYear());
    std::sort(got.begin(), got.end()); // the two rows of 900 differ only in their value
    QCOMPARE(got, (QStringList{"900|400|300|0", "900|600|300|0", "910|1000|500|0"}));
}

void TestReportData::foreignCurrency()
{
    // In dollars (index 2): 1100 at its closing rate 4; 1101 with rate 0, so at the index value
    // of its issue date (5.0 on 01/02/2024); 1102 with no rate and an instalment.
    m_fx->title({.seq = 1100, .valor = 100, .indice = 2, .rate = 4.0});
    m_fx->invoice(110, 11000, 50, "2024-03-01", "2024-03-01");
    m_fx->instalment(1100, 110, 50);
    m_fx->title({.seq = 1101, .valor = 100, .emissao = "2024-02-01", .indice = 2, .rate = 0.0});
    m_fx->title({.seq = 1102, .valor = 100, .emissao = "2024-02-01", .indice = 2, .rate = {}});
    m_fx->invoice(111, 11100, 20, "2024-03-01", "2024-03-01");
    m_fx->instalment(1102, 111, 20);
    connect();
    // 1102: the instalment branch gives a null value (fails both state tests); the advance's own
    // line reads a missing rate as 0 and converts at the index, forming an advance row of its own.
    QCOMPARE(advances(wholeYear()),
             (QStringList{"1100|400|200|0", "1101|500|0|0", "1102|500|0|0"}));
    const QStringList docs = documents(wholeYear(), {"CHAVE", "VALOR_ADIANTAMENTO", "COMPENSADO"});
    QVERIFY(docs.contains("1100|400|200"));
    QVERIFY(!docs.contains("1102|null|null")); // fails the state test in the list too
}

void TestReportData::ordersAndHeaderTexts()
{
    m_fx->exec("INSERT INTO \"KELDO_MAT.ORDEM_COMPRA\" VALUES (2024, 15, 1, 10, 5001)");
    m_fx->title({.seq = 1200, .record = false});
    m_fx->record(12000, 1200, 1000, 2024, 15);
    m_fx->title({.seq = 1201});
    m_fx->title({.seq = 1202, .supplier = 20, .company = 2});
    m_fx->title({.seq = 1203, .company = 3}); // a company the session may not see
    connect();
    const QStringList fields = {
        "CHAVE",         "ORDEM_COMPRA",         "ID_ORDEM_VENDA",   "P_ORDEM_COMPRA",
        "P_ORDEM_VENDA", "RAZAO_SOCIAL_EMPRESA", "RAZAO_FORNECEDOR", "CONTA_CONTABIL"};
    AdvanceFilter f = wholeYear();
    QCOMPARE(advances(f, fields),
             (QStringList{"1200|2024/15|5001|< TODAS >|< TODAS >|< TODAS >|< TODOS >|< TODAS >",
                          "1201|null|null|< TODAS >|< TODAS >|< TODAS >|< TODOS >|< TODAS >",
                          "1202|null|null|< TODAS >|< TODAS >|< TODAS >|< TODOS >|< TODAS >"}));
    f.numeroOrdemCompra = 15;
    f.codigoEmpresa = 1;
    f.codigoFornecedor = 10;
    f.empenho = 10;
    const QString headers =
        "|( 1 ) - ALFA ALIMENTOS LTDA|10 - ZETA COMERCIO|( 10 ) - ADIANTAMENTOS";
    QCOMPARE(advances(f, fields), QStringList{"1200|2024/15|5001|2024/15|< TODAS >" + headers});
    f.numeroOrdemCompra = 0;
    f.ordemVenda = 5001;
    QCOMPARE(advances(f, fields), QStringList{"1200|2024/15|5001|< TODAS >|5001" + headers});
    f.ordemVenda = 9999;
    QCOMPARE(advances(f, fields), QStringList{});
    // The synthetic summary builds the order texts from the filter, and names the supplier as
    // its code and name without a separator.
    f = wholeYear();
    f.numeroOrdemCompra = 15;
    f.codigoFornecedor = 10;
    QCOMPARE(synthetic(f, {"CODIGO_FORNECEDOR", "P_ORDEM_COMPRA", "P_ORDEM_VENDA",
                           "RAZAO_FORNECEDOR", "VALOR_ADIANTAMENTO"}),
             QStringList{"10|2024/15|< TODAS >|10ZETA COMERCIO|1000"});
    f.numeroOrdemCompra = 0;
    f.ordemVenda = 5001;
    QCOMPARE(synthetic(f, {"P_ORDEM_COMPRA", "P_ORDEM_VENDA", "VALOR_ADIANTAMENTO"}),
             QStringList{"< TODAS >|5001|1000"});
}

void TestReportData::documentsPerAdvance()
{
    // 1300: instalments of 300 (entered 01/03) and 200 (01/04) after its issue on 10/01.
    m_fx->title({.seq = 1300});
    m_fx->invoice(131, 13001, 300, "2024-03-01", "2024-03-01");
    m_fx->invoice(132, 13002, 200, "2024-04-01", "2024-04-01");
    m_fx->instalment(1300, 132, 200);
    m_fx->instalment(1300, 131, 300);
    // 1301: nothing but its own line.
    m_fx->title({.seq = 1301, .supplier = 20});
    connect();
    const QStringList fields = {"CHAVE", "DOC", "DATA_DOC", "COMPENSADO", "SALDO", "T_COMPENSADO"};
    QCOMPARE(documents(wholeYear(), fields), (QStringList{"1300|TIT - 91300|2024-01-10|0|1000|500",
                                                          "1300|NF - 13001|2024-03-01|300|700|500",
                                                          "1300|NF - 13002|2024-04-01|200|500|500",
                                                          "1301|TIT - 91301|2024-01-10|0|1000|0"}));
    // Each advance line sees its own documents, first document current, and nothing else.
    QStringList seen;
    m_q->forEachAdvance([&](db::TQuery& rel, db::TQuery& sub) {
        seen << rel.FieldByName("CHAVE").AsString() + ":" + QString::number(sub.RecordCount()) +
                    ":" + cell(sub.FieldByName("SALDO"));
    });
    QCOMPARE(seen, (QStringList{"1300:3:1000", "1301:1:1000"}));
    QVERIFY(!m_q->Q_Relatorio.Active());
}

void TestReportData::syntheticLines()
{
    sixBranches();
    // Supplier 10 also in company 2, and a supplier whose name sorts first.
    m_fx->title({.seq = 150, .valor = 200, .company = 2});
    connect();
    AdvanceFilter f = wholeYear();
    f.analitico = false;
    const QStringList fields = {"CODIGO_FORNECEDOR",  "DESCRICAO_FORNECEDOR",
                                "VALOR_ADIANTAMENTO", "COMPENSADO",
                                "RESARCIDO",          "SALDO"};
    QStringList lines = synthetic(f, fields);
    QCOMPARE(lines.size(), 3);
    // The two lines of supplier 10 (companies 1 and 2) come in no defined order.
    std::sort(lines.begin(), lines.begin() + 2);
    QCOMPARE(lines, (QStringList{"10|10 - ZETA COMERCIO|200|0|0|200",
                                 "10|10 - ZETA COMERCIO|2500|600|200|1700",
                                 "20|20 - ALFA INSUMOS|2800|2100|0|700"}));
    // Shares of the lines printed, adding up to 100.
    db::TQuery& sint = m_q->Q_RelatorioSintetico;
    double total = 0;
    for (sint.First(); !sint.Eof(); sint.Next())
        total += sint.FieldByName("PERCENTUAL").AsFloat();
    QVERIFY(qFuzzyCompare(total, 100.0));
    m_q->Q_RelatorioSintetico.Last();
    QVERIFY(qFuzzyCompare(sint.FieldByName("PERCENTUAL").AsFloat(), 2800.0 / 5500 * 100));
    // Alphabetical: ALFA INSUMOS first.
    f.ordemNumerica = false;
    QCOMPARE(synthetic(f, {"CODIGO_FORNECEDOR"}).first(), QString("20"));
    // Only what passes the state tests: the compensated 500 and 600 of supplier 20.
    f.pendentes = false;
    QCOMPARE(synthetic(f, {"CODIGO_FORNECEDOR", "VALOR_ADIANTAMENTO", "PERCENTUAL"}),
             QStringList{"20|1800|100"});
}

void TestReportData::syntheticStoredAmountsAndRecordValue()
{
    // In dollars at rate 4: an instalment of 50 and, on another title, an invoice of 80.
    m_fx->title({.seq = 1400, .valor = 100, .indice = 2, .rate = 4.0});
    m_fx->invoice(140, 14000, 50, "2024-03-01", "2024-03-01");
    m_fx->instalment(1400, 140, 50);
    m_fx->invoice(141, 14100, 80, "2024-03-01", "2024-03-01");
    m_fx->title({.seq = 1401, .supplier = 20, .valor = 100, .indice = 2, .rate = 4.0, .nota = 141});
    // A reimbursed advance whose record (400) differs from its title (500).
    m_fx->title({.seq = 1402, .supplier = 11, .valor = 500, .record = false});
    m_fx->record(14020, 1402, 400);
    m_fx->receivable(14020, 14020, 88, 500, "2024-04-01");
    m_fx->receivableSettlement(14020, "2024-04-15", 200);
    connect();
    AdvanceFilter f = wholeYear();
    QCOMPARE(advances(f), (QStringList{"1400|400|200|0", "1402|500|0|200", "1401|400|320|0"}));
    f.analitico = false;
    QCOMPARE(synthetic(f, {"CODIGO_FORNECEDOR", "VALOR_ADIANTAMENTO", "COMPENSADO", "RESARCIDO",
                           "SALDO"}),
             (QStringList{"10|400|50|0|350", "11|900|0|200|700", "20|400|80|0|320"}));
}

QTEST_GUILESS_MAIN(TestReportData)
#include "tst_reportdata.moc"
