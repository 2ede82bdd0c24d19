// Figures of the analytic report written to PDF by keldo-report for generated databases of N
// advances (default 10,000 and 100,000), split into data and rendering: the data run (document
// list opened once, advance list traversed, each advance narrowing the document list, as the
// layout reads them) in a child process of its own, then `keldo-report --output x.pdf` as a
// child process; rendering is the second minus the first. Prints wall and processor time and
// the peak resident memory of each, the pages and the size of the PDF. Never fails on time.

#include "benchdata.h"
#include "benchprocess.h"

#include "report/advancereport.h"
#include "embedded/databasefile.h"
#include "embedded/embeddeddatabase.h"
#include "db/tfield.h"
#include "report/reportqueries.h"
#include "db/tdatabase.h"
#include "format/tdatetime.h"
#include "db/tquery.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace keldo;

namespace {

using bench::measure;
using bench::Run;

const char* const kFrom = "01/01/2024";
const char* const kTo = "31/12/2024";

// What the analytic layout reads, without drawing anything.
void dataRun(const std::string& path)
{
    embedded::installEmbeddedDatabase();
    const auto database = bench::openDatabase(path);
    report::AdvanceReport run(bench::kDatabaseName);
    run.prepareRows(bench::benchFilter(true), report::ReportRows::Relatorio);
    report::ReportQueries& q = run.queries();
    long long seen = 0;
    q.forEachAdvance([&](db::TQuery& rel, db::TQuery& docs) {
        for (const char* f : {"CODIGO_EMPRESA", "CHAVE", "NUMERO_TITULO", "DATA", "ORDEM_COMPRA",
                              "ID_ORDEM_VENDA", "VALOR_ADIANTAMENTO"})
            (void)rel.FieldByName(QString::fromLatin1(f)).AsString();
        if (!docs.IsEmpty())
            for (const char* f : {"COMPENSADO", "RESARCIDO", "SALDO", "DOC", "DATA_DOC"})
                seen += docs.FieldByName(QString::fromLatin1(f)).AsString().size();
    });
    if (seen < 0)
        std::abort();
}

int pdfPages(const std::string& pdf)
{
    // Counted from the page objects of the file, not by a program that may be missing.
    std::FILE* f = std::fopen(pdf.c_str(), "rb");
    if (!f)
        return -1;
    std::string bytes;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    std::fclose(f);
    int pages = 0;
    for (std::size_t at = 0; (at = bytes.find("/Type /Page", at)) != std::string::npos; ++at)
        if (bytes.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<long long> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoll(argv[i]));
    if (counts.empty())
        counts = {10000, 100000};
    const std::filesystem::path command = bench::commandBeside();
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::printf("%-9s %8s %8s %8s %8s %8s %8s %10s\n", "part", "advances", "wall s", "cpu s",
                "peak MB", "pages", "PDF MB", "cpu/page");
    for (long long n : counts) {
        std::string database;
        try {
            database = bench::generatedDatabase("bench-reportpdf", n);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot build the database: %s\n", e.what());
            return 1;
        }
        const std::string pdf = (folder / ("bench-reportpdf-" + std::to_string(n) + ".pdf"));
        const Run data = measure([&] { dataRun(database); });
        const Run whole = measure([&] {
            execl(command.c_str(), "keldo-report", "--db", database.c_str(), "--output",
                  pdf.c_str(), "--analitico", "--pendentes", "--compensados", "--data-inicial",
                  kFrom, "--data-final", kTo, "--data-base", kTo, static_cast<char*>(nullptr));
            std::perror("cannot run keldo-report");
            _exit(127);
        });
        if (!data.ok || !whole.ok) {
            std::fprintf(stderr, "run of %lld advances failed\n", n);
            continue;
        }
        const int pages = pdfPages(pdf);
        const double pdfMb = double(std::filesystem::file_size(pdf)) / (1024.0 * 1024.0);
        const double renderCpu = whole.cpu - data.cpu;
        std::printf("%-9s %8lld %8.2f %8.2f %8.1f %8s %8s %10s\n", "data", n, data.wall, data.cpu,
                    data.peakMb, "", "", "");
        std::printf("%-9s %8lld %8.2f %8.2f %8s %8d %8.1f %10.4f\n", "render", n,
                    whole.wall - data.wall, renderCpu, "", pages, pdfMb,
                    pages > 0 ? renderCpu / pages : 0.0);
        std::printf("%-9s %8lld %8.2f %8.2f %8.1f %8d %8.1f %10s\n", "pdf", n, whole.wall,
                    whole.cpu, whole.peakMb, pages, pdfMb, "");
        std::fflush(stdout);
        std::filesystem::remove(database);
        std::filesystem::remove(pdf);
    }
    return 0;
}
