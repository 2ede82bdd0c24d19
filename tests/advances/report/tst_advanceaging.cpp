// The aging of the pending advances: the bucket limits, the buckets of every supplier against
// the balances the analytic report prints for the same filter on generated data, and the
// synthetic layout's aging page (a page of its own after the totals, without the column titles
// of the lines, continued on further pages when long; a page dump over the demo).

#include "report/advanceaging.h"
#include "report/advancereport.h"
#include "report/advancereportlayouts.h"
#include "report/reportqueries.h"

#include "embedded/databasefile.h"
#include "embedded/embeddeddatabase.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "format/formatting.h"
#include "format/tdatetime.h"
#include "reporting/aliases.h"
#include "reporting/pagelist.h"
#include "reporting/pagelistdevice.h"

#include "pagelisthelpers.h"

#include <QGuiApplication>
#include <QHash>
#include <QtTest>

#include <cmath>

using namespace keldo;
using namespace keldo::report;
using namespace keldo::reporting;
using keldo::reporting::PageItem;
using keldo::reporting::PageList;
using keldo::reporting::PageListDevice;

namespace {

const double kPrinted = format::EncodeDate(2024, 7, 1) + format::EncodeTime(8, 15, 0);

AdvanceFilter demoFilter()
{
    AdvanceFilter f;
    f.dataInicial = format::EncodeDate(2024, 1, 1);
    f.dataFinal = format::EncodeDate(2024, 6, 30);
    f.baseDate = format::EncodeDate(2024, 6, 30);
    f.pendentes = true;
    f.compensados = true;
    f.anoOrdemCompra = 2024;
    return f;
}

void setCompany(double company)
{
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;"));
    q.ParamByName(QStringLiteral("empresa")).AsFloat(company);
    q.ExecSQL();
}

double amount(QString text)
{
    const bool negative = text.startsWith(u'(') || text.startsWith(u'-');
    text.remove(u'(').remove(u')').remove(u'-').remove(u'.').replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? (negative ? -value : value) : std::nan("");
}

// The supplier footers' balances of the analytic layout, by supplier, read from the pages: the
// supplier header names it ("code - name" at 27.75 mm), the footer's "Total:" line gives the
// balance in the "Saldo" column.
QHash<QString, double> footerBalances(const PageList& pages)
{
    QHash<QString, double> out;
    QString supplier;
    qint32 footerY = -1;
    for (int p = 0; p < pages.pageCount(); ++p) {
        for (const PageItem& it : pages.page(p).items()) {
            if (it.kind != PageItem::Kind::Text)
                continue;
            const QString text = pages.page(p).text(it).toString();
            if (it.x == 2775)
                supplier = text;
            else if (it.x == 745 && text == QLatin1String("Total:"))
                footerY = it.y;
            else if (it.y == footerY && it.x == 18365) {
                out.insert(supplier, amount(text));
                footerY = -1;
            }
        }
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(keldo::report::AdvanceFilter)

class TestAdvanceAging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void buckets_data();
    void buckets();
    void bucketsAddUpToTheAnalyticReport_data();
    void bucketsAddUpToTheAnalyticReport();
    void agingPage();
    void longAgingContinues();

private:
    void openDatabase(const QString& path);
    QString generate(AdvanceReport& run, const AdvanceFilter& filter, PageList& pages);

    QTemporaryDir m_dir;
    std::unique_ptr<db::TDatabase> m_db;
};

void TestAdvanceAging::initTestCase()
{
    format::formatSettings() = format::brazilianSettings();
    embedded::installEmbeddedDatabase();
    embedded::DatabaseFileOptions options;
    options.output = m_dir.filePath(QStringLiteral("demo.db")).toStdString();
    embedded::buildDatabaseFile(options);
    for (std::uint64_t seed : {5u, 13u}) {
        embedded::DatabaseFileOptions generated;
        generated.output =
            m_dir.filePath(QStringLiteral("generated-%1.db").arg(seed)).toStdString();
        generated.content = embedded::DatabaseFileOptions::Content::Generated;
        generated.advances = seed == 5u ? 1500 : 5000;
        generated.seed = seed;
        embedded::buildDatabaseFile(generated);
    }
}

void TestAdvanceAging::openDatabase(const QString& path)
{
    m_db.reset();
    m_db = std::make_unique<db::TDatabase>();
    m_db->SetDatabaseName(QStringLiteral("Data_Base"));
    m_db->SetDriverName(QStringLiteral("SQLITE"));
    m_db->SetParams({QStringLiteral("PATH=") + path, QStringLiteral("USER NAME=maria")});
    m_db->Open();
    setCompany(1);
}

void TestAdvanceAging::cleanupTestCase()
{
    m_db.reset();
}

QString TestAdvanceAging::generate(AdvanceReport& run, const AdvanceFilter& filter, PageList& pages)
{
    run.layouts().setPrintDateTime(kPrinted);
    PageListDevice device(pages);
    run.prepare(filter).generate(device);
    return pages.dump(true);
}

void TestAdvanceAging::buckets_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("bucket");
    QTest::newRow("paid after the base date") << -3 << 0;
    QTest::newRow("on the base date") << 0 << 0;
    QTest::newRow("30") << 30 << 0;
    QTest::newRow("31") << 31 << 1;
    QTest::newRow("60") << 60 << 1;
    QTest::newRow("61") << 61 << 2;
    QTest::newRow("90") << 90 << 2;
    QTest::newRow("91") << 91 << 3;
    QTest::newRow("180") << 180 << 3;
    QTest::newRow("181") << 181 << 4;
    QTest::newRow("two years") << 730 << 4;
}

void TestAdvanceAging::buckets()
{
    QFETCH(int, days);
    QFETCH(int, bucket);
    QCOMPARE(agingBucket(days), bucket);
}

void TestAdvanceAging::bucketsAddUpToTheAnalyticReport_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<AdvanceFilter>("filter");
    AdvanceFilter f = demoFilter();
    f.compensados = false;
    f.dataFinal = format::EncodeDate(2024, 12, 31);
    f.baseDate = format::EncodeDate(2024, 10, 31);
    QTest::newRow("seed 5, every company") << "generated-5.db" << f;
    AdvanceFilter company = f;
    company.codigoEmpresa = 2;
    company.ordemNumerica = false;
    company.baseDate = format::EncodeDate(2024, 12, 31);
    QTest::newRow("seed 5, company 2, alphabetical") << "generated-5.db" << company;
    QTest::newRow("demo") << "demo.db" << demoFilter();
}

