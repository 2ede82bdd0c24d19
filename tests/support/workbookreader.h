#pragma once
// An independent reader of written workbooks for the tests: the python of the Debian packages
// with python3-openpyxl (scripts/deps.sh installs it), reading a file into JSON.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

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
