// How keldo-report's analytic report to PDF scales: generated databases of N advances (default
// 100,000 and 1,000,000; seed 7), the whole period, pending and compensated advances. For each
// size: pages, wall and processor time, peak memory and processor time per 1,000 advances, then
// how the time per 1,000 advances and the memory grow from the smallest size to the largest.
// Peak memory is given three ways: the resident peak the system reports for the process, and the
// peaks of its two parts sampled every 50 ms: anonymous memory (the process's own) and pages of
// mapped files (the database file, which the SQLite connections map, its libraries, its fonts).
// The mapped pages are the operating system's file cache, shared with every process reading the
// same file.
//
// usage: bench_scale [--before PROGRAM] [--db-folder DIR] [N ...]
//   --before PROGRAM  an earlier build's keldo-report, run in turn with this build's on the same
//                     databases, so that both sets of figures come from the same run
//   --db-folder DIR   where the generated databases are kept between runs (default: the
//                     temporary folder; a database already there with the right name is reused)
// Never fails on time.

#include "benchprocess.h"

#include "embedded/databasefile.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Figures
{
    double wall = 0, cpu = 0, peakMb = 0, anonMb = 0, fileMb = 0;
    int pages = 0;
    bool ok = false;
};

// kB of one line of /proc/PID/status ("RssAnon:   1234 kB"); 0 when it cannot be read.
long statusKb(pid_t pid, const char* key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, length, key) == 0)
            return std::atol(line.c_str() + length + 1);
    return 0;
}

int pdfPages(const std::string& pdf)
{
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    int pages = 0;
    for (std::size_t at = 0; (at = text.find("/Type /Page", at)) != std::string::npos; ++at)
        if (text.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

Figures run(const std::string& program, const std::string& database, const std::string& pdf)
{
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return f;
    if (pid == 0) {
        execl(program.c_str(), "keldo-report", "--db", database.c_str(), "--output", pdf.c_str(),
              "--analitico", "--pendentes", "--compensados", "--data-inicial", "01/01/2000",
              "--data-final", "31/12/2030", "--data-base", "31/12/2030", "--emissao",
              "01/01/2025 10:00", static_cast<char*>(nullptr));
        std::perror("cannot run keldo-report");
        _exit(127);
    }
    long anon = 0, file = 0;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        anon = std::max(anon, statusKb(pid, "RssAnon:"));
        file = std::max(file, statusKb(pid, "RssFile:"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    f.peakMb = double(usage.ru_maxrss) / 1024.0;
    f.anonMb = double(anon) / 1024.0;
    f.fileMb = double(file) / 1024.0;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (f.ok)
        f.pages = pdfPages(pdf);
    return f;
}

std::string databaseFor(const std::filesystem::path& folder, long long advances)
{
    const std::filesystem::path path =
        folder / ("bench-scale-" + std::to_string(advances) + "-seed7.db");
    if (std::filesystem::exists(path))
        return path.string();
    keldo::embedded::DatabaseFileOptions options;
    options.output = path.string();
    options.content = keldo::embedded::DatabaseFileOptions::Content::Generated;
    options.advances = advances;
    options.seed = 7;
    keldo::embedded::buildDatabaseFile(options);
    return options.output;
}

} // namespace

int main(int argc, char** argv)
{
    std::string before;
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::vector<long long> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--before" && i + 1 < argc)
            before = argv[++i];
        else if (arg == "--db-folder" && i + 1 < argc)
            folder = argv[++i];
        else
            counts.push_back(std::atoll(argv[i]));
    }
    if (counts.empty())
        counts = {100000, 1000000};
    struct Program
    {
        std::string label, path;
        std::vector<Figures> figures;
    };
    std::vector<Program> programs{{"this build", bench::commandBeside().string(), {}}};
    if (!before.empty())
        programs.push_back({"before", before, {}});

    std::printf("%-10s %9s %7s %8s %8s %8s %8s %8s %9s\n", "program", "advances", "pages", "wall s",
                "cpu s", "peak MB", "anon MB", "file MB", "cpu/1k s");
    for (long long n : counts) {
        std::string database;
        try {
            database = databaseFor(folder, n);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot build the database: %s\n", e.what());
            return 1;
        }
        for (Program& p : programs) {
            const std::string pdf = (std::filesystem::temp_directory_path() /
                                     ("bench-scale-" + std::to_string(n) + ".pdf"))
                                        .string();
            const Figures f = run(p.path, database, pdf);
            std::filesystem::remove(pdf);
            p.figures.push_back(f);
            if (!f.ok) {
                std::printf("%-10s %9lld  failed\n", p.label.c_str(), n);
                continue;
            }
            std::printf("%-10s %9lld %7d %8.1f %8.1f %8.1f %8.1f %8.1f %9.4f\n", p.label.c_str(), n,
                        f.pages, f.wall, f.cpu, f.peakMb, f.anonMb, f.fileMb,
                        f.cpu / (double(n) / 1000.0));
            std::fflush(stdout);
        }
    }
    if (counts.size() > 1) {
        std::printf("\nfrom %lld to %lld advances (%.0f times the advances):\n", counts.front(),
                    counts.back(), double(counts.back()) / double(counts.front()));
        for (const Program& p : programs) {
            const Figures& a = p.figures.front();
            const Figures& b = p.figures.back();
            if (!a.ok || !b.ok)
                continue;
            const double perA = a.cpu / double(counts.front()),
                         perB = b.cpu / double(counts.back());
            std::printf("%-10s cpu per 1,000 advances x%.2f, peak x%.2f, anonymous x%.2f\n",
                        p.label.c_str(), perB / perA, b.peakMb / a.peakMb, b.anonMb / a.anonMb);
        }
    }
    return 0;
}
