#pragma once
// Small builders for the report layouts: each adds one component to a band at its place in
// millimetres (left, top, width, height from the band's top-left corner) with its font and
// alignment. Components belong to the band; the returned pointers stay valid as long as the
// report does. A width of 0 sizes a text to its content.

#include "reporting/aliasesfwd.h"

#include "reporting/textcomponents.h"

namespace keldo::report::layout {

// Arial in the given size and style, as the layouts use it.
reporting::FontSpec arial(double size, bool bold = false, bool italic = false);
// "MS Sans Serif" 10, the font of the check-box captions.
reporting::FontSpec sansSerif10();

reporting::TppLabel* label(reporting::TppBand* band, const QString& name, const QString& caption,
                           double left, double top, double width, double height,
                           const reporting::FontSpec& font,
                           reporting::Alignment alignment = reporting::Alignment::Left);
reporting::TppDBText* dbText(reporting::TppBand* band, const QString& name,
                             reporting::TppDBPipeline* pipeline, const QString& field, double left,
                             double top, double width, double height,
                             const reporting::FontSpec& font,
                             reporting::Alignment alignment = reporting::Alignment::Left,
                             const QString& format = {});
reporting::TppDBCalc* dbCalc(reporting::TppBand* band, const QString& name,
                             reporting::TppDBPipeline* pipeline, const QString& field,
                             reporting::TppDBCalc::CalcType type, reporting::TppGroup* resetGroup,
                             double left, double top, double width, double height,
                             const reporting::FontSpec& font, const QString& format);
reporting::TppVariable* variable(reporting::TppBand* band, const QString& name, double left,
                                 double top, double width, double height,
                                 const reporting::FontSpec& font, const QString& format);
// A line across the printable width at `top` (0.75 pt).
reporting::TppLine* rule(reporting::TppBand* band, const QString& name, double top, double width);
reporting::TppShape* box(reporting::TppBand* band, const QString& name, double left, double top,
                         double width, double height, quint32 tcolor);
reporting::TmyCheckBox* checkBox(reporting::TppBand* band, const QString& name, double left,
                                 double top, double width, double height);
// Label (right-aligned, "lbl" + field) and data text ("txt" + field) of a title's filter block,
// one 10-point row high.
void filterLine(reporting::TppBand* band, reporting::TppDBPipeline& p, const char* caption,
                const char* field, double labelLeft, double labelWidth, double fieldLeft,
                double fieldWidth, double top, const reporting::FontSpec& labelFont,
                const reporting::FontSpec& fieldFont);
reporting::TppSystemVariable* systemVariable(reporting::TppBand* band, const QString& name,
                                             reporting::TppSystemVariable::VarType type,
                                             double left, double top, double width, double height,
                                             const reporting::FontSpec& font,
                                             const QString& format = {});

// Where a layout's page footer puts its pieces (millimetres): a rule over the width, then in
// one 8-point row the company mark, "Usuário: " (the label the run completes with the user),
// "Emissâo:" with the print date-time, and "Página:" with the page number.
struct PageFooterPlaces
{
    double height;
    double width;
    double top;
    QString userLabel;
    double emissaoLeft;
    double printTimeLeft;
    double paginaLeft;
    double pageNumberLeft;
};
// Returns the user label.
reporting::TppLabel* pageFooter(reporting::TppReport& report, const PageFooterPlaces& at);

} // namespace keldo::report::layout
