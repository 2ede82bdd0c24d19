#pragma once
// What the report's tests share: an embedded database (the demo data set or generated advances)
// in a temporary folder, opened as the module's connection for the user "maria" with the
// session's company set; the demo filter; and the pages of a run, generated as the report
// window generates them before its preview, with a fixed print date-time.

#include "report/advancefilter.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace keldo::db {
class TDatabase;
}
namespace keldo::report {
class AdvanceReport;
}
namespace keldo::reporting {
class PageList;
}

class ReportFixture
{
public:
    // Brazilian number and date formats, the embedded database's functions installed.
    ReportFixture();
    ~ReportFixture();
    ReportFixture(const ReportFixture&) = delete;
    ReportFixture& operator=(const ReportFixture&) = delete;

    // A file of the fixture's folder.
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // The demo data set, written once to `name` in the fixture's folder; returns its path.
    QString demoDatabase(const QString& name = QStringLiteral("demo.db"));
    // `advances` generated advances of `seed`; returns the path.
    QString generatedDatabase(int advances, unsigned seed, const QString& name = {});
    // Opens `path` as the module's connection with the session's company 1 (the connection open
    // before is closed first).
    void open(const QString& path);
    void close();

    // The demo data's half year: 01/01/2024 to 30/06/2024, base date 30/06/2024, pending and
    // compensated, purchase-order year 2024.
    static keldo::report::AdvanceFilter demoFilter();
    static void setCompany(double company);
    // The print date-time of the pages: 01/07/2024 08:15.
    static const double kPrinted;
    // What B_VisualizaClick does before the preview, then the pages; returns their dump.
    static QString generate(keldo::report::AdvanceReport& run,
                            const keldo::report::AdvanceFilter& filter,
                            keldo::reporting::PageList& pages);
    // An amount as the layouts print it ("1.234,50", "(10,00)", "-10,00"); NaN for other text.
    static double amount(QString text);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<keldo::db::TDatabase> m_db;
};
