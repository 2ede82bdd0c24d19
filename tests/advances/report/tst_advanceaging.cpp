// The aging of the pending advances: the bucket limits, the buckets of every supplier against
// the balances the analytic report prints for the same filter on generated data, advances paid
// after the base date left out with a note, and the synthetic layout's aging page (a page of its
// own after the totals, without the column titles of the lines, continued on further pages when
// long, every supplier's amounts on its own line however long its name; a page dump over the
// demo).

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
#include "reporting/textmetrics.h"

#include "pagelisthelpers.h"

#include <QGuiApplication>
#include <QHash>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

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

// The open balance of each supplier's pending advances paid after the base date, read from the
// advance list (the list's own test of a pending advance).
QHash<QString, double> paidAfterBase(AdvanceReport& run, const AdvanceFilter& filter)
{
    QHash<QString, double> out;
    db::TQuery& list = run.prepareRows(filter, ReportRows::Relatorio);
    for (list.First(); !list.Eof(); list.Next()) {
        const auto value = [&list](const char* name) {
            return list.FieldByName(QString::fromLatin1(name)).AsFloat();
        };
        const double open =
            value("VALOR_ADIANTAMENTO") - value("T_COMPENSADO") - value("T_RESARCIDO");
        if (open > 0 && std::floor(list.FieldByName(QStringLiteral("DATA")).AsDateTime()) >
                            std::floor(filter.baseDate))
            out[list.FieldByName(QStringLiteral("DESCRICAO_FORNECEDOR")).AsString()] += open;
    }
    list.Close();
    return out;
}

