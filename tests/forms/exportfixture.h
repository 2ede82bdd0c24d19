#pragma once
// What the export tests work on: a small SQLite file with one record of each kind the
// spreadsheets tell apart (an amount, a whole number, a text of digits, a date at midnight, a date
// with a time, a date left NULL), its query under the module's database name, a one-band report
// over it, and an independent reader of the written workbooks (python3-openpyxl).

#include "testdatabase.h"

#include "aliases.h"
#include "querypipeline.h"
#include "tdatabase.h"
#include "tquery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <memory>

struct ExportFixture
{
    TestDatabase file{
        "create table titulo(CODIGO integer, VALOR number, NOME varchar2(40), DIGITOS varchar2(9),"
        " EMISSAO date, BAIXA date);"
        "insert into titulo values (7, 1234.56, 'Alfa Ltda', '123', '2024-03-05 00:00:00', NULL);"
        "insert into titulo values (8, -0.1, 'Beta & Cia', '007', '2024-03-05 14:07:00',"
        " '2024-04-01 00:00:00');"};
    keldo::db::TDatabase database;
    keldo::db::TQuery query;
    keldo::reporting::TppReport report{QStringLiteral("ppRelatorio")};
    std::unique_ptr<keldo::querypipeline::QueryPipeline> pipeline;

    explicit ExportFixture(const QString& where = QString())
    {
        database.SetDatabaseName(QStringLiteral("Data_Base"));
        database.SetDriverName(QStringLiteral("SQLITE"));
        database.SetParams(file.params());
        query.SetDatabaseName(QStringLiteral("Data_Base"));
        query.SQL().SetText(
            QStringLiteral("select CODIGO, VALOR, NOME, DIGITOS as NUMERO_DOCUMENTO, "
                           "EMISSAO, BAIXA "
                           "from titulo ") +
            where + QStringLiteral(" order by codigo"));
        query.Open();
        pipeline =
            std::make_unique<keldo::querypipeline::QueryPipeline>(query, QStringLiteral("ppDB"));
        report.setDataPipeline(pipeline.get());
        keldo::reporting::PageSetup& page = report.pageSetup();
        page.paperWidth = 210;
        page.paperHeight = 297;
        auto* title = report.createBand(keldo::reporting::BandKind::Title, 10);
        auto* caption = title->add<keldo::reporting::TppLabel>(QStringLiteral("ppTitulo"));
        caption->setCaption(QStringLiteral("Títulos exportados"));
        caption->setGeometry(10, 0, 100, 6);
        auto* detail = report.createBand(keldo::reporting::BandKind::Detail, 6);
        const char* fields[] = {"NOME", "NUMERO_DOCUMENTO"};
        for (int i = 0; i < 2; ++i) {
            auto* text = detail->add<keldo::reporting::TppDBText>(QString::fromLatin1(fields[i]));
            text->setDataPipeline(pipeline.get());
            text->setDataField(QString::fromLatin1(fields[i]));
            text->setGeometry(10 + 60 * i, 0, 55, 5);
        }
    }
};

// The python of the Debian packages (not a private one earlier on PATH), with openpyxl.
inline QString workbookReader()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        return {};
    return python;
}

// The workbook as another program reads it: [{"name": ..., "cells": [[row, col, type, value]],
// "widths": {"A": 12.0}}], types "n" number, "s" text, "d" date-time (ISO value).
inline QJsonArray readWorkbook(const QString& python, const QString& file)
{
    static const char* script = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
book = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in book.worksheets:
    cells = []
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            kind = "d" if c.is_date else ("n" if c.data_type == "n" else "s")
            value = c.value.isoformat(sep=" ") if c.is_date else c.value
            cells.append([c.row, c.column, kind, value])
    widths = {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth}
    out.append({"name": ws.title, "cells": cells, "widths": widths})
print(json.dumps(out))
)";
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), file});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        qWarning("%s", reader.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

// Cells of a sheet as "row,col:type:value" texts, in reading order.
inline QStringList cellTexts(const QJsonObject& sheet)
{
    QStringList out;
    for (const QJsonValue& v : sheet.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray c = v.toArray();
        const QJsonValue value = c.at(3);
        const QString text =
            value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
        out << QStringLiteral("%1,%2:%3:%4")
                   .arg(c.at(0).toInt())
                   .arg(c.at(1).toInt())
                   .arg(c.at(2).toString(), text);
    }
    return out;
}

inline QStringList sheetNames(const QJsonArray& book)
{
    QStringList out;
    for (const QJsonValue& v : book)
        out << v.toObject().value(QStringLiteral("name")).toString();
    return out;
}
