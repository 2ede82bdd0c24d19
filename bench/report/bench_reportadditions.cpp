// Figures of what the report offers beyond its two layouts, each run as keldo-report in a child
// process of its own on generated databases of N advances (default 10,000 and 100,000), the
// whole of 2024, pending and compensated:
//   analytic     the analytic layout to PDF (the reference)
//   detailed     the detailed analytic layout ("Analítico com documentos") to PDF, and its
//                processor time against the analytic layout's (aim: at most 1.5 times)
//   aging        the synthetic layout with its aging page to PDF
//   data         both lists read, nothing written (what the workbook reads)
//   workbook     the analytic report as a workbook (--relatorio; aim: under 10 s), and its peak
//                memory above the data run's: libxlsxwriter's constant-memory mode keeps it flat
//   synthetic    the synthetic report as a workbook
// Prints wall and processor time, peak resident memory and the file's size. Never fails on time.

#include "benchdata.h"
#include "benchprocess.h"

#include "report/advancereport.h"
#include "embedded/embeddeddatabase.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace keldo;

namespace {

const char* const kFrom = "01/01/2024";
const char* const kTo = "31/12/2024";

bench::Run keldoReport(const std::string& database, const std::string& output,
                       std::vector<const char*> extra)
{
    const std::filesystem::path command = bench::commandBeside();
    std::vector<const char*> args = {"keldo-report",
                                     "--db",
                                     database.c_str(),
                                     "--output",
                                     output.c_str(),
                                     "--pendentes",
                                     "--compensados",
                                     "--data-inicial",
                                     kFrom,
                                     "--data-final",
                                     kTo,
                                     "--data-base",
                                     kTo,
                                     "--emissao",
                                     "01/01/2025 08:00"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(nullptr);
    return bench::measure([&] {
        execv(command.c_str(), const_cast<char* const*>(args.data()));
        std::perror("cannot run keldo-report");
        _exit(127);
    });
}

// Both lists read as the workbook reads them, nothing written.
void dataRun(const std::string& path)
{
    embedded::installEmbeddedDatabase();
    const auto database = bench::openDatabase(path);
    report::AdvanceReport run(bench::kDatabaseName);
    run.prepareRows(bench::benchFilter(true), report::ReportRows::SubRelatorio);
}

void print(const char* part, long long n, const bench::Run& r, const std::string& file,
           const char* note = "")
{
    const double mb = std::filesystem::exists(file)
                          ? double(std::filesystem::file_size(file)) / (1024.0 * 1024.0)
                          : 0.0;
    std::printf("%-10s %8lld %8.2f %8.2f %8.1f %8.1f  %s\n", part, n, r.wall, r.cpu, r.peakMb, mb,
                r.ok ? note : "FAILED");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<long long> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoll(argv[i]));
    if (counts.empty())
        counts = {10000, 100000};
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::printf("%-10s %8s %8s %8s %8s %8s\n", "part", "advances", "wall s", "cpu s", "peak MB",
                "file MB");
    for (long long n : counts) {
        std::string database;
        try {
            database = bench::generatedDatabase("bench-reportadditions", n);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot build the database: %s\n", e.what());
            return 1;
        }
        const std::string stem = (folder / ("bench-reportadditions-" + std::to_string(n)));
        const std::string analyticPdf = stem + "-analitico.pdf", detailedPdf = stem + "-docs.pdf",
                          agingPdf = stem + "-aging.pdf", book = stem + ".xlsx",
                          syntheticBook = stem + "-sintetico.xlsx";
        const bench::Run analytic = keldoReport(database, analyticPdf, {"--analitico"});
        print("analytic", n, analytic, analyticPdf);
        const bench::Run detailed =
            keldoReport(database, detailedPdf, {"--analitico", "--detalhado"});
        char ratio[64];
        std::snprintf(ratio, sizeof ratio, "cpu %.2f x the analytic layout's",
                      analytic.cpu > 0 ? detailed.cpu / analytic.cpu : 0.0);
        print("detailed", n, detailed, detailedPdf, ratio);
        print("aging", n, keldoReport(database, agingPdf, {"--sintetico", "--aging"}), agingPdf);
        const bench::Run data = bench::measure([&] { dataRun(database); });
        print("data", n, data, "");
        const bench::Run workbook = keldoReport(database, book, {"--analitico", "--relatorio"});
        char memory[64];
        std::snprintf(memory, sizeof memory, "%.1f MB above the data run",
                      workbook.peakMb - data.peakMb);
        print("workbook", n, workbook, book, memory);
        print("synthetic", n, keldoReport(database, syntheticBook, {"--sintetico", "--relatorio"}),
              syntheticBook);
        for (const std::string& f :
             {database, analyticPdf, detailedPdf, agingPdf, book, syntheticBook})
            std::filesystem::remove(f);
    }
    return 0;
}
