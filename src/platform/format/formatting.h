#pragma once
// The platform's formatting and conversion routines (FormatFloat, FormatDateTime, StrToFloat,
// ...) with the module's own format settings. Pure functions of their inputs and the settings.

#include "keldo_format_export.h"
#include "format/tdatetime.h"

#include <QString>

namespace keldo::format {

struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
};

// The process-wide settings the module formats with. Initialised from the process locale's
// separators (comma and full stop in the Brazilian setting) with the short date "dd/mm/yyyy";
// a process in the C or POSIX locale gets the Brazilian separators.
KELDO_FORMAT_EXPORT FormatSettings& formatSettings();
// Settings of the Brazilian locale regardless of the process locale (for tests and files).
KELDO_FORMAT_EXPORT FormatSettings brazilianSettings();

// Sections "positive;negative;zero"; '0' '#' ',' '.' placeholders; quoted text literal;
// rounding half away from zero on the decimal expansion; the section is chosen after rounding.
KELDO_FORMAT_EXPORT QString FormatFloat(const QString& format, double value,
                                        const FormatSettings& fs = formatSettings());
// The same text written over `out`, reusing its storage: a report formats every cell this way
// without allocating once its buffers have grown.
KELDO_FORMAT_EXPORT void FormatFloatTo(QString& out, const QString& format, double value,
                                       const FormatSettings& fs = formatSettings());
// Tokens d dd m mm yy yyyy h hh n nn s ss z zzz, '/' and ':' separators, quoted text literal,
// "mm" right after "hh" means minutes.
KELDO_FORMAT_EXPORT QString FormatDateTime(const QString& format, TDateTime value,
                                           const FormatSettings& fs = formatSettings());
KELDO_FORMAT_EXPORT void FormatDateTimeTo(QString& out, const QString& format, TDateTime value,
                                          const FormatSettings& fs = formatSettings());
KELDO_FORMAT_EXPORT QString DateToStr(TDateTime value, const FormatSettings& fs = formatSettings());
KELDO_FORMAT_EXPORT QString DateTimeToStr(TDateTime value,
                                          const FormatSettings& fs = formatSettings());
// General format with 15 significant digits (as the platform prints a double), the decimal
// separator, no grouping; exponent form only for very large or small magnitudes.
KELDO_FORMAT_EXPORT QString FloatToStr(double value, const FormatSettings& fs = formatSettings());

// Optional sign, digits, the decimal separator, optional exponent; blanks at the ends ignored;
// a thousands separator makes it fail. StrToFloat throws std::invalid_argument with the
// platform's message "'<text>' is not a valid floating point value".
KELDO_FORMAT_EXPORT bool TryStrToFloat(const QString& text, double& out,
                                       const FormatSettings& fs = formatSettings());
KELDO_FORMAT_EXPORT double StrToFloat(const QString& text,
                                      const FormatSettings& fs = formatSettings());
// Optional sign, decimal digits or '$' hex; no separators. Throws "'<text>' is not a valid integer
// value".
KELDO_FORMAT_EXPORT bool TryStrToInt(const QString& text, qint64& out);
KELDO_FORMAT_EXPORT qint64 StrToInt(const QString& text);
// Day/month/year in the short date format's order; throws "'<text>' is not a valid date".
KELDO_FORMAT_EXPORT bool TryStrToDate(const QString& text, TDateTime& out,
                                      const FormatSettings& fs = formatSettings());
KELDO_FORMAT_EXPORT TDateTime StrToDate(const QString& text,
                                        const FormatSettings& fs = formatSettings());

// Removes characters with codes 0 to 32 at both ends.
KELDO_FORMAT_EXPORT QString Trim(const QString& s);
// ASCII letters only, as the platform's UpperCase / LowerCase.
KELDO_FORMAT_EXPORT QString UpperCase(const QString& s);
KELDO_FORMAT_EXPORT QString LowerCase(const QString& s);
// 1-based, case-sensitive, 0 when absent.
KELDO_FORMAT_EXPORT int Pos(const QString& needle, const QString& haystack);

} // namespace keldo::format
