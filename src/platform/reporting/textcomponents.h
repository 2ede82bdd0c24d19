#pragma once
// Components that print text: label, data text, calculation (sum, maximum, ...) with a reset
// group, variable with a calculation event, system variable (page number, print date-time),
// and memos that stretch downward and wrap at word boundaries.
// Display formats follow the platform's FormatFloat / FormatDateTime; a value that is null
// prints nothing; blank-when-zero prints nothing for a zero number. A clipped component keeps its
// text inside its frame: what does not fit is cut and an ellipsis marks the cut.

#include "reporting/reportcomponent.h"
#include "reporting/fontspec.h"
#include "reporting/page.h"

#include <QStringList>
#include <QVariant>

namespace keldo::reporting {

class Group;
class Pipeline;
class Resources;
struct CellValue;

class TextComponent : public Component
{
public:
    using Component::Component;

    void setFont(const FontSpec& font)
    {
        m_font = font;
        m_fontOwner = nullptr;
    }
    const FontSpec& font() const { return m_font; }
    void setAlignment(Alignment alignment) { m_alignment = alignment; }
    Alignment alignment() const { return m_alignment; }
    void setDisplayFormat(const QString& format) { m_displayFormat = format; }
    const QString& displayFormat() const { return m_displayFormat; }
    void setBlankWhenZero(bool blank) { m_blankWhenZero = blank; }
    bool blankWhenZero() const { return m_blankWhenZero; }
    // A text wider than the frame is cut at the frame (TextMetrics::clip); a clipped memo does
    // not wrap: each of its lines is one printed line, cut so. Off by default: the text runs on
    // past a frame too narrow for it.
    void setClipped(bool clipped) { m_clipped = clipped; }
    bool clipped() const { return m_clipped; }

    // The text printed the last time (for tests and event code).
    const QString& text() const { return m_text; }

    void evaluate(PrintContext& context) override;
    void place(PrintContext& context, double originX, double originY) override;

protected:
    virtual QString computeText(PrintContext& context) = 0;
    int fontIndex(PrintContext& context);
    void emitLine(PrintContext& context, const QString& line, double x, double y);
    void emitMeasured(PrintContext& context, const QString& line, double textWidth, double x,
                      double y);
    QString formatValue(const CellValue& value, const QString& displayText) const;
    // The same over `out`, reusing its storage.
    void formatValueTo(const CellValue& value, const QString& displayText, QString& out) const;

    QString m_text;

private:
    FontSpec m_font;
    Alignment m_alignment = Alignment::Left;
    QString m_displayFormat;
    bool m_blankWhenZero = false;
    bool m_clipped = false;
    // What the run the font was last looked up for knows of it.
    const Resources* m_fontOwner = nullptr;
    int m_fontIndex = 0;
    QRgb m_ink = 0;
    qint32 m_lineUnits = 0; // line height in item units
};

class Label : public TextComponent
{
public:
    using TextComponent::TextComponent;
    void setCaption(const QString& caption) { m_caption = caption; }
    const QString& caption() const { return m_caption; }

protected:
    QString computeText(PrintContext&) override { return m_caption; }

private:
    QString m_caption;
};

class DBText : public TextComponent
{
public:
    using TextComponent::TextComponent;
    void setDataPipeline(Pipeline* pipeline) { m_pipeline = pipeline; }
    Pipeline* dataPipeline() const { return m_pipeline; }
    void setDataField(const QString& field) { m_field = field; }
    const QString& dataField() const { return m_field; }

    void prepare() override;
    Pipeline* dataPipelineUsed() const override { return m_pipeline; }
    int dataFieldIndex() const override { return m_index; }
    // Writes over the text of the last line: a detail line allocates nothing for its numbers
    // and dates once the component's text has grown.
    void evaluate(PrintContext& context) override;

protected:
    QString computeText(PrintContext& context) override;

private:
    void textTo(PrintContext& context, QString& out) const;

    Pipeline* m_pipeline = nullptr;
    QString m_field;
    int m_index = -1;
};

class DBCalc : public TextComponent
{
public:
    enum class CalcType
    {
        Sum,
        Maximum,
        Minimum,
        Count,
        Average
    };

