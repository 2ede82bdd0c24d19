#pragma once
// TDateTime: whole days since 30 December 1899 as a double, the fraction is the time of day.
// Conversions to and from calendar values and the storage text "YYYY-MM-DD HH:MM:SS".
// Conversions of invalid calendar values throw std::invalid_argument; the Try* forms return false.

#include "keldo_format_export.h"

#include <QString>

namespace keldo::format {

using TDateTime = double;

struct DateParts
{
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

KELDO_FORMAT_EXPORT bool IsValidDate(int year, int month, int day);
KELDO_FORMAT_EXPORT TDateTime EncodeDate(int year, int month, int day);
KELDO_FORMAT_EXPORT TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
KELDO_FORMAT_EXPORT TDateTime EncodeDateTime(const DateParts& parts);
// Splits a value into its parts, rounding to the nearest millisecond.
KELDO_FORMAT_EXPORT DateParts DecodeDateTime(TDateTime value);
KELDO_FORMAT_EXPORT int YearOf(TDateTime value);

// The date part (time dropped) as the platform's Trunc does, also for negative values.
KELDO_FORMAT_EXPORT TDateTime DateOf(TDateTime value);

// "YYYY-MM-DD HH:MM:SS" (also accepted: "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS", fractions of seconds).
KELDO_FORMAT_EXPORT bool TryIsoToDateTime(const QString& text, TDateTime& out);
KELDO_FORMAT_EXPORT TDateTime IsoToDateTime(const QString& text);
KELDO_FORMAT_EXPORT QString DateTimeToIso(TDateTime value);

// The machine's local clock.
KELDO_FORMAT_EXPORT TDateTime Now();
KELDO_FORMAT_EXPORT TDateTime Date();

} // namespace keldo::format
