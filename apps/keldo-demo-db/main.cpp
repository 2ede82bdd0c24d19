// keldo-demo-db: creates an embedded database with the suite's schema and the demo data set,
// a generated data set of N advances, or no rows at all.

#include "embedded/databasefile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

using keldo::embedded::DatabaseFileOptions;

// Usage errors end with status 2, which keeps them apart from the status 1 of a failed write or a
// failed build; the second line points the user to --help.
int usageError(const QString& message)
{
    std::fprintf(stderr, "keldo-demo-db: %s\n", qPrintable(message));
    std::fprintf(stderr, "Try 'keldo-demo-db --help'.\n");
    return 2;
}

// Standard output may be a full disk or a closed pipe: a text that does not get through in full
// ends the program with a message and status 1.
int printChecked(const QString& text)
{
    // The text is converted once so that the byte count fwrite reports can be checked against its
    // full UTF-8 size; a short write, a failed flush or the stream's error flag each count as
    // failure.
    const QByteArray utf8 = text.toUtf8();
    if (std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stdout) ==
            std::size_t(utf8.size()) &&
        std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "keldo-demo-db: cannot write the output: %s\n", std::strerror(errno));
    return 1;
}

// Builds the one summary line; only generated content names the result's counts and the seed, e.g.
// "out.db: 100 advances over 12 suppliers, 950 rows, seed 1, 2048000 bytes, 1.23 s".
QString summary(const DatabaseFileOptions& options,
                const keldo::embedded::DatabaseFileResult& result, qint64 elapsedMs)
{
    QString what;
    switch (options.content) {
    case DatabaseFileOptions::Content::Demo:
        what = QStringLiteral("demo data set");
        break;
    case DatabaseFileOptions::Content::SchemaOnly:
        what = QStringLiteral("empty schema");
        break;
    case DatabaseFileOptions::Content::Generated:
        what = QStringLiteral("%1 advances over %2 suppliers, %3 rows, seed %4")
                   .arg(result.counts.advances)
                   .arg(result.counts.suppliers)
                   .arg(result.counts.rows)
                   .arg(options.seed);
        break;
    }
    return QStringLiteral("%1: %2, %3 bytes, %4 s")
        .arg(QString::fromStdString(options.output), what)
        .arg(result.fileBytes)
        .arg(static_cast<double>(elapsedMs) / 1000.0, 0, 'f', 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("keldo-demo-db"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELDO_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates an embedded database with the suite's schema and database functions' tables:\n"
        "the demo data set (default), N generated advances (--advances), or no rows "
        "(--schema-only)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Only --seed has a default ("1"); --output has none, so its absence shows up below as an
    // empty value.
    parser.addOptions({
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("Database file to create."),
         QStringLiteral("FILE")},
        {QStringLiteral("advances"), QStringLiteral("Generate N advances instead of the demo."),
         QStringLiteral("N")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the generated data (default 1)."),
         QStringLiteral("S"), QStringLiteral("1")},
        {QStringLiteral("schema-only"), QStringLiteral("Create the tables and indexes only.")},
        {QStringLiteral("force"), QStringLiteral("Replace FILE if it exists.")},
    });
    // parse, not process: a bad option goes through usageError with status 2, and help and version
    // text go through printChecked, so a failed write of them is reported too.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // --help-all is tested by its own name and gets the same text as --help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        return printChecked(parser.helpText());
    if (parser.isSet(version))
        return printChecked(QStringLiteral("keldo-demo-db " KELDO_VERSION "\n"));
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front()));

    // The options start from their defaults; each flag below overrides only what it names.
    DatabaseFileOptions options;
    options.output = parser.value(QStringLiteral("output")).toStdString();
    if (options.output.empty())
        return usageError(QStringLiteral("--output FILE is required"));
    options.replace = parser.isSet(QStringLiteral("force"));
    if (parser.isSet(QStringLiteral("advances"))) {
        bool ok = false;
        // ok is false for text that is not a whole number or does not fit in 64 bits; a negative
        // number parses and is refused separately, so both "12x" and "-5" are usage errors.
        options.advances = parser.value(QStringLiteral("advances")).toLongLong(&ok);
        if (!ok || options.advances < 0)
            return usageError(QStringLiteral("--advances needs a whole number of 0 or more"));
        // Generated is chosen before --schema-only is read, so that the check below can reject the
        // pair.
        options.content = DatabaseFileOptions::Content::Generated;
    }
    bool seedOk = false;
    // The seed is read and checked with any content, so a bad --seed is a usage error even when
    // nothing is generated.
    options.seed = parser.value(QStringLiteral("seed")).toULongLong(&seedOk);
    if (!seedOk)
        return usageError(QStringLiteral("--seed needs a whole number of 0 or more"));
    if (parser.isSet(QStringLiteral("schema-only"))) {
        if (options.content == DatabaseFileOptions::Content::Generated)
            return usageError(QStringLiteral("--schema-only and --advances exclude each other"));
        options.content = DatabaseFileOptions::Content::SchemaOnly;
    }

    // The timer starts after parsing, so the reported time covers the build alone.
    QElapsedTimer timer;
    timer.start();
    try {
        auto result = keldo::embedded::buildDatabaseFile(options);
        return printChecked(summary(options, result, timer.elapsed()) + u'\n');
    } catch (const std::exception& error) {
        std::fprintf(stderr, "keldo-demo-db: %s\n", error.what());
        return 1;
    }
}
