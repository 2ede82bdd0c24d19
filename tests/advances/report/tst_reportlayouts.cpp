// The analytic and synthetic layouts over the demo data: page-list dumps compared with reviewed
// reference files (title texts, column titles, group totals, blanks for zero, balances in
// parentheses, the first document of each advance, no page header on the last page), the check
// boxes the run sets, the logo fetched once per layout object and the user label.

#include "report/advancereport.h"
#include "report/advancereportlayouts.h"
#include "report/reportqueries.h"
#include "advancefixture.h"
#include "reportfixture.h"

#include "embedded/databasefile.h"
#include "embedded/embeddeddatabase.h"
#include "db/tdatabase.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "format/formatting.h"
#include "format/tdatetime.h"
#include "reporting/aliases.h"
#include "reporting/pagelist.h"
#include "reporting/pagelistdevice.h"

#include "pagelisthelpers.h"

#include <QGuiApplication>
#include <QtTest>

using namespace keldo;
using namespace keldo::report;
using namespace keldo::reporting;

Q_DECLARE_METATYPE(keldo::report::AdvanceFilter)

class TestReportLayouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageLists_data();
    void pageLists();
    void checkBoxesFollowTheRun();
    void logoFetchedOncePerLayoutObject();
    void documentsOfTheLastAdvanceStaySelected();
    void periodAndBaseDateFromTheRun();
    void backwardPeriodRefusedBeforeReading();
    // Last: it leaves the demo database closed.
    void negativeBalances();

private:
    ReportFixture m_fx;
};

void TestReportLayouts::initTestCase()
{
    m_fx.open(m_fx.demoDatabase());
}

void TestReportLayouts::cleanupTestCase()
{
    m_fx.close();
}

void TestReportLayouts::pageLists_data()
{
    QTest::addColumn<AdvanceFilter>("filter");
    QTest::addColumn<QString>("reference");

    AdvanceFilter all = ReportFixture::demoFilter();
    all.analitico = true;
    QTest::newRow("analytic, every company and supplier") << all << "analytic_all.dump";
    all.analitico = false;
    QTest::newRow("synthetic, every company and supplier") << all << "synthetic_all.dump";

    AdvanceFilter one = ReportFixture::demoFilter();
    one.codigoEmpresa = 1;
    one.codigoFornecedor = 300;
    one.compensados = false;
    one.ordemNumerica = false;
    one.analitico = true;
    QTest::newRow("analytic, company 1, supplier 300, pending") << one << "analytic_300.dump";
    one.analitico = false;
    QTest::newRow("synthetic, company 1, supplier 300, pending") << one << "synthetic_300.dump";
}

