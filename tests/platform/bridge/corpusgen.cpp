// Writes the report's stored statements in the form the bridge receives them: the parameters
// turned into '?' markers by the data-access layer's parser, and, for a statement that runs only
// with one of its ordering blocks off, that block off. The bridge's tests and fuzz target read
// the result, so they always see the statements the report runs.
//
// usage: corpusgen OUTPUT_DIR INPUT.sql...   (exit 1 with a message on any failure)

#include "data/alterablocossql.h"
#include "db/statementtext.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: corpusgen OUTPUT_DIR INPUT.sql...\n");
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString input = QString::fromLocal8Bit(argv[i]);
        QFile in(input);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "corpusgen: cannot read %s\n", qPrintable(input));
            return 1;
        }
        QString sql = QString::fromUtf8(in.readAll());
        // The synthetic summary has no comma between its two ordering keys: only a switched
        // form is valid, as the report always switches one of them off.
        if (sql.contains(QStringLiteral("/*ORDEM_ALFABETICA(I)*/ TMP4.RAZAO_SOCIAL")))
            sql = keldo::data::switchBlocksInText(sql, {QStringLiteral("ORDEM_ALFABETICA")}, false);
        const QString text = keldo::db::driverText(sql);
        QSaveFile out(outDir + QLatin1Char('/') + QFileInfo(input).fileName());
        if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
            std::fprintf(stderr, "corpusgen: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
