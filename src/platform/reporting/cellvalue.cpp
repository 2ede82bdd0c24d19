/*
 * Turns a CellValue into a number or into the text a report prints, using the module's
 * process-wide format settings.
 */
#include "reporting/cellvalue.h"

#include "format/formatting.h"

namespace keldo::reporting {

double CellValue::toDouble() const
{
    if (kind == Kind::Text) {
        double v = 0.0;
        // Text that does not parse, including numbers with thousands separators, counts as 0.
        return keldo::format::TryStrToFloat(text, v) ? v : 0.0;
    }
    return number;
}

QString displayTextOf(const CellValue& v)
{
    using namespace keldo::format;
    switch (v.kind) {
    case CellValue::Kind::Null:
        return {};
    case CellValue::Kind::Integer:
        // Integers are held in the double and cast back to qint64.
        return QString::number(qint64(v.number));
    case CellValue::Kind::Float:
        return FloatToStr(v.number);
    case CellValue::Kind::Text:
        return v.text;
    case CellValue::Kind::DateTime:
        // A whole-day value prints as a date only; any time fraction selects the date-and-time
        // form.
        return v.number == DateOf(v.number) ? DateToStr(v.number) : DateTimeToStr(v.number);
    }
    return {};
}

} // namespace keldo::reporting
