/*
 * Turns each field of a query into a CSV cell and writes whole lines through one checked write
 * routine. csvValue picks a form by the field's data type and sends text through csvText, which
 * either only quotes it or also defuses a formula start. writeCsv writes the header and then the
 * rows from the query's current record. writeCsvFile rewinds the query, writes into a temporary
 * beside the target and commits only after flush and close have succeeded.
 */
#include "exporting/csvwriter.h"

#include "files/besidetarget.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "format/tdatetime.h"

#include <QFile>

#include <charconv>
#include <cerrno>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace keldo::exporting {

using namespace keldo::db;

QString csvQuote(const QString& text)
{
    // Quotes only when needed: `a,b` becomes `"a,b"` while `ab` stays as it is.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString quoted = text;
    // Embedded quotes are doubled, so `say "hi"` becomes `"say ""hi"""`.
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

QString csvText(const QString& text, CsvCells cells)
{
    if (cells == CsvCells::Raw)
        return csvQuote(text);
    QString safe = text;
    // The NUL is replaced before the formula check, so the check sees the same text that is
    // written.
    safe.replace(QChar(u'\0'), QChar(0xFFFD));
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Empty text, or text not starting with a formula character, takes the plain path. Otherwise
    // the text is always quoted, even without a comma, so `=SUM(A1)` becomes `"'=SUM(A1)"`.
    if (safe.isEmpty() || !formulaStarts.contains(safe.front()))
        return csvQuote(safe);
    safe.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QStringLiteral("\"'") + safe + u'"';
}

QString csvNumber(double value)
{
    if (value == 0.0)
        return QStringLiteral("0"); // also -0
    char buf[400];
    const double magnitude = std::fabs(value);
    // Inside this range the fixed format gives the shortest round-trip digits without an exponent,
    // so 0.1 gives "0.1". Outside it, the shortest format may use one, so 1e21 gives "1e+21".
    const bool ordinary = magnitude >= 1e-7 && magnitude < 1e21;
    const auto [end, ec] =
        ordinary ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, value);
    // A conversion error yields an empty string, which is an empty cell.
    return ec == std::errc() ? QString::fromLatin1(buf, end - buf) : QString();
}

QString csvValue(const TField& field, CsvCells cells)
{
    if (field.IsNull())
        return {};
    switch (field.DataType()) {
    case ftInteger:
        return QString::number(field.AsInteger());
    case ftFloat:
        return csvNumber(field.AsFloat());
    case ftDate:
    case ftDateTime:
        return keldo::format::DateTimeToIso(field.AsDateTime());
    case ftBlob:
        // QByteArray::toHex writes lower-case digits, two per byte.
        return QString::fromLatin1(field.AsBytes().toHex());
    default:
        return csvText(field.AsString(), cells);
    }
}

namespace {

void writeLine(const QStringList& cells, std::FILE* out)
{
    // Cells are joined as given, since each one is already quoted where needed; every line ends
    // with a bare LF.
    writeChecked(out, (cells.join(u',') + u'\n').toUtf8());
}

} // namespace

void writeChecked(std::FILE* out, const QByteArray& bytes)
{
    // A short count and the stream's error flag both count as failure; errno at this point
    // supplies the reason.
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out) !=
            std::size_t(bytes.size()) ||
        std::ferror(out))
        throw std::runtime_error(QStringLiteral("cannot write the output: %1")
                                     .arg(qt_error_string(errno))
                                     .toStdString());
}

long long writeCsv(TQuery& query, std::FILE* out, CsvCells cellForm)
{
    QStringList header;
    for (const QString& name : query.FieldNames())
        header << csvText(name, cellForm);
    writeLine(header, out);
    long long rows = 0;
    for (; !query.Eof(); query.Next(), ++rows) {
        QStringList cells;
        for (int i = 0; i < query.FieldCount(); ++i)
            cells << csvValue(query.Fields(i), cellForm);
        writeLine(cells, out);
    }
    return rows;
}

void writeCsvFile(TQuery& query, const QString& path, CsvCells cells)
{
    files::TemporaryBeside temporary(QFile::encodeName(path).toStdString());
    // The deleter closes the file if an exception leaves this function early.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temporary.path().c_str(), "wb"),
                                                         &std::fclose);
    const auto cannotWrite = [&path] {
        return std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, qt_error_string(errno)).toStdString());
    };
    if (!file)
        throw cannotWrite();
    // Rewinding means the whole query is written, wherever the caller left the cursor.
    query.First();
    try {
        writeCsv(query, file.get(), cells);
    } catch (const std::runtime_error&) {
        // The write error is rethrown in the "cannot write PATH" form.
        throw cannotWrite();
    }
    // Flush, check the error flag, then close; release() first keeps the deleter from closing a
    // second time, and a failing close counts as a failed write.
    if (std::fflush(file.get()) != 0 || std::ferror(file.get()) || std::fclose(file.release()) != 0)
        throw cannotWrite();
    temporary.commit();
}

} // namespace keldo::exporting
