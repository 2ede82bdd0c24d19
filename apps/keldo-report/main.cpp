#include "cli/answer.h"
#include "cli/reportcommand.h"

#include "embedded/embeddeddatabase.h"
#include "format/tdatetime.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace {

bool given(int argc, char* argv[], const char* option)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // Help and version before the GUI application: they need neither fonts nor a platform.
    if (given(argc, argv, "--help"))
        return keldo::cli::writeAnswer("keldo-report", keldo::cli::reportcommand::usage());
    if (given(argc, argv, "--version"))
        return keldo::cli::writeAnswer("keldo-report",
                                       QStringLiteral("keldo-report " KELDO_VERSION "\n"));
    // Text is measured and drawn with fonts, which need the GUI application; the command opens
    // no window, so it needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a desktop session Qt would warn about the missing runtime folder on every run: a
    // private one (mode 0700) serves for the run and is removed at the end.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = std::make_unique<QTemporaryDir>();
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    // Past a file-size limit a write fails with EFBIG and is reported (and the temporary file
    // removed), instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    keldo::cli::reportcommand::Options options;
    try {
        options = keldo::cli::reportcommand::parseArguments(args, keldo::format::Date());
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "keldo-report: %s\n%s", e.what(),
                     qPrintable(keldo::cli::reportcommand::usage()));
        return keldo::cli::reportcommand::UsageFailure;
    }
    // The suite's database functions on every connection the report opens.
    keldo::embedded::installEmbeddedDatabase();
    return keldo::cli::reportcommand::run(options, stderr, isatty(fileno(stderr)) != 0);
}
