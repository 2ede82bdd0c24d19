#pragma once
// CSV of an open query: a header of field names, one line per record from the current one to
// the end; RFC 4180 quoting; numbers in shortest round-trip form with a full stop and no exponent
// for ordinary magnitudes; dates as YYYY-MM-DD HH:MM:SS; blobs in hexadecimal; NULL empty.

#include <QString>

#include <cstdio>

namespace keldo::db {
class TQuery;
class TField;
} // namespace keldo::db

namespace keldo::cli {

QString csvQuote(const QString& text);
QString csvNumber(double value);
QString csvValue(const keldo::db::TField& field);
// Writes the rows in UTF-8; returns the number of records written.
long long writeCsv(keldo::db::TQuery& query, std::FILE* out);

} // namespace keldo::cli
