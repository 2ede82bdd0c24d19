/*
 * Gives the text components their behaviour: each computes its text in evaluate, or at placement
 * for variables, then emits it as page text items whose font, alignment and clipping are resolved
 * against the run's resources. TextComponent caches its font lookup per Resources object, and
 * formatValueTo applies the null, blank-when-zero and display-format rules the subclasses share.
 * DBText and DBMemo read the current row through PrintContext once prepare has resolved their
 * field index, DBCalc accumulates row by row between resets, and Memo wraps or splits its text
 * into lines so a band can stretch or be split across pages.
 */
#include "reporting/textcomponents.h"

#include "reporting/cellvalue.h"
#include "reporting/pipeline.h"
#include "reporting/printcontext.h"
#include "reporting/reporterror.h"

#include "format/formatting.h"

#include <algorithm>

namespace keldo::reporting {

using namespace keldo::format;

// ---- TextComponent

int TextComponent::fontIndex(PrintContext& context)
{
    // The cache is keyed on the Resources object's address: a run with other resources redoes the
    // lookup, and setFont clears the owner to force it too.
    if (m_fontOwner != &context.resources()) {
        m_fontOwner = &context.resources();
        m_fontIndex = context.resources().fontIndex(m_font);
        m_ink = m_font.color.rgba();
        // The line height is kept in item units, ready to be each emitted item's height.
        m_lineUnits = toUnits(context.metrics().lineHeight(m_fontIndex));
    }
    return m_fontIndex;
}

void TextComponent::evaluate(PrintContext& context)
{
    m_text = computeText(context);
}

void TextComponent::emitLine(PrintContext& context, const QString& line, double x, double y)
{
    // An empty line emits no item at all.
    if (line.isEmpty())
        return;
    const int font = fontIndex(context);
    const double textWidth = context.metrics().width(font, line);
    // Clips only when enabled, when the frame has a width, and when the text exceeds it by more
    // than a small tolerance; a zero-width frame never clips.
    if (m_clipped && width() > 0 && textWidth > width() + 1e-6) {
        const QString cut = context.metrics().clip(font, line, width());
        // The cut text is measured again so alignment uses its real width.
        return emitMeasured(context, cut, context.metrics().width(font, cut), x, y);
    }
    emitMeasured(context, line, textWidth, x, y);
}

void TextComponent::emitMeasured(PrintContext& context, const QString& line, double textWidth,
                                 double x, double y)
{
    const int font = fontIndex(context);
    // A frame without width takes the text's own width, so alignment then changes nothing.
    const double frameWidth = width() > 0 ? width() : textWidth;
    double textX = x;
    // Example: a frame 50 wide at x 10 with text 20 wide puts right-aligned text at 40 and centred
    // text at 25.
    if (m_alignment == Alignment::Right)
        textX = x + frameWidth - textWidth;
    else if (m_alignment == Alignment::Center)
        textX = x + (frameWidth - textWidth) / 2.0;
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.align = m_alignment;
    item.resource = quint16(font);
    item.x = toUnits(x);
    item.y = toUnits(y);
    item.w = toUnits(frameWidth);
    item.h = m_lineUnits;
    // extra carries the aligned start, while x and w keep the frame.
    item.extra = toUnits(textX);
    item.color = m_ink;
    context.page().addText(item, line);
}

void TextComponent::place(PrintContext& context, double originX, double originY)
{
    emitLine(context, m_text, originX + left(), originY + top());
}

QString TextComponent::formatValue(const CellValue& value, const QString& displayText) const
{
    QString out;
    formatValueTo(value, displayText, out);
    return out;
}

void TextComponent::formatValueTo(const CellValue& value, const QString& displayText,
                                  QString& out) const
{
    // Null prints empty, and with blank-when-zero so does a number equal to 0.
    if (value.isNull() || (value.isNumber() && m_blankWhenZero && value.number == 0.0))
        return out.resize(0);
    // A display format applies only to numbers and date-times; anything else, or no format, uses
    // the given display text.
    if (value.isNumber() && !m_displayFormat.isEmpty())
        return FormatFloatTo(out, m_displayFormat, value.number);
    if (value.kind == CellValue::Kind::DateTime && !m_displayFormat.isEmpty())
        return FormatDateTimeTo(out, m_displayFormat, value.number);
    out = displayText;
}

// ---- DBText

namespace {

int resolveField(const Component& c, Pipeline* pipeline, const QString& field)
{
    // A missing pipeline is a ReportError naming the component; the field itself is resolved by
    // the pipeline's requireField.
    if (!pipeline)
        throw ReportError(QStringLiteral("Component '%1' has no data pipeline").arg(c.name()));
    return pipeline->requireField(field);
}

} // namespace

void DBText::prepare()
{
    m_index = resolveField(*this, m_pipeline, m_field);
}

QString DBText::computeText(PrintContext& context)
{
    QString text;
    textTo(context, text);
    return text;
}

void DBText::evaluate(PrintContext& context)
{
    textTo(context, m_text);
}

void DBText::textTo(PrintContext& context, QString& out) const
{
    using Kind = CellValue::Kind;
    // Only the kind is asked for first, so no value is read for a null.
    const Kind kind = context.fieldKind(*m_pipeline, m_index);
    if (kind == Kind::Null)
        return out.resize(0);
    const bool number = kind == Kind::Integer || kind == Kind::Float;
    // The data set's own text is only asked for when no display format takes its place.
    if (!displayFormat().isEmpty() && (number || kind == Kind::DateTime))
        return formatValueTo(context.fieldValue(*m_pipeline, m_index), QString(), out);
    // Blank-when-zero reads the value only for a number without a format; a zero then prints
    // empty.
    if (number && blankWhenZero() && context.fieldValue(*m_pipeline, m_index).number == 0.0)
        return out.resize(0);
    // Otherwise the data set's own text is written over out, reusing its storage.
    context.fieldTextTo(*m_pipeline, m_index, out);
}

// ---- DBCalc

void DBCalc::prepare()
{
    m_index = resolveField(*this, m_pipeline, m_field);
}

void DBCalc::reset()
{
    // All three are cleared together, so Count and Average restart from no rows.
    m_value = 0.0;
    m_sum = 0.0;
    m_count = 0;
}

void DBCalc::accumulate()
{
    const CellValue v = m_pipeline->value(m_index);
    // Null rows are skipped entirely: they count for neither Count nor Average.
    if (v.isNull())
        return;
    const double x = v.toDouble();
    ++m_count;
    m_sum += x;
    switch (m_type) {
    case CalcType::Sum:
        m_value = m_sum;
        break;
    case CalcType::Maximum:
        // The first counted row seeds Maximum and Minimum: with rows -5 and -2 the maximum is -2,
        // not the 0 left by reset.
        m_value = m_count == 1 ? x : std::max(m_value, x);
        break;
    case CalcType::Minimum:
        m_value = m_count == 1 ? x : std::min(m_value, x);
        break;
    case CalcType::Count:
        m_value = double(m_count);
        break;
    case CalcType::Average:
        // The running sum is divided each time: rows 2, 4, null and 9 give 15 / 3 = 5.
        m_value = m_sum / double(m_count);
        break;
    }
}

double DBCalc::value() const
{
    return m_value;
}

QString DBCalc::computeText(PrintContext&)
{
    // Count shows as an integer, every other type as a float.
    const CellValue v = m_type == CalcType::Count ? CellValue::fromInteger(qint64(m_value))
                                                  : CellValue::fromFloat(m_value);
    // A display format takes the place of the number's own text.
    return formatValue(v, displayFormat().isEmpty() ? displayTextOf(v) : QString());
}

// ---- Variable

void Variable::place(PrintContext& context, double originX, double originY)
{
    // OnCalc may change the value before it is turned into text.
    if (OnCalc)
        OnCalc(m_value);
    m_text = computeText(context);
    TextComponent::place(context, originX, originY);
}

QString Variable::computeText(PrintContext&)
{
    // An unset or null variant prints nothing, whatever the data type.
    if (m_value.isNull() || !m_value.isValid())
        return {};
    switch (m_type) {
    case DataType::String:
        return m_value.toString();
    // Integer and Double pass their plain text, used when no format is set.
    case DataType::Integer:
        return formatValue(CellValue::fromInteger(m_value.toLongLong()),
                           QString::number(m_value.toLongLong()));
    case DataType::Double:
        return formatValue(CellValue::fromFloat(m_value.toDouble()),
                           FloatToStr(m_value.toDouble()));
    case DataType::Currency:
        // Without a format a currency shows two decimals with grouping.
        if (displayFormat().isEmpty())
            return FormatFloat(QStringLiteral("#,0.00"), m_value.toDouble());
        // With a format set, the empty display text is never used, since the number takes the
        // format branch.
        return formatValue(CellValue::fromFloat(m_value.toDouble()), {});
    case DataType::Date:
    case DataType::DateTime: {
        // Date and DateTime both go through a date-time value, so the format, if any, decides
        // whether the time shows.
        const CellValue v = CellValue::fromDateTime(m_value.toDouble());
        return formatValue(v, displayTextOf(v));
    }
    }
    // Reached only if the type holds a value outside the enum.
    return {};
}

// ---- SystemVariable

void SystemVariable::place(PrintContext& context, double originX, double originY)
{
    m_text = computeText(context);
    TextComponent::place(context, originX, originY);
}

QString SystemVariable::computeText(PrintContext& context)
{
    // Every kind but the page number uses the context's print date-time.
    const double now = context.printDateTime();
    const QString& fmt = displayFormat();
    switch (m_type) {
    case VarType::PageNumber:
        // A page-number format goes through FormatFloat, since the page is passed as a number.
        return fmt.isEmpty() ? QString::number(context.pageNumber())
                             : FormatFloat(fmt, context.pageNumber());
    case VarType::PrintDateTime:
        return fmt.isEmpty() ? DateTimeToStr(now) : FormatDateTime(fmt, now);
    case VarType::Date:
        return fmt.isEmpty() ? DateToStr(now) : FormatDateTime(fmt, now);
    case VarType::Time:
        // Time is the one kind with a default format when none is set.
        return FormatDateTime(fmt.isEmpty() ? QStringLiteral("hh:nn:ss") : fmt, now);
    }
    return {};
}

// ---- Memo

void Memo::evaluate(PrintContext& context)
{
    m_text = computeText(context);
    const int font = fontIndex(context);
    // This line height is in the frame's units, as requiredHeight adds it to top.
    m_lineHeight = context.metrics().lineHeight(font);
    // Empty text gives no lines, so a stretching memo then needs only its frame height.
    if (m_text.isEmpty())
        m_wrapped.clear();
    else if (clipped()) // each line cut as it prints
        m_wrapped =
            QString(m_text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    else
        m_wrapped = context.metrics().wrap(font, m_text, width());
}

double Memo::requiredHeight() const
{
    if (!m_stretch)
        return top() + height();
    // Example: a frame 10 high at top 5 with 4 lines of height 4 needs 5 + max(10, 16) = 21.
    return top() + std::max(height(), m_lineHeight * double(m_wrapped.size()));
}

void Memo::place(PrintContext& context, double originX, double originY)
{
    // Without stretch the frame clips: only the lines that fit in it print.
    const double limit = m_stretch ? 1e9 : height() + 1e-6;
    double y = 0.0;
    for (const QString& line : m_wrapped) {
        // The first line always prints, even if taller than the frame; the loop stops at the first
        // later line that would pass the bottom. With height 10 and lines of 4, lines at 0 and 4
        // print, and the one at 8 would end at 12, so it stops.
        if (y + m_lineHeight > limit && y > 0.0)
            break;
        emitLine(context, line, originX + left(), originY + top() + y);
        y += m_lineHeight;
    }
}

void Memo::placeLines(PrintContext& context, double originX, double y, int first, int count)
{
    // Stops at the last wrapped line even if count asks for more; lines are spaced one line height
    // apart from y.
    for (int i = 0; i < count && first + i < lineCount(); ++i)
        emitLine(context, m_wrapped[first + i], originX + left(), y + i * m_lineHeight);
}

void DBMemo::prepare()
{
    m_index = resolveField(*this, m_pipeline, m_field);
}

QString DBMemo::computeText(PrintContext& context)
{
    // This is the data set's display text, with no display format or blank-when-zero applied.
    return context.fieldText(*m_pipeline, m_index);
}

} // namespace keldo::reporting
