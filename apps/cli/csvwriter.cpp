/*
 * Turns the current and remaining records of a query into CSV lines. writeCsv writes a header of
 * quoted field names, then one line per record. csvValue chooses a rendering by field type. Text
 * goes through csvQuote, and floats go through csvNumber.
 */
#include "csvwriter.h"

#include "tfield.h"
#include "tquery.h"
#include "tdatetime.h"

#include <charconv>
#include <cmath>

namespace keldo::cli {

using namespace keldo::db;

QString csvQuote(const QString& text)
{
    // Text without a comma, quote or line break is written bare, so "abc" stays abc.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString quoted = text;
    // Embedded quotes are doubled inside the surrounding quotes: a"b becomes "a""b".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

QString csvNumber(double value)
{
    if (value == 0.0)
        return QStringLiteral("0"); // also -0
    char buf[400];
    const double magnitude = std::fabs(value);
    // Values from 1e-7 up to, but not including, 1e21 are written in fixed notation: 0.1 gives
    // "0.1", and 1e20 gives "100000000000000000000". Values outside that range, such as 1e21, get
    // the shortest form with an exponent, here "1e+21".
    const bool ordinary = magnitude >= 1e-7 && magnitude < 1e21;
    const auto [end, ec] =
        ordinary ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, value);
    // If the conversion fails, the cell is empty.
    return ec == std::errc() ? QString::fromLatin1(buf, end - buf) : QString();
}

QString csvValue(const TField& field)
{
    // A NULL cell and an empty text cell both come out empty.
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
        // Blobs are written as lowercase hexadecimal, two characters per byte.
        return QString::fromLatin1(field.AsBytes().toHex());
    default:
        return csvQuote(field.AsString());
    }
}

namespace {

void writeLine(const QStringList& cells, std::FILE* out)
{
    const QByteArray line = (cells.join(u',') + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), out);
}

} // namespace

long long writeCsv(TQuery& query, std::FILE* out)
{
    QStringList header;
    for (const QString& name : query.FieldNames())
        header << csvQuote(name);
    writeLine(header, out);
    long long rows = 0;
    // Writing starts at the record the query is on, not at the first one; rows counts only the
    // lines written after the header.
    for (; !query.Eof(); query.Next(), ++rows) {
        QStringList cells;
        for (int i = 0; i < query.FieldCount(); ++i)
            cells << csvValue(query.Fields(i));
        writeLine(cells, out);
    }
    return rows;
}

} // namespace keldo::cli
