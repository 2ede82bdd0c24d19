// The detailed analytic layout ("Analítico com documentos"): page dumps over the demo compared
// with reviewed reference files, and over generated data the page list read back as a user
// reads it: every advance line with the documents listed under it, the running balance of its
// last document against the advance's balance, and each supplier's lines against its footer.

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

#include "reportfixture.h"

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

// The demo filter with the detailed analytic layout.
AdvanceFilter demoFilter()
{
    AdvanceFilter f = ReportFixture::demoFilter();
    f.analitico = true;
    f.detalhado = true;
    return f;
}

// Left edges of the columns on the page (hundredths of a millimetre: the layout's place plus the
// 6.35 mm margin).
constexpr qint32 kKeyColumn = 2165;      // "Chave" of an advance line
constexpr qint32 kAdvanceColumn = 10845; // "Adiantamento" of a line
constexpr qint32 kBalanceColumn = 18365; // "Saldo": line balances and the footer's balance
constexpr qint32 kTotalLabel = 745;      // "Total:" of a supplier footer

struct AdvanceLine
{
    QString key;
    double advanced = 0;
    int documents = 0;      // lines that printed a balance
    double lastBalance = 0; // the last of them
};
struct Supplier
{
    std::vector<AdvanceLine> lines;
    double footerBalance = std::nan("");
};

// The advance lines and supplier footers as they print, in order.
std::vector<Supplier> readPages(const PageList& pages)
{
    std::vector<Supplier> suppliers(1);
    qint32 footerY = -1;
    int footerPage = -1;
    for (int p = 0; p < pages.pageCount(); ++p) {
        for (const PageItem& it : pages.page(p).items()) {
            if (it.kind != PageItem::Kind::Text)
                continue;
            const QString text = pages.page(p).text(it).toString();
            if (it.x == kTotalLabel && text == QLatin1String("Total:")) {
                footerY = it.y;
                footerPage = p;
            } else if (p == footerPage && it.y == footerY && it.x == kBalanceColumn) {
                suppliers.back().footerBalance = ReportFixture::amount(text);
                suppliers.emplace_back();
                footerPage = -1;
            } else if (it.x == kKeyColumn && !std::isnan(ReportFixture::amount(text))) {
                suppliers.back().lines.push_back({text});
            } else if (it.x == kAdvanceColumn && !suppliers.back().lines.empty() &&
                       !std::isnan(ReportFixture::amount(text))) {
                suppliers.back().lines.back().advanced = ReportFixture::amount(text);
            } else if (it.x == kBalanceColumn && !suppliers.back().lines.empty() &&
                       !std::isnan(ReportFixture::amount(text))) {
                AdvanceLine& line = suppliers.back().lines.back();
                ++line.documents;
                line.lastBalance = ReportFixture::amount(text);
            }
        }
    }
    suppliers.pop_back(); // opened after the last footer
    return suppliers;
}

} // namespace

Q_DECLARE_METATYPE(keldo::report::AdvanceFilter)

class TestDetailedLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageLists_data();
    void pageLists();
    void linesAddUp_data();
    void linesAddUp();

private:
    ReportFixture m_fx;
    QString m_demo;
};

void TestDetailedLayout::initTestCase()
{
    m_demo = m_fx.demoDatabase();
    for (unsigned seed : {3u, 11u})
        m_fx.generatedDatabase(1500, seed);
}

void TestDetailedLayout::cleanupTestCase()
{
    m_fx.close();
}

void TestDetailedLayout::pageLists_data()
{
    QTest::addColumn<AdvanceFilter>("filter");
    QTest::addColumn<QString>("reference");
    QTest::newRow("every company and supplier") << demoFilter() << "detailed_all.dump";
    AdvanceFilter one = demoFilter();
    one.codigoEmpresa = 1;
    one.codigoFornecedor = 300;
    one.compensados = false;
    one.ordemNumerica = false;
    QTest::newRow("company 1, supplier 300, pending") << one << "detailed_300.dump";
}

void TestDetailedLayout::pageLists()
{
    QFETCH(AdvanceFilter, filter);
    QFETCH(QString, reference);
    m_fx.open(m_demo);
    AdvanceReport run;
    PageList pages;
    const QString actual = ReportFixture::generate(run, filter, pages);

    QFile file(QStringLiteral("fixtures/") + reference);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString expected = QString::fromUtf8(file.readAll());
    if (actual != expected) {
        // Left for a person to compare; never copied over the reference unread.
        QFile out(QStringLiteral(KELDO_BINARY_DIR "/") + reference);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.toUtf8());
        const QStringList a = actual.split(u'\n'), e = expected.split(u'\n');
        for (int i = 0; i < std::min(a.size(), e.size()); ++i)
            QCOMPARE(a[i], e[i]);
        QCOMPARE(a.size(), e.size());
    }
}