void TestReportLayouts::pageLists()
{
    QFETCH(AdvanceFilter, filter);
    QFETCH(QString, reference);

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

void TestReportLayouts::checkBoxesFollowTheRun()
{
    AdvanceReport run;
    AdvanceReportLayouts& layouts = run.layouts();
    AdvanceFilter f = ReportFixture::demoFilter();
    f.analitico = true;
    f.pendentes = false;
    f.compensados = true;
    layouts.setCheckBoxes(f);
    QVERIFY(!layouts.myCheckBox1().checked());
    QVERIFY(layouts.myCheckBox2().checked());
    // The synthetic boxes keep the state of their last run.
    QVERIFY(!layouts.myCheckBox3().checked());
    QVERIFY(!layouts.myCheckBox4().checked());
    f.analitico = false;
    f.pendentes = true;
    layouts.setCheckBoxes(f);
    QVERIFY(layouts.myCheckBox3().checked());
    QVERIFY(layouts.myCheckBox4().checked());
    QVERIFY(!layouts.myCheckBox1().checked());
}

void TestReportLayouts::logoFetchedOncePerLayoutObject()
{
    AdvanceReport run;
    AdvanceReportLayouts& layouts = run.layouts();
    AdvanceFilter f = ReportFixture::demoFilter();
    f.analitico = true;
    PageList pages;
    ReportFixture::generate(run, f, pages);
    QCOMPARE(layouts.ppImage1().tag(), 1);
    QVERIFY(!layouts.ppImage1().picture().isNull());
    QCOMPARE(layouts.ppImage2().tag(), 0); // the other layout has not printed yet
    QCOMPARE(layouts.ppNomeUsuario2().caption(), QStringLiteral("Usuário: MARIA"));

    // Company 2 has no logo: a new layout object asks and stays empty; the first one does not
    // ask again and keeps its picture.
    ReportFixture::setCompany(2);
    AdvanceReport secondRun;
    AdvanceReportLayouts& second = secondRun.layouts();
    ReportFixture::generate(secondRun, f, pages);
    ReportFixture::generate(run, f, pages);
    ReportFixture::setCompany(1);
    QCOMPARE(second.ppImage1().tag(), 1);
    QVERIFY(second.ppImage1().picture().isNull());
    QVERIFY(!layouts.ppImage1().picture().isNull());
    ReportFixture::generate(secondRun, f, pages);
    QVERIFY2(second.ppImage1().picture().isNull(), "a failed attempt is not repeated");
}

void TestReportLayouts::documentsOfTheLastAdvanceStaySelected()
{
    AdvanceReport run;
    ReportQueries& queries = run.queries();
    AdvanceFilter f = ReportFixture::demoFilter();
    f.analitico = true;
    PageList pages;
    ReportFixture::generate(run, f, pages);
    QVERIFY(!queries.Q_Relatorio.Active());
    QVERIFY(queries.Q_SubRelatorio.Active());
    QVERIFY(queries.Q_SubRelatorio.Filtered());
    QVERIFY(queries.Q_SubRelatorio.Filter().startsWith(QStringLiteral("chave = ")));
}

// An advance compensated beyond its value by two titles paid with it: the analytic group and
// grand balances in parentheses, the synthetic line and total with a minus sign.
void TestReportLayouts::negativeBalances()
{
    AdvanceFixture fx;
    AdvanceFixture::Title t;
    t.seq = 700;
    t.valor = 1000;
    fx.title(t);
    fx.paidWithAdvance(700, 701, 555, 600, 600, QStringLiteral("2024-03-01"));
    fx.paidWithAdvance(700, 702, 556, 600, 600, QStringLiteral("2024-03-02"));
    m_fx.open(fx.path());

    AdvanceReport run;
    AdvanceFilter f = ReportFixture::demoFilter();
    f.analitico = true;
    PageList pages;
    ReportFixture::generate(run, f, pages);
    QCOMPARE(fixture::findText(pages, QStringLiteral("(200,00)")).size(), size_t(2));
    QCOMPARE(fixture::findText(pages, QStringLiteral("1.200,00")).size(), size_t(2));
    QVERIFY(fixture::findText(pages, QStringLiteral("-200,00")).empty());
    // The line shows the first document: the balance after the first payment.
    QCOMPARE(fixture::findText(pages, QStringLiteral("400,00")).size(), size_t(1));

    f.analitico = false;
    ReportFixture::generate(run, f, pages);
    QCOMPARE(fixture::findText(pages, QStringLiteral("-200,00")).size(), size_t(2));
    QVERIFY(fixture::findText(pages, QStringLiteral("(200,00)")).empty());
    m_fx.close();
}

// The title prints the period and the base date of the run's filter, also when nothing matches.
void TestReportLayouts::periodAndBaseDateFromTheRun()
{
    AdvanceReport run;
    AdvanceFilter f = ReportFixture::demoFilter();
    f.analitico = true;
    f.codigoFornecedor = 999999; // no such supplier
    f.dataInicial = format::EncodeDate(2023, 2, 1);
    f.dataFinal = format::EncodeDate(2023, 2, 28);
    f.baseDate = format::EncodeDate(2023, 3, 15);
    PageList pages;
    ReportFixture::generate(run, f, pages);
    for (const char* date : {"01/02/2023", "28/02/2023", "15/03/2023"})
        QCOMPARE(fixture::findText(pages, QString::fromLatin1(date)).size(), size_t(1));
    f.analitico = false;
    ReportFixture::generate(run, f, pages);
    for (const char* date : {"01/02/2023", "28/02/2023"})
        QCOMPARE(fixture::findText(pages, QString::fromLatin1(date)).size(), size_t(1));
    QVERIFY(fixture::findText(pages, QStringLiteral("15/03/2023")).empty());
}

// A period that runs backwards stops the run with the user's message before any query opens,
// and the run keeps the filter of its last good run.
void TestReportLayouts::backwardPeriodRefusedBeforeReading()
{
    AdvanceReport run;
    AdvanceFilter good = ReportFixture::demoFilter();
    good.analitico = false;
    PageList pages;
    ReportFixture::generate(run, good, pages);
    AdvanceFilter bad = good;
    bad.analitico = true;
    bad.dataFinal = bad.dataInicial - 1;
    for (bool rows : {false, true}) {
        try {
            if (rows)
                run.prepareRows(bad, ReportRows::Relatorio);
            else
                run.prepare(bad);
            QFAIL("accepted");
        } catch (const PeriodRefused& refused) {
            QCOMPARE(refused.message(),
                     QStringLiteral("A data inicial não pode ser maior que a final!"));
        }
        QVERIFY(!run.queries().Q_Relatorio.Active());
        QVERIFY(!run.queries().Q_SubRelatorio.Active());
        QCOMPARE(run.filter().dataFinal, good.dataFinal);
        QVERIFY(!run.filter().analitico);
    }
}

// Text is measured with fonts, which need the GUI application; no widget is involved.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    TestReportLayouts test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reportlayouts.moc"