// Pending advances only: every line of the analytic report is pending, so each supplier's
// footer balance is the balance of its pending advances, which the buckets share out.
void TestAdvanceAging::bucketsAddUpToTheAnalyticReport()
{
    QFETCH(QString, database);
    QFETCH(AdvanceFilter, filter);
    filter.compensados = false;
    openDatabase(m_dir.filePath(database));
    AdvanceReport run;
    const AdvanceAging aging = run.readAging(filter);
    QVERIFY(!aging.suppliers.empty());

    filter.analitico = true;
    PageList pages;
    generate(run, filter, pages);
    const QHash<QString, double> footers = footerBalances(pages);
    QCOMPARE(qsizetype(aging.suppliers.size()), footers.size());
    double total = 0;
    for (const SupplierAging& s : aging.suppliers) {
        QVERIFY2(footers.contains(s.descricaoFornecedor), qPrintable(s.descricaoFornecedor));
        const double footer = footers.value(s.descricaoFornecedor);
        QVERIFY2(std::abs(s.amounts.total() - footer) < 0.0051,
                 qPrintable(QStringLiteral("%1: buckets %2, footer %3")
                                .arg(s.descricaoFornecedor)
                                .arg(s.amounts.total(), 0, 'f', 2)
                                .arg(footer, 0, 'f', 2)));
        total += s.amounts.total();
    }
    QVERIFY(std::abs(total - aging.total.total()) < 0.0051);
    // The buckets are used, not one of them alone.
    int used = 0;
    for (double b : aging.total.buckets)
        used += b != 0.0;
    QVERIFY(used >= 3 || database == QLatin1String("demo.db"));
}

// The demo's synthetic report with its aging page: the lines, the totals, then the aging on a
// page of its own.
void TestAdvanceAging::agingPage()
{
    openDatabase(m_dir.filePath(QStringLiteral("demo.db")));
    AdvanceReport run;
    AdvanceFilter f = demoFilter();
    f.aging = true;
    PageList pages;
    const QString actual = generate(run, f, pages);
    QFile file(QStringLiteral("fixtures/synthetic_aging.dump"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString expected = QString::fromUtf8(file.readAll());
    if (actual != expected) {
        // Left for a person to compare; never copied over the reference unread.
        QFile out(QStringLiteral(KELDO_BINARY_DIR "/synthetic_aging.dump"));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.toUtf8());
        const QStringList a = actual.split(u'\n'), e = expected.split(u'\n');
        for (int i = 0; i < std::min(a.size(), e.size()); ++i)
            QCOMPARE(a[i], e[i]);
        QCOMPARE(a.size(), e.size());
    }
    // Without the choice the same run prints no aging.
    f.aging = false;
    PageList plain;
    generate(run, f, plain);
    QCOMPARE(plain.pageCount(), pages.pageCount() - 1);
    QVERIFY(fixture::findText(plain, QStringLiteral("0 a 30 dias")).empty());
}

// Many suppliers: the aging continues over pages, none with the lines' column titles, and every
// supplier and the total line print once.
void TestAdvanceAging::longAgingContinues()
{
    openDatabase(m_dir.filePath(QStringLiteral("generated-13.db")));
    AdvanceReport run;
    AdvanceFilter f = demoFilter();
    f.dataFinal = format::EncodeDate(2024, 12, 31);
    f.baseDate = format::EncodeDate(2024, 12, 31);
    f.aging = true;
    PageList pages;
    generate(run, f, pages);
    const auto titles = fixture::findText(pages, QStringLiteral("Aging dos adiantamentos "
                                                                "pendentes em 31/12/2024"));
    QCOMPARE(titles.size(), size_t(1));
    const int first = titles.front().page;
    QVERIFY2(pages.pageCount() > first, "one page of aging only");
    const auto columnTitles = fixture::findText(pages, QStringLiteral("Compensado"));
    QVERIFY(!columnTitles.empty());
    QVERIFY(columnTitles.back().page < first);
    const AdvanceAging aging = run.readAging(f);
    int supplierLines = 0;
    for (const SupplierAging& s : aging.suppliers)
        supplierLines += int(fixture::findText(pages, s.descricaoFornecedor).size());
    // Each supplier once on a synthetic line per company and once in the aging.
    QVERIFY(supplierLines >= int(aging.suppliers.size()) * 2);
    const auto totals = fixture::findText(pages, QStringLiteral("TOTAL"));
    QCOMPARE(totals.back().page, pages.pageCount());
    QCOMPARE(fixture::findText(
                 pages, format::FormatFloat(QStringLiteral("#,0.00;-#,0.00"), aging.total.total()))
                 .back()
                 .page,
             pages.pageCount());
}

// Text is measured with fonts, which need the GUI application; no widget is involved.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    TestAdvanceAging test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_advanceaging.moc"
