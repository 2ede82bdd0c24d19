/*
 * Implements the layout builders. Every text component goes through one template that adds it to
 * the band and sets its geometry, font and alignment; each builder then sets only what its kind
 * needs: caption, pipeline and field, calculation and reset group, data type, or variable type.
 * filterLine pairs a right-aligned label with a data text named after the same field. pageFooter
 * creates its own band, fills one row with fixed labels and system variables, and hands back the
 * user label so the run can complete it.
 */
#include "report/layoutbuilding.h"

#include "reporting/aliases.h"

namespace keldo::report::layout {

using namespace keldo::reporting;

namespace {

// Shared by every text builder below. `T` must be a component the band can add by name and that
// takes geometry, font and alignment.
template <class T>
T* text(TppBand* band, const QString& name, double left, double top, double width, double height,
        const FontSpec& font, Alignment alignment)
{
    T* t = band->add<T>(name);
    t->setGeometry(left, top, width, height);
    t->setFont(font);
    t->setAlignment(alignment);
    return t;
}

} // namespace

// Only family, size and the two style flags are set; the rest of FontSpec keeps its defaults.
FontSpec arial(double size, bool bold, bool italic)
{
    FontSpec font;
    font.family = QStringLiteral("Arial");
    font.size = size;
    font.bold = bold;
    font.italic = italic;
    return font;
}

// Bold and italic are not set here, so they stay at FontSpec's defaults.
FontSpec sansSerif10()
{
    FontSpec font;
    font.family = QStringLiteral("MS Sans Serif");
    font.size = 10;
    return font;
}

TppLabel* label(TppBand* band, const QString& name, const QString& caption, double left, double top,
                double width, double height, const FontSpec& font, Alignment alignment)
{
    TppLabel* l = text<TppLabel>(band, name, left, top, width, height, font, alignment);
    l->setCaption(caption);
    return l;
}

// For field "DATA" it adds "lblDATA", which ends at labelLeft + labelWidth because it is
// right-aligned, and "txtDATA" bound to the field. Both sit on the same `top` row.
void filterLine(TppBand* band, TppDBPipeline& p, const char* caption, const char* field,
                double labelLeft, double labelWidth, double fieldLeft, double fieldWidth,
                double top, const FontSpec& labelFont, const FontSpec& fieldFont)
{
    constexpr double kRow = 4.3; // height of a 10-point text row
    // Caption and field arrive as UTF-8 C strings, so accented captions keep their characters.
    const QString name = QString::fromUtf8(field);
    label(band, QStringLiteral("lbl") + name, QString::fromUtf8(caption), labelLeft, top,
          labelWidth, kRow, labelFont, Alignment::Right);
    // This uses dbText's defaults: left alignment and an empty display format.
    dbText(band, QStringLiteral("txt") + name, &p, name, fieldLeft, top, fieldWidth, kRow,
           fieldFont);
}

TppDBText* dbText(TppBand* band, const QString& name, TppDBPipeline* pipeline, const QString& field,
                  double left, double top, double width, double height, const FontSpec& font,
                  Alignment alignment, const QString& format)
{
    TppDBText* t = text<TppDBText>(band, name, left, top, width, height, font, alignment);
    t->setDataPipeline(pipeline);
    t->setDataField(field);
    t->setDisplayFormat(format);
    return t;
}

// Totals are always right-aligned. resetGroup names the group whose break restarts the
// calculation; type picks what is computed over `field`.
TppDBCalc* dbCalc(TppBand* band, const QString& name, TppDBPipeline* pipeline, const QString& field,
                  TppDBCalc::CalcType type, TppGroup* resetGroup, double left, double top,
                  double width, double height, const FontSpec& font, const QString& format)
{
    TppDBCalc* c = text<TppDBCalc>(band, name, left, top, width, height, font, Alignment::Right);
    c->setDataPipeline(pipeline);
    c->setDataField(field);
    c->setCalcType(type);
    c->setResetGroup(resetGroup);
    c->setDisplayFormat(format);
    return c;
}

// Only the type (currency), alignment and format are set; no value is given here.
TppVariable* variable(TppBand* band, const QString& name, double left, double top, double width,
                      double height, const FontSpec& font, const QString& format)
{
    TppVariable* v =
        text<TppVariable>(band, name, left, top, width, height, font, Alignment::Right);
    v->setDataType(TppVariable::DataType::Currency);
    v->setDisplayFormat(format);
    return v;
}

// It starts at the band's left edge. The 0.3 mm height gives the line its box; the weight in
// points sets the stroke.
TppLine* rule(TppBand* band, const QString& name, double top, double width)
{
    TppLine* l = band->add<TppLine>(name);
    l->setGeometry(0, top, width, 0.3);
    l->setWeight(0.75);
    return l;
}

// `tcolor` is a packed colour value converted by colorFromTColor. The outline is black with pen
// width 0.
TppShape* box(TppBand* band, const QString& name, double left, double top, double width,
              double height, quint32 tcolor)
{
    TppShape* s = band->add<TppShape>(name);
    s->setGeometry(left, top, width, height);
    s->setBrushColor(colorFromTColor(tcolor));
    s->setPen(Qt::black, 0);
    return s;
}

// Starts unchecked and has no caption or font of its own.
TmyCheckBox* checkBox(TppBand* band, const QString& name, double left, double top, double width,
                      double height)
{
    TmyCheckBox* c = band->add<TmyCheckBox>(name);
    c->setGeometry(left, top, width, height);
    c->setChecked(false);
    return c;
}

// Always left-aligned. An empty format leaves the variable's display to its type.
TppSystemVariable* systemVariable(TppBand* band, const QString& name,
                                  TppSystemVariable::VarType type, double left, double top,
                                  double width, double height, const FontSpec& font,
                                  const QString& format)
{
    TppSystemVariable* v =
        text<TppSystemVariable>(band, name, left, top, width, height, font, Alignment::Left);
    v->setVarType(type);
    v->setDisplayFormat(format);
    return v;
}

// The band is at.height high. Each piece sits at at.top, 3.5 mm high, with width 0 so it sizes to
// its text; only the left positions vary by layout. The company-mark and print-time labels are
// centred, the user and page labels are left-aligned.
TppLabel* pageFooter(TppReport& report, const PageFooterPlaces& at)
{
    TppBand* f = report.createBand(BandKind::PageFooter, at.height);
    rule(f, QStringLiteral("ppLineRodape"), 0, at.width);
    const FontSpec r = arial(8);
    const double h = 3.5;
    label(f, QStringLiteral("lblTarnello"), QStringLiteral("TARNELLO Software"), 1.3, at.top, 0, h,
          r, Alignment::Center);
    // Its name comes from the caller so each layout can find it by its own name. It is the value
    // returned.
    TppLabel* user = label(f, at.userLabel, QStringLiteral("Usuário: "), 83.6, at.top, 0, h, r);
    label(f, QStringLiteral("lblEmissao"), QStringLiteral("Emissâo:"), at.emissaoLeft, at.top, 0, h,
          r, Alignment::Center);
    systemVariable(f, QStringLiteral("ppSystemVariable1"),
                   TppSystemVariable::VarType::PrintDateTime, at.printTimeLeft, at.top, 0, h, r,
                   QStringLiteral("dd/mm/yyyy hh:nn"));
    label(f, QStringLiteral("lblPagina"), QStringLiteral("Página:"), at.paginaLeft, at.top, 0, h,
          r);
    systemVariable(f, QStringLiteral("ppSystemVariable2"), TppSystemVariable::VarType::PageNumber,
                   at.pageNumberLeft, at.top, 0, h, r);
    return user;
}

} // namespace keldo::report::layout
