// What the report benchmarks that time whole runs share: a run in a child process of its own
// (fork, then exec or not) with its wall and processor time and peak resident memory, and the
// keldo-report program built beside the benchmark.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace bench {

struct Run
{
    double wall = 0, cpu = 0, peakMb = 0;
    bool ok = false;
};

// Runs `child` in a child process and takes its figures; an exception in it fails the run.
template <class F> Run measure(F child)
{
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        int status = 0;
        try {
            child();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "run failed: %s\n", e.what());
            status = 1;
        }
        _exit(status);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

inline std::filesystem::path commandBeside()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "keldo-report";
}

} // namespace bench
