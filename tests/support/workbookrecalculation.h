#pragma once
// Written workbooks recalculated by another spreadsheet program, for the tests: LibreOffice
// (soffice, from libreoffice-calc-nogui, which scripts/deps.sh test installs) opens a copy of
// each workbook in which every value stored beside a formula is replaced by a value no formula
// gives, recalculates every formula as it loads (a private profile tells it to), and saves the
// copy again; python3-openpyxl then reads both, and every formula of every sheet must give the
// value the workbook stores beside it. A formula that does not parse, refers to its own cell or
// sums the wrong rows shows as a mismatch naming the sheet, the cell and the formula.
//
// One LibreOffice run serves every workbook of a call (it takes seconds to start). Everything it
// writes stays under the folder the caller gives. A failed run (LibreOffice or the reader) is an
// error text, never an empty result.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <vector>

// The LibreOffice program, or empty when it is not installed.
inline QString libreOffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

struct Recalculation
{
    int formulas = 0;       // formulas compared
    QStringList mismatches; // "Aging!G4 =SUM(B4:F): stored 120.5, recalculated '#NAME?'"
};

// Recalculates `files` with `soffice` in the folder `work` (created if missing) and compares; the
// results in the order of `files`. Returns false with `error` set when the run itself failed.
inline bool recalculateWorkbooks(const QString& python, const QString& soffice,
                                 const QStringList& files, const QString& work,
                                 std::vector<Recalculation>& results, QString& error)
{
    static const char* script = R"(
import json, os, re, subprocess, sys, zipfile
import openpyxl

soffice, work, files = sys.argv[1], sys.argv[2], sys.argv[3:]
for sub in ("in", "out", "profile/user"):
    os.makedirs(os.path.join(work, sub), exist_ok=True)
# Recalculate Office Open XML files always on load, without asking.
with open(os.path.join(work, "profile/user/registrymodifications.xcu"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
            'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
            '<item oor:path="/org.openoffice.Office.Calc/Formula/Load">'
            '<prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>\n'
            '</oor:items>\n')
# The copies hold a value no formula here gives: only a recalculation replaces it.
inputs = []
for n, path in enumerate(files):
    target = os.path.join(work, "in", "w%d.xlsx" % n)
    with zipfile.ZipFile(path) as source, \
         zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as copy:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename.startswith("xl/worksheets/"):
                data = re.sub(rb"(<f(?: [^>]*)?>[^<]*</f>)<v>[^<]*</v>",
                              rb"\1<v>-987654.321</v>", data)
            copy.writestr(item, data)
    inputs.append(target)
run = subprocess.run([soffice, "-env:UserInstallation=file://" + os.path.abspath(work) +
                      "/profile", "--headless", "--norestore", "--convert-to",
                      "xlsx:Calc MS Excel 2007 XML", "--outdir", os.path.join(work, "out")] +
                     inputs, capture_output=True, timeout=900)
results = []
for n, path in enumerate(files):
    out = os.path.join(work, "out", "w%d.xlsx" % n)
    if not os.path.exists(out):
        sys.exit("LibreOffice wrote no recalculated copy of %s (status %d): %s %s" %
                 (path, run.returncode, run.stdout.decode(errors="replace"),
                  run.stderr.decode(errors="replace")))
    formulas = openpyxl.load_workbook(path)
    stored = openpyxl.load_workbook(path, data_only=True)
    recalculated = openpyxl.load_workbook(out, data_only=True)
    count, mismatches = 0, []
    for ws in formulas.worksheets:
        if ws.title not in recalculated.sheetnames:
            mismatches.append("sheet %s is missing after the recalculation" % ws.title)
            continue
        for row in ws.iter_rows():
            for c in row:
                if c.data_type != "f":
                    continue
                count += 1
                want = stored[ws.title][c.coordinate].value
                got = recalculated[ws.title][c.coordinate].value
                number = lambda v: isinstance(v, (int, float)) and not isinstance(v, bool)
                if not (number(want) and number(got) and
                        abs(got - want) <= 1e-9 * max(1.0, abs(want))):
                    mismatches.append("%s!%s %s: stored %r, recalculated %r" %
                                      (ws.title, c.coordinate, c.value, want, got))
    results.append({"formulas": count, "mismatches": mismatches})
print(json.dumps(results))
)";
    results.clear();
    QProcess reader;
    reader.start(python,
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(script), soffice, work} +
                     files);
    if (!reader.waitForFinished(1000 * 1000) || reader.exitCode() != 0) {
        error = QStringLiteral("the recalculation failed: ") +
                QString::fromUtf8(reader.readAllStandardError());
        return false;
    }
    const QJsonArray all = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    if (all.size() != files.size()) {
        error = QStringLiteral("the recalculation gave %1 results for %2 workbooks")
                    .arg(all.size())
                    .arg(files.size());
        return false;
    }
    for (const QJsonValue& v : all) {
        Recalculation r;
        r.formulas = v.toObject().value(QStringLiteral("formulas")).toInt();
        for (const QJsonValue& m : v.toObject().value(QStringLiteral("mismatches")).toArray())
            r.mismatches << m.toString();
        results.push_back(r);
    }
    return true;
}