// Another program writing to the database file: each statement is committed at once.
class Writer
{
public:
    explicit Writer(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Writer() { sqlite3_close(m_db); }
    bool commit(const char* sql)
    {
        char* error = nullptr;
        const bool ok = sqlite3_exec(m_db, sql, nullptr, nullptr, &error) == SQLITE_OK;
        if (!ok)
            qWarning("writer: %s", error);
        sqlite3_free(error);
        return ok;
    }

private:
    sqlite3* m_db = nullptr;
};

// The suppliers of the synthetic lines ("code - name" in the first column, before the aging).
QStringList syntheticSuppliers(const PageList& pages, int agingPage)
{
    QStringList out;
    for (int p = 0; p < agingPage - 1; ++p)
        for (const PageItem& it : pages.page(p).items())
            if (it.kind == PageItem::Kind::Text && it.x == 1325)
                out << pages.page(p).text(it).toString();
    return out;
}

// The texts of one column of the aging page (items at `x` after its title), in page order.
std::vector<fixture::Found> agingColumn(const PageList& pages, int firstPage, qint32 x,
                                        const QString& caption)
{
    std::vector<fixture::Found> out;
    for (int p = firstPage - 1; p < pages.pageCount(); ++p) {
        qint32 below = -1;
        for (const PageItem& it : pages.page(p).items()) {
            if (it.kind != PageItem::Kind::Text || it.x != x)
                continue;
            if (pages.page(p).text(it) == caption)
                below = it.y;
            else if (below >= 0 && it.y > below)
                out.push_back({p + 1, it});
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
    void paidAfterTheBaseDateStandsApart();
    void agingPage();
    void longAgingContinues();
    void longNamesKeepTheirLines();
    void oneRunReadsOneState_data();
    void oneRunReadsOneState();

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
    for (const char* copy : {"demo-long-name.db", "demo-written.db"}) {
        options.output = m_dir.filePath(QString::fromLatin1(copy)).toStdString();
        embedded::buildDatabaseFile(options);
    }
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
// footer balance is the balance of its pending advances, which the buckets share out but for
// the advances paid after the base date, which stand apart.
void TestAdvanceAging::bucketsAddUpToTheAnalyticReport()
{
    QFETCH(QString, database);
    QFETCH(AdvanceFilter, filter);
    filter.compensados = false;
    openDatabase(m_dir.filePath(database));
    AdvanceReport run;
    const QHash<QString, double> apart = paidAfterBase(run, filter);
    const AdvanceAging aging = run.readAging(filter);
    QVERIFY(!aging.suppliers.empty());

    filter.analitico = true;
    PageList pages;
    generate(run, filter, pages);
    QHash<QString, double> footers = footerBalances(pages);
    double apartTotal = 0;
    for (auto it = apart.begin(); it != apart.end(); ++it) {
        QVERIFY(footers.contains(it.key()));
        footers[it.key()] -= it.value();
        apartTotal += it.value();
        // A supplier whose every pending advance was paid after the base date is not aged.
        if (std::abs(footers[it.key()]) < 0.0051)
            footers.remove(it.key());
    }
    QVERIFY(std::abs(aging.paidAfterBase.amount - apartTotal) < 0.0051);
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

// The period runs two months past the base date: the advances paid in them were not paid yet at
// the base date, so no bucket holds them (the first one least of all); the page's note counts
// them and their balance.
void TestAdvanceAging::paidAfterTheBaseDateStandsApart()
{
    openDatabase(m_dir.filePath(QStringLiteral("generated-5.db")));
    AdvanceFilter f = demoFilter();
    f.compensados = false;
    f.dataFinal = format::EncodeDate(2024, 12, 31);
    f.baseDate = format::EncodeDate(2024, 10, 31);
    AdvanceReport run;
    double apart = 0, firstBucket = 0;
    int apartCount = 0;
    db::TQuery& list = run.prepareRows(f, ReportRows::Relatorio);
    for (list.First(); !list.Eof(); list.Next()) {
        const auto value = [&list](const char* name) {
            return list.FieldByName(QString::fromLatin1(name)).AsFloat();
        };
        const double open =
            value("VALOR_ADIANTAMENTO") - value("T_COMPENSADO") - value("T_RESARCIDO");
        const double days = std::floor(f.baseDate) -
                            std::floor(list.FieldByName(QStringLiteral("DATA")).AsDateTime());
        if (!(open > 0))
            continue;
        if (days < 0)
            apart += open, ++apartCount;
        else if (days <= 30)
            firstBucket += open;
    }
    list.Close();
    QVERIFY(apartCount > 10);

    const AdvanceAging aging = run.readAging(f);
    QVERIFY2(std::abs(aging.total.buckets[0] - firstBucket) < 0.0051,
             qPrintable(QStringLiteral("0 a 30: %1, expected %2")
                            .arg(aging.total.buckets[0], 0, 'f', 2)
                            .arg(firstBucket, 0, 'f', 2)));
    QCOMPARE(aging.paidAfterBase.advances, apartCount);
    QVERIFY(std::abs(aging.paidAfterBase.amount - apart) < 0.0051);

    f.aging = true;
    PageList pages;
    generate(run, f, pages);
    const QString note =
        QStringLiteral("Fora do aging: %1 adiantamentos pagos após a data base,").arg(apartCount);
    QCOMPARE(fixture::pagesOf(pages, note), QString::number(pages.pageCount()));
    const QString amount =
        QStringLiteral("no valor de %1.")
            .arg(format::FormatFloat(QStringLiteral("#,0.00;-#,0.00"), aging.paidAfterBase.amount));
    QCOMPARE(fixture::pagesOf(pages, amount), QString::number(pages.pageCount()));
    // Without such advances there is no note.
    f.baseDate = f.dataFinal;
    PageList plain;
    generate(run, f, plain);
    for (int p = 0; p < plain.pageCount(); ++p)
        for (const PageItem& it : plain.page(p).items())
            QVERIFY(it.kind != PageItem::Kind::Text ||
                    !plain.page(p).text(it).startsWith(QLatin1String("Fora do aging")));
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

// A supplier with a long name (72 characters, as real company names run): on the aging page
// every supplier's amounts, and the total line's, stand on the line of its name, the name cut at
// its column; on the synthetic lines the name stops short of the Total column.
void TestAdvanceAging::longNamesKeepTheirLines()
{
    openDatabase(m_dir.filePath(QStringLiteral("demo-long-name.db")));
    AdvanceFilter f = demoFilter();
    f.aging = true;
    AdvanceReport run;
    const AdvanceAging before = run.readAging(f);
    QVERIFY(before.suppliers.size() >= 3);
    const double code = before.suppliers[1].codigoFornecedor;
    {
        db::TQuery rename;
        rename.SetDatabaseName(QStringLiteral("Data_Base"));
        rename.SQL().SetText(QStringLiteral("UPDATE KELDO_MAT.FORNECEDOR SET RAZAO_SOCIAL = :nome "
                                            "WHERE CODIGO_FORNECEDOR = :codigo"));
        rename.ParamByName(QStringLiteral("nome"))
            .AsString(QStringLiteral(
                "COMERCIAL E DISTRIBUIDORA DE PRODUTOS AGROPECUARIOS SERRA AZUL LTDA - ME"));
        rename.ParamByName(QStringLiteral("codigo")).AsFloat(code);
        rename.ExecSQL();
    }
    const AdvanceAging aging = run.readAging(f);
    QCOMPARE(aging.suppliers.size(), before.suppliers.size());
    const QString longName = aging.suppliers[1].descricaoFornecedor;
    QVERIFY(longName.endsWith(QLatin1String("SERRA AZUL LTDA - ME")));

    PageList pages;
    generate(run, f, pages);
    keldo::reporting::TextMetrics metrics(pages.resources());
    const auto measuredEnd = [&](const fixture::Found& f) {
        const auto& page = pages.page(f.page - 1);
        return f.item.extra / 100.0 + metrics.width(f.item.resource, page.text(f.item));
    };
    const int first =
        fixture::findText(pages, QStringLiteral("Aging dos adiantamentos pendentes em 30/06/2024"))
            .front()
            .page;
    // Page positions count the 6.35 mm margin: the supplier column runs from 13.25 mm for 110 mm,
    // the Total column starts at 262.35 mm; on the synthetic lines, Total starts at 113.25 mm.
    const auto names = agingColumn(pages, first, 1325, QStringLiteral("Fornecedor"));
    const auto totals = agingColumn(pages, first, 26235, QStringLiteral("Total"));
    QCOMPARE(names.size(), aging.suppliers.size() + 1);
    QCOMPARE(totals.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString name = pages.page(names[i].page - 1).text(names[i].item).toString();
        const QString expected =
            i < aging.suppliers.size() ? aging.suppliers[i].descricaoFornecedor : "TOTAL";
        const double amount =
            i < aging.suppliers.size() ? aging.suppliers[i].amounts.total() : aging.total.total();
        QVERIFY2(name == expected || (name.endsWith(QChar(0x2026)) &&
                                      expected.startsWith(name.chopped(1).trimmed())),
                 qPrintable(name));
        QVERIFY2(measuredEnd(names[i]) <= 13.25 + 110.0 + 0.01, qPrintable(name));
        QCOMPARE(names[i].page, totals[i].page);
        QCOMPARE(names[i].item.y, totals[i].item.y);
        QCOMPARE(pages.page(totals[i].page - 1).text(totals[i].item).toString(),
                 format::FormatFloat(QStringLiteral("#,0.00;-#,0.00"), amount));
    }
    // The synthetic line of the long name ends before the Total column starts.
    int lines = 0;
    for (int p = 0; p < first - 1; ++p)
        for (const PageItem& it : pages.page(p).items())
            if (it.kind == PageItem::Kind::Text && it.x == 1325 &&
                longName.startsWith(pages.page(p).text(it).toString().remove(QChar(0x2026)))) {
                ++lines;
                QVERIFY(measuredEnd({p + 1, it}) <= 113.25);
            }
    QVERIFY(lines > 0);
}

void TestAdvanceAging::oneRunReadsOneState_data()
{
    QTest::addColumn<bool>("analytic");
    QTest::newRow("the advance list and the document list") << true;
    QTest::newRow("the aging and the synthetic lines") << false;
}

// Another program commits between the statements of one run: every statement of the run reads
// the state from before. The analytic run reads its document list on a companion connection
// while the advance list opens (the commit comes as the advance list's statement is about to
// run); the synthetic run with the aging reads the advance list, then the lines.
void TestAdvanceAging::oneRunReadsOneState()
{
    QFETCH(bool, analytic);
    const QString path = m_dir.filePath(QStringLiteral("demo-written.db"));
    openDatabase(path);
    Writer writer(path);
    AdvanceReport run;
    ReportQueries& q = run.queries();
    AdvanceFilter f = demoFilter();
    f.analitico = analytic;
    f.aging = !analytic;
    db::TQuery& second = analytic ? q.Q_Relatorio : q.Q_RelatorioSintetico;
    const auto beforeOpen = second.BeforeOpen;
    int commits = 0;
    double read = 0; // the advances' values the analytic run read
    second.BeforeOpen = [&](db::TQuery& query) {
        beforeOpen(query);
        if (analytic) // the document list's statement is under way on its companion by now
            QThread::msleep(300);
        commits += writer.commit(analytic ? R"(UPDATE "KELDO_FIN.TITULO_PAGAR" SET VALOR = VALOR + 1
                WHERE SEQUENCIAL_TITULO_PAGAR IN
                      (SELECT SEQUENCIAL_TITULO_PAGAR FROM "KELDO_FIN.ADIANTAMENTO_FORNECEDOR"))"
                                          : R"(UPDATE "KELDO_MAT.FORNECEDOR"
                SET RAZAO_SOCIAL = RAZAO_SOCIAL || ' (NOVO)')");
    };
    run.layouts().setPrintDateTime(kPrinted);
    keldo::reporting::Report& layout = run.prepare(f);
    QCOMPARE(commits, 1);
    if (analytic) {
        // Each document carries the value of its advance (of one of its lines, for a title
        // with two advance records), as the detailed layout prints them side by side.
        QHash<QString, QList<double>> values;
        QList<QPair<QString, double>> carried;
        q.forEachAdvance([&](db::TQuery& advances, db::TQuery& docs) {
            const QString key = advances.FieldByName(QStringLiteral("CHAVE")).AsString();
            const double value =
                advances.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).AsFloat();
            values[key] << value;
            read += value;
            for (; !docs.Eof(); docs.Next())
                carried.append(
                    {key, docs.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).AsFloat()});
        });
        QVERIFY(carried.size() > 10);
        QStringList differ;
        for (const auto& [key, value] : carried)
            if (!values.value(key).contains(value))
                differ << QStringLiteral("%1: %2 beside %3")
                              .arg(key)
                              .arg(value, 0, 'f', 2)
                              .arg(values.value(key).value(0), 0, 'f', 2);
        QCOMPARE(differ, QStringList());
    } else {
        PageList pages;
        PageListDevice device(pages);
        layout.generate(device);
        const int first = fixture::findText(pages, QStringLiteral("Aging dos adiantamentos "
                                                                  "pendentes em 30/06/2024"))
                              .front()
                              .page;
        const QStringList lines = syntheticSuppliers(pages, first);
        const auto aged = agingColumn(pages, first, 1325, QStringLiteral("Fornecedor"));
        QVERIFY(aged.size() > 3);
        for (const fixture::Found& name : aged) {
            const QString text = pages.page(name.page - 1).text(name.item).toString();
            QVERIFY2(text == QLatin1String("TOTAL") || lines.contains(text), qPrintable(text));
        }
        QVERIFY(!lines.join(u'|').contains(QLatin1String("(NOVO)")));
        // Once the layout has printed, the connection reads what is committed again.
        db::TQuery names;
        names.SetDatabaseName(QStringLiteral("Data_Base"));
        names.SQL().SetText(QStringLiteral("SELECT COUNT(*) N FROM KELDO_MAT.FORNECEDOR "
                                           "WHERE RAZAO_SOCIAL LIKE '%(NOVO)'"));
        names.Open();
        QVERIFY(names.FieldByName(QStringLiteral("N")).AsInteger() > 3);
    }
    // The commit is there for the next run.
    second.BeforeOpen = beforeOpen;
    if (analytic) {
        double now = 0;
        db::TQuery& list = run.prepareRows(f, ReportRows::Relatorio);
        for (list.First(); !list.Eof(); list.Next())
            now += list.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).AsFloat();
        QVERIFY(now > read + 5);
    } else {
        const AdvanceAging next = run.readAging(f);
        QVERIFY(next.suppliers.front().descricaoFornecedor.endsWith(QLatin1String("(NOVO)")));
    }
}

// Text is measured with fonts, which need the GUI application; no widget is involved.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    TestAdvanceAging test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_advanceaging.moc"
