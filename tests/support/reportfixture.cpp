/*
 * Builds database files in the fixture's temporary folder and opens them under the module's
 * connection name, with the session's company set by a package call. The formatting settings and
 * the embedded database are installed in the constructor, before any file is opened. generate puts
 * the fixed print date-time on the layouts, then prepares the run and generates it into a page
 * list, so a dump does not depend on the clock. amount turns printed amounts back into numbers.
 */
#include "reportfixture.h"

#include "data/connectionname.h"
#include "db/tdatabase.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "embedded/databasefile.h"
#include "embedded/embeddeddatabase.h"
#include "format/formatting.h"
#include "format/tdatetime.h"
#include "report/advancereport.h"
#include "report/advancereportlayouts.h"
#include "reporting/pagelist.h"
#include "reporting/pagelistdevice.h"
#include "reporting/report.h"

#include <cmath>
#include <stdexcept>

using namespace keldo;

// The date and the time add up to one value: the day of 01/07/2024 plus the fraction of a day for
// 08:15.
const double ReportFixture::kPrinted =
    format::EncodeDate(2024, 7, 1) + format::EncodeTime(8, 15, 0);

ReportFixture::ReportFixture()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the report fixture");
    // This is set globally, and amount() reads amounts with a comma as the decimal separator.
    format::formatSettings() = format::brazilianSettings();
    embedded::installEmbeddedDatabase();
}

ReportFixture::~ReportFixture() = default;

QString ReportFixture::demoDatabase(const QString& name)
{
    embedded::DatabaseFileOptions options;
    options.output = filePath(name).toStdString();
    embedded::buildDatabaseFile(options);
    return QString::fromStdString(options.output);
}

QString ReportFixture::generatedDatabase(int advances, unsigned seed, const QString& name)
{
    embedded::DatabaseFileOptions options;
    // With no name, seed 7 gives "generated-7.db".
    options.output =
        filePath(name.isEmpty() ? QStringLiteral("generated-%1.db").arg(seed) : name).toStdString();
    options.content = embedded::DatabaseFileOptions::Content::Generated;
    options.advances = advances;
    options.seed = seed;
    embedded::buildDatabaseFile(options);
    return QString::fromStdString(options.output);
}

void ReportFixture::open(const QString& path)
{
    // The old connection is released before the new one is made, because both use the same
    // connection name.
    m_db.reset();
    m_db = std::make_unique<db::TDatabase>();
    m_db->SetDatabaseName(data::kConnectionName);
    m_db->SetDriverName(QStringLiteral("SQLITE"));
    m_db->SetParams({QStringLiteral("PATH=") + path, QStringLiteral("USER NAME=maria")});
    m_db->Open();
    // This runs only after Open, since the package call goes through this connection.
    setCompany(1);
}

void ReportFixture::close()
{
    m_db.reset();
}

report::AdvanceFilter ReportFixture::demoFilter()
{
    report::AdvanceFilter f;
    f.dataInicial = format::EncodeDate(2024, 1, 1);
    f.dataFinal = format::EncodeDate(2024, 6, 30);
    f.baseDate = format::EncodeDate(2024, 6, 30);
    f.pendentes = true;
    f.compensados = true;
    f.anoOrdemCompra = 2024;
    return f;
}

void ReportFixture::setCompany(double company)
{
    db::TQuery q;
    q.SetDatabaseName(data::kConnectionName);
    q.SQL().SetText(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;"));
    q.ParamByName(QStringLiteral("empresa")).AsFloat(company);
    q.ExecSQL();
}

QString ReportFixture::generate(report::AdvanceReport& run, const report::AdvanceFilter& filter,
                                reporting::PageList& pages)
{
    run.layouts().setPrintDateTime(kPrinted);
    reporting::PageListDevice device(pages);
    run.prepare(filter).generate(device);
    return pages.dump(true);
}

double ReportFixture::amount(QString text)
{
    // The sign is read before the signs are removed. "(10,00)" becomes 10.00, then -10. In
    // "1.234,50" the dots are dropped and the comma becomes a point, which gives 1234.5.
    const bool negative = text.startsWith(u'(') || text.startsWith(u'-');
    text.remove(u'(').remove(u')').remove(u'-').remove(u'.').replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Any text that is not a number gives NaN.
    return ok ? (negative ? -value : value) : std::nan("");
}
