#pragma once
// CSV of an open query: a header of field names, one line per record from the current one to
// the end; RFC 4180 quoting; numbers in shortest round-trip form with a full stop and no exponent
// for ordinary magnitudes; dates as YYYY-MM-DD HH:MM:SS; blobs in hexadecimal; NULL empty.
//
// Text cells are made safe for spreadsheets unless the raw form is asked for: a text that
// begins with = + - @, a tab or a carriage return would run as a formula when the file is opened
// in a spreadsheet, so it gets a leading apostrophe (which spreadsheets take as "this is text")
// and is quoted; a NUL character, which spreadsheets cut the cell at, becomes U+FFFD. Numbers,
// dates and blobs are never changed. The raw form writes every text exactly as it is.
//
// Every write is checked: writeCsv throws std::runtime_error naming the system's reason when the
// stream refuses a byte (a full disk, a file-size limit, a closed pipe). writeCsvFile writes a
// file under a temporary name beside it and renames it when complete: a failure leaves the
// target as it was and no temporary behind.

#include <QString>

#include <cstdio>

namespace keldo::db {
class TQuery;
class TField;
} // namespace keldo::db

namespace keldo::exporting {

enum class CsvCells
{
    SpreadsheetSafe,
    Raw
};

QString csvQuote(const QString& text);
QString csvNumber(double value);
QString csvText(const QString& text, CsvCells cells);
QString csvValue(const keldo::db::TField& field, CsvCells cells = CsvCells::SpreadsheetSafe);
// Writes the rows in UTF-8; returns the number of records written.
long long writeCsv(keldo::db::TQuery& query, std::FILE* out,
                   CsvCells cells = CsvCells::SpreadsheetSafe);
// The rows from the first one into the file `path`; throws std::runtime_error "cannot write
// PATH: reason".
void writeCsvFile(keldo::db::TQuery& query, const QString& path,
                  CsvCells cells = CsvCells::SpreadsheetSafe);
// Writes the bytes or throws std::runtime_error with the system's reason.
void writeChecked(std::FILE* out, const QByteArray& bytes);

} // namespace keldo::exporting