    using TextComponent::TextComponent;
    void setDataPipeline(Pipeline* pipeline) { m_pipeline = pipeline; }
    void setDataField(const QString& field) { m_field = field; }
    void setCalcType(CalcType type) { m_type = type; }
    CalcType calcType() const { return m_type; }
    // The group whose every new instance starts the calculation again; none: the whole report.
    void setResetGroup(Group* group) { m_resetGroup = group; }
    Group* resetGroup() const { return m_resetGroup; }

    double value() const;
    double Value() const { return value(); }

    void prepare() override;
    Pipeline* dataPipelineUsed() const override { return m_pipeline; }
    void reset();
    // Adds the pipeline's current row (the engine calls it once per record traversed).
    void accumulate();

protected:
    QString computeText(PrintContext& context) override;

private:
    Pipeline* m_pipeline = nullptr;
    QString m_field;
    int m_index = -1;
    CalcType m_type = CalcType::Sum;
    Group* m_resetGroup = nullptr;
    double m_value = 0.0;
    double m_sum = 0.0;
    qint64 m_count = 0;
};

class Variable : public TextComponent
{
public:
    enum class DataType
    {
        String,
        Integer,
        Double,
        Currency,
        Date,
        DateTime
    };

    using TextComponent::TextComponent;
    void setDataType(DataType type) { m_type = type; }
    DataType dataType() const { return m_type; }
    const QVariant& value() const { return m_value; }
    void setValue(const QVariant& value) { m_value = value; }

    // Runs when the variable prints, once its band's position is final.
    std::function<void(QVariant& value)> OnCalc;

    bool placedLate() const override { return true; }
    void evaluate(PrintContext&) override {}
    void place(PrintContext& context, double originX, double originY) override;

protected:
    QString computeText(PrintContext& context) override;

private:
    DataType m_type = DataType::String;
    QVariant m_value;
};

class SystemVariable : public TextComponent
{
public:
    enum class VarType
    {
        PageNumber,
        PrintDateTime,
        Date,
        Time
    };

    using TextComponent::TextComponent;
    void setVarType(VarType type) { m_type = type; }
    VarType varType() const { return m_type; }

    bool placedLate() const override { return true; }
    void evaluate(PrintContext&) override {}
    void place(PrintContext& context, double originX, double originY) override;

protected:
    QString computeText(PrintContext& context) override;

private:
    VarType m_type = VarType::PageNumber;
};

// A memo's text; with stretch on, its frame grows downward to hold every wrapped line.
class Memo : public TextComponent
{
public:
    using TextComponent::TextComponent;
    void setLines(const QStringList& lines) { m_lines = lines; }
    const QStringList& lines() const { return m_lines; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    bool stretch() const { return m_stretch; }

    void evaluate(PrintContext& context) override;
    double requiredHeight() const override;
    void place(PrintContext& context, double originX, double originY) override;

    // The wrapped lines of the last evaluation, for a band split across pages: lines
    // [first, first + count) are placed from y down.
    int lineCount() const { return int(m_wrapped.size()); }
    double lineHeight() const { return m_lineHeight; }
    void placeLines(PrintContext& context, double originX, double y, int first, int count);

protected:
    QString computeText(PrintContext&) override { return m_lines.join(QLatin1Char('\n')); }

private:
    QStringList m_lines;
    bool m_stretch = false;
    QStringList m_wrapped;
    double m_lineHeight = 0.0;
};

class DBMemo : public Memo
{
public:
    using Memo::Memo;
    void setDataPipeline(Pipeline* pipeline) { m_pipeline = pipeline; }
    void setDataField(const QString& field) { m_field = field; }
    void prepare() override;
    Pipeline* dataPipelineUsed() const override { return m_pipeline; }
    int dataFieldIndex() const override { return m_index; }

protected:
    QString computeText(PrintContext& context) override;

private:
    Pipeline* m_pipeline = nullptr;
    QString m_field;
    int m_index = -1;
};

} // namespace keldo::reporting
