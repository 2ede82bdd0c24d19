// The stored report statements after the before-open handlers switched their blocks: exactly
// the blocks the filter asks for are live, nothing else of the text changes, the parameter list
// is the one the report sets, and every switched form translates for the embedded database.

#include "data/alterablocossql.h"
#include "db/sqliteaccess.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "report/advancequeries.h"
#include "report/statements.h"

#include <QtTest>

using namespace keldo;
using keldo::report::AdvanceFilter;

namespace {

const QStringList kRunParameters = {"CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "EMPENHO",
                                    "DATA_INICIAL",   "DATA_FINAL",        "DATA_BASE",
                                    "FILTRA_REDE",    "PENDENTE",          "COMPENSADO"};
const QStringList kOrderParameters = {"NUMERO_ORDEM_COMPRA", "ANO_ORDEM_COMPRA", "ID_ORDEM_VENDA"};
const QStringList kBlocks = {"ORDEM_NUMERICA", "ORDEM_ALFABETICA", "ORDEM_COMPRA", "ORDEM_VENDA"};

QStringList parameterNames(db::TQuery& q)
{
    QStringList names;
    for (int i = 0; i < q.ParamCount(); ++i)
        names << q.Params(i).Name().toUpper();
    names.sort();
    return names;
}

int enabledCount(const QString& text, const QString& block)
{
    const int starts = int(text.count("/*" + block + "(I)*/"));
    const int ends = int(text.count("/*" + block + "(F)*/"));
    return starts == ends ? starts : -1;
}

int disabledCount(const QString& text, const QString& block)
{
    const int starts = int(text.count("/*" + block + "(R)"));
    const int ends = int(text.count(block + "(R)*/"));
    return starts == ends ? starts : -1;
}

using Handler = void (*)(db::TQuery&, const AdvanceFilter&);

} // namespace

class TestReportStatements : public QObject
{
    Q_OBJECT

private slots:
    void storedStatements_data();
    void storedStatements();
    void switching_data();
    void switching();
};

void TestReportStatements::storedStatements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QList<int>>("blockCounts"); // in the order of kBlocks
    QTest::newRow("Q_Relatorio") << report::relatorioStatement() << "/*PRG7879 2*/"
                                 << QList<int>{1, 1, 6, 6};
    QTest::newRow("Q_SubRelatorio")
        << report::subRelatorioStatement() << "/*PRG7879 1*/" << QList<int>{1, 1, 0, 0};
    QTest::newRow("Q_RelatorioSintetico")
        << report::relatorioSinteticoStatement() << "/*PRG7879 3*/" << QList<int>{2, 2, 6, 6};
}

void TestReportStatements::storedStatements()
{
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QFETCH(QList<int>, blockCounts);
    QVERIFY(text.startsWith(tag));
    for (int i = 0; i < kBlocks.size(); ++i) {
        QCOMPARE(enabledCount(text, kBlocks[i]), blockCounts[i]);
        QCOMPARE(disabledCount(text, kBlocks[i]), 0);
    }
    // The six branches, each headed by its label (the advance's own line has none).
    for (const char* label : {"/* TITULOS RESARCIDOS */", "/* COMPENSADOS */",
                              "/* COMPENSADOS COM OUTRO TITULO DE ADIANTAMENTO */",
                              "/* COMPENSADO COM OCORRENCIA */", "/* COMPENSADOS COM UMA NOTA */"})
        QCOMPARE(text.count(label), 1);
    QCOMPARE(text.count("UNION ALL"), 5);
}

void TestReportStatements::switching_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("numerica");
    QTest::addColumn<double>("ordemCompra");
    QTest::addColumn<double>("ordemVenda");
    const char* names[] = {"relatorio", "subrelatorio", "sintetico"};
    for (int which = 0; which < 3; ++which)
        for (bool numerica : {true, false})
            for (double oc : {0.0, 15.0})
                for (double ov : {0.0, 5001.0})
                    QTest::addRow("%s %s oc=%g ov=%g", names[which],
                                  numerica ? "numerica" : "alfabetica", oc, ov)
                        << which << numerica << oc << ov;
}

void TestReportStatements::switching()
{
    QFETCH(int, which);
    QFETCH(bool, numerica);
    QFETCH(double, ordemCompra);
    QFETCH(double, ordemVenda);
    const QString stored[] = {report::relatorioStatement(), report::subRelatorioStatement(),
                              report::relatorioSinteticoStatement()};
    const Handler handlers[] = {report::Q_RelatorioBeforeOpen, report::Q_SubRelatorioBeforeOpen,
                                report::Q_RelatorioSinteticoBeforeOpen};
    const bool hasOrderFilters = which != 1;

    AdvanceFilter f;
    f.ordemNumerica = numerica;
    f.numeroOrdemCompra = ordemCompra;
    f.anoOrdemCompra = 2024;
    f.ordemVenda = ordemVenda;

    db::TQuery q;
    q.SQL().SetText(stored[which]);
    report::setRunParameters(q, f);
    // A previous run may have left any state: start from the opposite of what is asked.
    data::AlteraBlocosSQL(q, kBlocks, true);
    handlers[which](q, f);
    handlers[which](q, f); // a second open finds the blocks already as wanted
    const QString text = q.SQL().Text();

    const QList<bool> wanted = {numerica, !numerica, ordemCompra > 0, ordemVenda > 0};
    for (int i = 0; i < kBlocks.size(); ++i) {
        const int total = enabledCount(stored[which], kBlocks[i]);
        QCOMPARE(enabledCount(text, kBlocks[i]), wanted[i] ? total : 0);
        QCOMPARE(disabledCount(text, kBlocks[i]), wanted[i] ? 0 : total);
    }
    // Switching everything back gives the stored statement, line ends aside.
    QCOMPARE(data::switchBlocksInText(text, kBlocks, true).trimmed(),
             QString(stored[which]).replace("\n", "\r\n"));

    // The parameters are the run's nine, plus the order parameters where the handler sets them
    // (they also occur outside the blocks, so they exist whatever the blocks' state).
    QStringList expected = kRunParameters;
    if (hasOrderFilters)
        expected += kOrderParameters;
    expected.sort();
    QCOMPARE(parameterNames(q), expected);
    for (int i = 0; i < q.ParamCount(); ++i)
        QVERIFY2(q.Params(i).Bound(), qPrintable(q.Params(i).Name()));
    QCOMPARE(q.ParamByName("pendente").AsString(), QString("S"));
    if (hasOrderFilters) {
        QCOMPARE(q.ParamByName("NUMERO_ORDEM_COMPRA").AsFloat(), ordemCompra);
        QCOMPARE(q.ParamByName("ID_ORDEM_VENDA").AsFloat(), ordemVenda);
        QCOMPARE(q.ParamByName("ANO_ORDEM_COMPRA").AsFloat(), 2024.0);
    }

    // The switched statement is one the embedded database's translator accepts.
    QCOMPARE(db::sqlite::statements(text).size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestReportStatements)
#include "tst_reportstatements.moc"
