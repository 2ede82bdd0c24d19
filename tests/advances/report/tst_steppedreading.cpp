// The report's lists read forward only, a block at a time, the document list walked in step with
// the advance list: every advance sees the same documents, in the same order, with the same
// values as when both lists are held whole and the document list is narrowed by its filter; the
// detailed layout's lines are the same too, and the analytic layout prints. Over generated data
// of several blocks, in both supplier orders: as generated, and with ties in supplier, company,
// date and title number between advances, suppliers without a name and advances without a title
// number (the statements put those nulls last).

#include "report/advancereport.h"
#include "report/documentlinescursor.h"
#include "report/reportqueries.h"
#include "report/advancereportlayouts.h"

#include "embedded/databasefile.h"
#include "embedded/embeddeddatabase.h"
#include "format/formatting.h"
#include "db/tdatabase.h"
#include "format/tdatetime.h"
#include "db/tfield.h"
#include "db/tquery.h"

#include "reporting/aliases.h"
#include "reporting/pagelist.h"
#include "reporting/pagelistdevice.h"

#include <QGuiApplication>
#include <QtTest>

#include <sqlite3.h>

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

// Runs `sql` on the file with plain SQLite; returns the first column of the first row.
qint64 runOnFile(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    qint64 result = -1;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const char* rest = sql;
        while (*rest && sqlite3_prepare_v2(db, rest, -1, &stmt, &rest) == SQLITE_OK && stmt) {
            if (sqlite3_step(stmt) == SQLITE_ROW)
                result = sqlite3_column_int64(stmt, 0);
            sqlite3_finalize(stmt);
        }
    }
    if (sqlite3_errcode(db) != SQLITE_OK && sqlite3_errcode(db) != SQLITE_DONE &&
        sqlite3_errcode(db) != SQLITE_ROW)
        qWarning("%s", sqlite3_errmsg(db));
    sqlite3_close(db);
    return result;
}

// Every fifth title takes the payment date and the number of an earlier title of its supplier
// and company (ties over the four sort columns), then one title in eleven loses its number and
// one supplier in nine its name.
const char* const kTiesAndNulls = R"(
UPDATE "KELDO_FIN.TITULO_PAGAR" AS T
   SET (DATA_BAIXA, NUMERO_TITULO) =
       (SELECT O.DATA_BAIXA, O.NUMERO_TITULO FROM "KELDO_FIN.TITULO_PAGAR" O
         WHERE O.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR AND O.CODIGO_EMPRESA = T.CODIGO_EMPRESA
           AND O.SEQUENCIAL_TITULO_PAGAR < T.SEQUENCIAL_TITULO_PAGAR
         ORDER BY O.SEQUENCIAL_TITULO_PAGAR DESC LIMIT 1)
 WHERE T.SEQUENCIAL_TITULO_PAGAR % 5 = 0
   AND EXISTS (SELECT 1 FROM "KELDO_FIN.TITULO_PAGAR" O
                WHERE O.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
                  AND O.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                  AND O.SEQUENCIAL_TITULO_PAGAR < T.SEQUENCIAL_TITULO_PAGAR);
UPDATE "KELDO_FIN.TITULO_PAGAR" SET NUMERO_TITULO = NULL WHERE SEQUENCIAL_TITULO_PAGAR % 11 = 3;
UPDATE "KELDO_MAT.FORNECEDOR" SET RAZAO_SOCIAL = NULL WHERE CODIGO_FORNECEDOR % 9 = 4;
)";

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
    void analyticLayoutPrints_data() { sameDocumentsPerAdvance_data(); }
    void analyticLayoutPrints();

private:
    void openDatabase(const QString& file);
    // Each advance line, then every document the narrowed list shows for it.
    QStringList advancesWithDocuments(const AdvanceFilter& filter, Reading reading);
    QStringList detailedLines(const AdvanceFilter& filter, Reading reading);

    QTemporaryDir m_dir;
    std::unique_ptr<db::TDatabase> m_db;
    QString m_open;
};