void TestDetailedLayout::linesAddUp_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<AdvanceFilter>("filter");
    QTest::addColumn<bool>("listsAgree");
    AdvanceFilter f = demoFilter();
    f.dataInicial = format::EncodeDate(2024, 1, 1);
    f.dataFinal = format::EncodeDate(2024, 12, 31);
    f.baseDate = format::EncodeDate(2024, 9, 30);
    QTest::newRow("seed 3, both states") << "generated-3.db" << f << false;
    AdvanceFilter pending = f;
    pending.compensados = false;
    pending.ordemNumerica = false;
    pending.baseDate = format::EncodeDate(2026, 12, 31);
    QTest::newRow("seed 11, pending, alphabetical") << "generated-11.db" << pending << false;
    AdvanceFilter company = f;
    company.codigoEmpresa = 2;
    company.pendentes = false;
    QTest::newRow("seed 11, company 2, compensated") << "generated-11.db" << company << false;
    QTest::newRow("demo") << "demo.db" << demoFilter() << true;
}

// Read from the pages: the advance lines are the advance list's, in its order and with its
// values; under each advance, one line per document the document list holds for it; the last
// running balance of an advance is its value less what its listed documents compensated and
// reimbursed; each supplier's footer is the sum of its advances' balances at the base date.
// Where the document list holds every document the advance list counts (the demo), each
// advance's last running balance is its balance and a supplier's lines add up to its footer;
// on generated data the two stored statements part ways for some advances (documents one of
// them leaves out or values differently), which the test counts.
void TestDetailedLayout::linesAddUp()
{
    QFETCH(QString, database);
    QFETCH(AdvanceFilter, filter);
    QFETCH(bool, listsAgree);
    m_fx.open(m_fx.filePath(database));
    AdvanceReport run;
    PageList pages;
    ReportFixture::generate(run, filter, pages);
    const std::vector<Supplier> suppliers = readPages(pages);

    // The documents of each key, and what they applied, from the document list.
    db::TQuery& documents = run.prepareRows(filter, ReportRows::SubRelatorio);
    QHash<QString, int> documentCount;
    QHash<QString, double> applied;
    for (documents.First(); !documents.Eof(); documents.Next()) {
        const QString key = documents.FieldByName(QStringLiteral("CHAVE")).AsString();
        ++documentCount[key];
        applied[key] += documents.FieldByName(QStringLiteral("COMPENSADO")).AsFloat() +
                        documents.FieldByName(QStringLiteral("RESARCIDO")).AsFloat();
    }
    db::TQuery& advances = run.queries().Q_Relatorio;
    QHash<QString, int> linesOfKey;
    for (advances.First(); !advances.Eof(); advances.Next())
        ++linesOfKey[advances.FieldByName(QStringLiteral("CHAVE")).AsString()];

    advances.First();
    int lines = 0, withDocuments = 0, apart = 0;
    for (const Supplier& s : suppliers) {
        double balances = 0, printed = 0;
        for (const AdvanceLine& line : s.lines) {
            QVERIFY2(!advances.Eof(), qPrintable(line.key));
            QCOMPARE(line.key, advances.FieldByName(QStringLiteral("CHAVE")).AsString());
            const double value =
                advances.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).AsFloat();
            const double balance = value -
                                   advances.FieldByName(QStringLiteral("T_COMPENSADO")).AsFloat() -
                                   advances.FieldByName(QStringLiteral("T_RESARCIDO")).AsFloat();
            QVERIFY2(std::abs(line.advanced - value) <= 0.0051, qPrintable(line.key));
            if (linesOfKey.value(line.key) == 1) {
                QCOMPARE(line.documents, documentCount.value(line.key));
                if (line.documents)
                    QVERIFY2(std::abs(line.lastBalance - (value - applied.value(line.key))) <=
                                 0.0051,
                             qPrintable(line.key));
            }
            const double last = line.documents ? line.lastBalance : value;
            if (std::abs(last - balance) > 0.0051) {
                ++apart;
                if (listsAgree)
                    QFAIL(qPrintable(QStringLiteral("advance %1: last balance %2, balance %3")
                                         .arg(line.key)
                                         .arg(last, 0, 'f', 2)
                                         .arg(balance, 0, 'f', 2)));
            }
            balances += balance;
            printed += last;
            ++lines;
            withDocuments += line.documents > 1;
            advances.Next();
        }
        // Each printed figure is rounded to the cent.
        const double rounding = 0.0051 * double(s.lines.size() + 1);
        QVERIFY2(std::abs(balances - s.footerBalance) <= rounding,
                 qPrintable(QStringLiteral("supplier of %1: balances %2, footer %3")
                                .arg(s.lines.front().key)
                                .arg(balances, 0, 'f', 2)
                                .arg(s.footerBalance, 0, 'f', 2)));
        if (listsAgree)
            QVERIFY2(std::abs(printed - s.footerBalance) <= rounding,
                     qPrintable(s.lines.front().key));
    }
    QVERIFY(advances.Eof());
    QVERIFY(lines > 0);
    // Not only one document per advance: the lines under the advances are there.
    QVERIFY(withDocuments > 0);
    qInfo("%d advance lines, %d with several documents, %d whose documents the document list "
          "does not bring to the advance's balance",
          lines, withDocuments, apart);
}

// Text is measured with fonts, which need the GUI application; no widget is involved.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    TestDetailedLayout test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_detailedlayout.moc"
