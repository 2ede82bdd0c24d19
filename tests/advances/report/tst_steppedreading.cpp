// The report's lists read forward only, a block at a time, the document list walked in step with
// the advance list: every advance sees the same documents, in the same order, with the same
// values as when both lists are held whole and the document list is narrowed by its filter; the
// detailed layout's lines are the same too. Over generated data of several blocks, in both
// supplier orders.

#include "report/advancereport.h"
#include "report/documentlinescursor.h"
#include "report/reportqueries.h"

#include "embedded/databasefile.h"
#include "embedded/embeddeddatabase.h"
#include "format/formatting.h"
#include "db/tdatabase.h"
#include "format/tdatetime.h"
#include "db/tfield.h"
#include "db/tquery.h"

#include <QtTest>

using namespace keldo;
using namespace keldo::report;
using namespace keldo::reporting;
using Reading = RowReading;

namespace {

const QStringList kDocumentFields = {"CHAVE",      "DOC",       "DATA_DOC", "VALOR_DOC",
                                     "COMPENSADO", "RESARCIDO", "SALDO"};

AdvanceFilter wholeYear(bool numeric)
{
    AdvanceFilter f;
    f.dataInicial = format::EncodeDate(2024, 1, 1);
    f.dataFinal = format::EncodeDate(2024, 12, 31);
    f.baseDate = format::EncodeDate(2024, 12, 31);
    f.pendentes = true;
    f.compensados = true;
    f.analitico = true;
    f.ordemNumerica = numeric;
    return f;
}

QString row(db::TQuery& q, const QStringList& fields)
{
    QStringList cells;
    for (const QString& name : fields)
        cells << q.FieldByName(name).DisplayText();
    return cells.join(u'|');
}

} // namespace

class TestSteppedReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_db.reset(); }
    void sameDocumentsPerAdvance_data();
    void sameDocumentsPerAdvance();
    void sameDetailedLines_data() { sameDocumentsPerAdvance_data(); }
    void sameDetailedLines();

private:
    // Each advance line, then every document the narrowed list shows for it.
    QStringList advancesWithDocuments(const AdvanceFilter& filter, Reading reading);
    QStringList detailedLines(const AdvanceFilter& filter, Reading reading);

    QTemporaryDir m_dir;
    std::unique_ptr<db::TDatabase> m_db;
};

void TestSteppedReading::initTestCase()
{
    format::formatSettings() = format::brazilianSettings();
    embedded::installEmbeddedDatabase();
    embedded::DatabaseFileOptions generated;
    generated.output = m_dir.filePath(QStringLiteral("generated.db")).toStdString();
    generated.content = embedded::DatabaseFileOptions::Content::Generated;
    generated.advances = 2500; // several blocks of both lists
    generated.seed = 5;
    embedded::buildDatabaseFile(generated);
    m_db = std::make_unique<db::TDatabase>();
    m_db->SetDatabaseName(QStringLiteral("Data_Base"));
    m_db->SetDriverName(QStringLiteral("SQLITE"));
    m_db->SetParams({QStringLiteral("PATH=") + QString::fromStdString(generated.output)});
    m_db->Open();
    db::TQuery company;
    company.SetDatabaseName(QStringLiteral("Data_Base"));
    company.SQL().SetText(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(1); END;"));
    company.ExecSQL();
}

QStringList TestSteppedReading::advancesWithDocuments(const AdvanceFilter& filter, Reading reading)
{
    AdvanceReport run;
    run.prepareRows(filter, ReportRows::Relatorio);
    ReportQueries& q = run.queries();
    q.prepareAnalytic(reading);
    if (reading == Reading::ForwardOnly)
        [&] { QVERIFY(q.Q_Relatorio.UniDirectional() && q.Q_SubRelatorio.UniDirectional()); }();
    QStringList out;
    q.forEachAdvance([&](db::TQuery& advances, db::TQuery& documents) {
        out << row(advances, {"CHAVE", "NUMERO_TITULO", "VALOR_ADIANTAMENTO"});
        for (; !documents.Eof(); documents.Next())
            out << QStringLiteral("  ") + row(documents, kDocumentFields);
    });
    return out;
}

QStringList TestSteppedReading::detailedLines(const AdvanceFilter& filter, Reading reading)
{
    AdvanceReport run;
    run.prepareRows(filter, ReportRows::Relatorio);
    ReportQueries& q = run.queries();
    q.prepareAnalytic(reading);
    DocumentLinesCursor lines(q.Q_Relatorio, q.Q_SubRelatorio, q.documents);
    const int advance = lines.fieldIndex(DocumentLinesCursor::advanceField());
    const int balance = lines.fieldIndex(DocumentLinesCursor::balanceField());
    const int value = lines.fieldIndex(QStringLiteral("VALOR_ADIANTAMENTO"));
    QStringList out;
    for (lines.first(); !lines.eof(); lines.next())
        out << QStringList{lines.displayText(advance), lines.displayText(value),
                           lines.displayText(balance), row(q.Q_SubRelatorio, {"DOC", "VALOR_DOC"})}
                   .join(u'|');
    return out;
}

void TestSteppedReading::sameDocumentsPerAdvance_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::newRow("suppliers by code") << true;
    QTest::newRow("suppliers by name") << false;
}

void TestSteppedReading::sameDocumentsPerAdvance()
{
    QFETCH(bool, numeric);
    const AdvanceFilter filter = wholeYear(numeric);
    const QStringList whole = advancesWithDocuments(filter, Reading::Whole);
    QVERIFY(whole.size() > 2 * 512); // the walk crosses blocks of both lists
    QVERIFY(whole.filter(QRegularExpression("^  ")).size() > 512);
    QCOMPARE(advancesWithDocuments(filter, Reading::ForwardOnly), whole);
}

void TestSteppedReading::sameDetailedLines()
{
    QFETCH(bool, numeric);
    const AdvanceFilter filter = wholeYear(numeric);
    const QStringList whole = detailedLines(filter, Reading::Whole);
    QVERIFY(whole.size() > 2 * 512);
    QCOMPARE(detailedLines(filter, Reading::ForwardOnly), whole);
}

QTEST_GUILESS_MAIN(TestSteppedReading)
#include "tst_steppedreading.moc"