void TestSteppedReading::initTestCase()
{
    format::formatSettings() = format::brazilianSettings();
    embedded::installEmbeddedDatabase();
    for (const char* name : {"generated.db", "ties.db"}) {
        embedded::DatabaseFileOptions generated;
        generated.output = m_dir.filePath(QString::fromLatin1(name)).toStdString();
        generated.content = embedded::DatabaseFileOptions::Content::Generated;
        generated.advances = 2500; // several blocks of both lists
        generated.seed = 5;
        embedded::buildDatabaseFile(generated);
    }
    const QString ties = m_dir.filePath(QStringLiteral("ties.db"));
    runOnFile(ties, kTiesAndNulls);
    // The changes reach the advance list: ties, nameless suppliers, advances without a number.
    QVERIFY(runOnFile(ties, R"(SELECT COUNT(*) FROM "KELDO_FIN.TITULO_PAGAR" T
        WHERE EXISTS (SELECT 1 FROM "KELDO_FIN.TITULO_PAGAR" O
          WHERE O.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR AND O.CODIGO_EMPRESA = T.CODIGO_EMPRESA
            AND O.DATA_BAIXA = T.DATA_BAIXA AND O.NUMERO_TITULO = T.NUMERO_TITULO
            AND O.SEQUENCIAL_TITULO_PAGAR < T.SEQUENCIAL_TITULO_PAGAR)
          AND T.SEQUENCIAL_TITULO_PAGAR IN
              (SELECT SEQUENCIAL_TITULO_PAGAR FROM "KELDO_FIN.ADIANTAMENTO_FORNECEDOR"))") > 20);
    QVERIFY(runOnFile(ties, R"(SELECT COUNT(*) FROM "KELDO_FIN.ADIANTAMENTO_FORNECEDOR" A
        JOIN "KELDO_FIN.TITULO_PAGAR" T USING (SEQUENCIAL_TITULO_PAGAR)
        JOIN "KELDO_MAT.FORNECEDOR" F USING (CODIGO_FORNECEDOR)
        WHERE F.RAZAO_SOCIAL IS NULL)") > 20);
    QVERIFY(runOnFile(ties, R"(SELECT COUNT(*) FROM "KELDO_FIN.ADIANTAMENTO_FORNECEDOR" A
        JOIN "KELDO_FIN.TITULO_PAGAR" T USING (SEQUENCIAL_TITULO_PAGAR)
        WHERE T.NUMERO_TITULO IS NULL)") > 20);
}

void TestSteppedReading::openDatabase(const QString& file)
{
    if (m_open == file)
        return;
    m_db.reset();
    m_db = std::make_unique<db::TDatabase>();
    m_db->SetDatabaseName(QStringLiteral("Data_Base"));
    m_db->SetDriverName(QStringLiteral("SQLITE"));
    m_db->SetParams({QStringLiteral("PATH=") + m_dir.filePath(file)});
    m_db->Open();
    m_open = file;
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
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("suppliers by code") << "generated.db" << true;
    QTest::newRow("suppliers by name") << "generated.db" << false;
    QTest::newRow("ties and nulls, suppliers by code") << "ties.db" << true;
    QTest::newRow("ties and nulls, suppliers by name") << "ties.db" << false;
}

void TestSteppedReading::sameDocumentsPerAdvance()
{
    QFETCH(QString, database);
    QFETCH(bool, numeric);
    openDatabase(database);
    const AdvanceFilter filter = wholeYear(numeric);
    const QStringList whole = advancesWithDocuments(filter, Reading::Whole);
    QVERIFY(whole.size() > 2 * 512); // the walk crosses blocks of both lists
    QVERIFY(whole.filter(QRegularExpression("^  ")).size() > 512);
    QCOMPARE(advancesWithDocuments(filter, Reading::ForwardOnly), whole);
}

void TestSteppedReading::sameDetailedLines()
{
    QFETCH(QString, database);
    QFETCH(bool, numeric);
    openDatabase(database);
    const AdvanceFilter filter = wholeYear(numeric);
    const QStringList whole = detailedLines(filter, Reading::Whole);
    QVERIFY(whole.size() > 2 * 512);
    QCOMPARE(detailedLines(filter, Reading::ForwardOnly), whole);
}

// The run's own pass (forward only, in step): the analytic layout and the detailed one print
// every advance, in either order; the summary's total of the advances is the list's.
void TestSteppedReading::analyticLayoutPrints()
{
    QFETCH(QString, database);
    QFETCH(bool, numeric);
    openDatabase(database);
    AdvanceFilter filter = wholeYear(numeric);
    double total = 0;
    int advances = 0;
    {
        AdvanceReport run;
        db::TQuery& list = run.prepareRows(filter, ReportRows::Relatorio);
        for (list.First(); !list.Eof(); list.Next(), ++advances)
            total += list.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).AsFloat();
    }
    QVERIFY(advances > 1000);
    const QString totalText = format::FormatFloat(QStringLiteral("#,0.00;-#,0.00"), total);
    for (bool detailed : {false, true}) {
        filter.detalhado = detailed;
        AdvanceReport run;
        run.layouts().setPrintDateTime(format::EncodeDate(2024, 7, 1));
        reporting::PageList pages;
        reporting::PageListDevice device(pages);
        run.prepare(filter).generate(device);
        QVERIFY(pages.pageCount() > 10);
        bool found = false;
        const reporting::Page& last = pages.page(pages.pageCount() - 1);
        for (const reporting::PageItem& item : last.items())
            found = found ||
                    (item.kind == reporting::PageItem::Kind::Text && last.text(item) == totalText);
        QVERIFY2(found, qPrintable(totalText));
    }
}

// Text is measured with fonts, which need the GUI application; no widget is involved.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    TestSteppedReading test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_steppedreading.moc"
