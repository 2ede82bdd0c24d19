/*
 * Builds the analytic layout and its detailed variant in code onto a given report. It sets up the
 * page, then adds bands and groups in order: title, page header, supplier group, advance group,
 * detail, page footer and summary. A Variant holds all that differs between the two variants: the
 * title, the advance break field, whether advances get outline nodes, and where the running
 * balance comes from. The returned AnalyticLayout points at the components the run fills or
 * computes later: the date labels, check boxes, calcs, variables, logo, user label and the
 * title-number field.
 */
#include "report/analyticlayout.h"

#include "report/documentlinescursor.h"
#include "report/layoutbuilding.h"

#include "reporting/aliases.h"

namespace keldo::report {

using namespace keldo::reporting;

using namespace layout;

namespace {

// The part after the semicolon is the negative form: a minus sign for amounts and parentheses for
// balances.
const QString kAmount = QStringLiteral("#,0.00;-#,0.00");
const QString kBalance = QStringLiteral("#,0.00;(#,0.00)");
const QString kDate = QStringLiteral("dd/mm/yyyy");
// The landscape page is 297 wide, less two margins of 6.35, which gives 297 - 12.7 = 284.3.
constexpr double kWidth = 284.3; // printable width: the lines span it
constexpr double kRow = 4.3;     // height of a 10-point text row

struct ColumnTitle
{
    const char* caption;
    Alignment alignment;
    double left;
    double width;
};

// The thirteen column titles, over the fields of the advance line.
const ColumnTitle kColumns[] = {
    {"Empresa", Alignment::Right, 0.5, 13.8},        {"Chave", Alignment::Right, 15.3, 13.2},
    {"Título", Alignment::Left, 30.2, 17.2},         {"Data", Alignment::Left, 48.7, 15.3},
    {"O. Compra", Alignment::Left, 64.8, 20.1},      {"O. Venda", Alignment::Left, 86.0, 14.5},
    {"Adiantamento", Alignment::Right, 102.1, 21.7}, {"Compensado", Alignment::Right, 128.1, 19.6},
    {"Ressarcido", Alignment::Right, 157.2, 16.4},   {"Saldo", Alignment::Right, 186.8, 7.9},
    {"Tit/Docto", Alignment::Right, 199.0, 12.7},    {"Data", Alignment::Left, 231.8, 6.1},
    {"Valor", Alignment::Right, 265.4, 7.7},
};

// Names are the prefix followed by 1 to 13, such as "ppLabelCabecalho1". This keeps the
// page-header titles and the group-header titles distinct.
void columnTitles(TppBand* band, const QString& prefix, double top)
{
    int n = 0;
    for (const ColumnTitle& c : kColumns)
        label(band, prefix + QString::number(++n), QString::fromUtf8(c.caption), c.left, top,
              c.width, 3.5, arial(8, true), c.alignment);
}

// What tells the detailed layout from the analytic one.
struct Variant
{
    QString title;
    double titleLeft;
    QString advanceBreak;
    bool advanceOutline;
    bool balanceFromLines; // the running balance from the traversed rows, not the documents
};

// Both titles end at 281.0. The analytic title is 281.0 - 110.9 = 170.1 wide, and the detailed one
// is 281.0 - 60.9 = 220.1. The analytic variant breaks advances on CHAVE.
const Variant kAnalytic{QStringLiteral("Acompanhamento de Adiantamento a Fornecedores - Analítico"),
                        110.9, QStringLiteral("CHAVE"), false, false};
// The longer title keeps its right edge; one outline node per advance line.
const Variant kDetailed{
    QStringLiteral("Acompanhamento de Adiantamento a Fornecedores - Analítico com documentos"),
    60.9, DocumentLinesCursor::advanceField(), true, true};

void buildTitle(TppReport& report, TppDBPipeline& p, const Variant& v, AnalyticLayout& out)
{
    TppBand* t = report.createBand(BandKind::Title, 48.4);
    out.ppImage1 = t->add<TppImage>(QStringLiteral("ppImage1"));
    out.ppImage1->setGeometry(2.6, 0, 37.0, 14.8);
    label(t, QStringLiteral("ppLabelTitulo"), v.title, v.titleLeft, 5.0, 281.0 - v.titleLeft, 6.0,
          arial(14, true), Alignment::Right);
    rule(t, QStringLiteral("ppLineTitulo"), 15.9, kWidth);

    const FontSpec lbl = arial(10, true, true), fld = arial(10, false, true);
    filterLine(t, p, "Empresa:", "RAZAO_SOCIAL_EMPRESA", 10.8, 15.3, 27.5, 99.0, 17.5, lbl, fld);
    filterLine(t, p, "Fornecedor:", "RAZAO_FORNECEDOR", 6.3, 19.8, 27.5, 99.0, 22.3, lbl, fld);
    filterLine(t, p, "Conta Contábil:", "CONTA_CONTABIL", 0.8, 25.4, 27.5, 99.0, 27.1, lbl, fld);
    label(t, QStringLiteral("lblPeriodo"), QStringLiteral("Período:"), 12.4, 31.9, 13.8, kRow, lbl,
          Alignment::Right);
    // The period and the base date are the run's own: the run writes them from its filter.
    out.txtDATA_INICIAL =
        label(t, QStringLiteral("txtDATA_INICIAL"), {}, 27.5, 31.9, 17.2, kRow, fld);
    label(t, QStringLiteral("lblA"), QStringLiteral(" a "), 45.8, 31.9, 4.0, kRow, lbl);
    out.txtDATA_FINAL = label(t, QStringLiteral("txtDATA_FINAL"), {}, 51.1, 31.9, 17.2, kRow, fld);
    label(t, QStringLiteral("lblDataBase"), QStringLiteral("Data Base:"), 9.3, 36.7, 16.9, kRow,
          lbl, Alignment::Right);
    out.txtDATA_BASE = label(t, QStringLiteral("txtDATA_BASE"), {}, 27.5, 36.7, 17.2, kRow, fld);
    filterLine(t, p, "Ordem Compra:", "P_ORDEM_COMPRA", 129.4, 26.2, 156.9, 33.9, 17.5, lbl, fld);
    filterLine(t, p, "Ordem Venda:", "P_ORDEM_VENDA", 132.0, 23.5, 156.9, 33.9, 22.3, lbl, fld);

    // The check boxes are created unchecked here, and setCheckBoxes sets them for each run.
    out.myCheckBox1 = checkBox(t, QStringLiteral("myCheckBox1"), 223.0, 22.3, 6.1, kRow);
    label(t, QStringLiteral("lblPendentes"), QStringLiteral("Pendentes"), 228.1, 22.3, 16.7, kRow,
          sansSerif10());
    out.myCheckBox2 = checkBox(t, QStringLiteral("myCheckBox2"), 254.3, 22.3, 6.1, kRow);
    label(t, QStringLiteral("lblCompensados"), QStringLiteral("Compensados"), 259.3, 22.3, 21.7,
          kRow, sansSerif10());

    box(t, QStringLiteral("ppShapeCodigo"), 269.9, 17.0, 14.6, 4.6, 14145495);
    label(t, QStringLiteral("lblCodigo"), QStringLiteral("FIN081"), 269.9, 17.5, 14.6, 3.6,
          arial(9, true), Alignment::Center);
    rule(t, QStringLiteral("ppLineFiltro"), 42.3, kWidth);
}

void buildPageHeader(TppReport& report)
{
    TppBand* h = report.createBand(BandKind::PageHeader, 6.9);
    // The last page has no page header. The supplier group's reprinted header supplies the column
    // titles there.
    h->setPrintOnLastPage(false);
    columnTitles(h, QStringLiteral("ppLabelCabecalho"), 2.0);
    rule(h, QStringLiteral("ppLineCabecalho"), 6.6, kWidth);
}

void buildSupplierGroup(TppReport& report, TppDBPipeline& p, AnalyticLayout& out)
{
    TppGroup* g = report.addGroup(&p, QStringLiteral("CODIGO_FORNECEDOR"));
    g->setKeepTogether(true);
    g->setOutline(true);
    // A supplier longer than a page repeats its header (and so its column titles) on the next
    // page, which matters on the last page, where there is no page header.
    g->setReprintOnSubsequentPage(true);

    TppBand* h = g->header();
    h->setHeight(15.6);
    box(h, QStringLiteral("ppShapeFornecedor"), 0, 3.4, kWidth, 5.3, 0xC0C0C0);
    label(h, QStringLiteral("lblFornecedorGrupo"), QStringLiteral("Fornecedor:"), 1.6, 4.0, 19.1,
          kRow, arial(10), Alignment::Right);
    dbText(h, QStringLiteral("txtDESCRICAO_FORNECEDOR"), &p, QStringLiteral("DESCRICAO_FORNECEDOR"),
           21.4, 4.0, 159.5, kRow, arial(10));
    columnTitles(h, QStringLiteral("ppLabelGrupo"), 10.2);
    rule(h, QStringLiteral("ppLineGrupo"), 15.3, kWidth);

    TppBand* f = g->footer();
    f->setHeight(5.6);
    rule(f, QStringLiteral("ppLineTotalGrupo"), 0, kWidth);
    const FontSpec bold = arial(8, true);
    label(f, QStringLiteral("lblTotalGrupo"), QStringLiteral("Total:"), 1.1, 1.3, 0, 3.5, bold);
    using CT = TppDBCalc::CalcType;
    // The advance value is summed, while the compensated and reimbursed totals take the group
    // maximum of their per-row values rather than adding them up.
    out.DBCalc1 = dbCalc(f, QStringLiteral("DBCalc1"), &p, QStringLiteral("VALOR_ADIANTAMENTO"),
                         CT::Sum, g, 102.2, 1.3, 21.7, 3.5, bold, kAmount);
    out.DBCalc7 = dbCalc(f, QStringLiteral("DBCalc7"), &p, QStringLiteral("TOTAL_COMPENSADO"),
                         CT::Maximum, g, 126.2, 1.3, 19.8, 3.5, bold, kAmount);
    out.DBCalc7->setBlankWhenZero(true);
    out.DBCalc8 = dbCalc(f, QStringLiteral("DBCalc8"), &p, QStringLiteral("TOTAL_RESARCIDO"),
                         CT::Maximum, g, 146.9, 1.3, 25.4, 3.5, bold, kAmount);
    out.DBCalc8->setBlankWhenZero(true);
    // Variable1 has no data field, and its value comes from the OnCalc bound in
    // AdvanceReportLayouts.
    out.Variable1 = variable(f, QStringLiteral("Variable1"), 177.3, 1.3, 17.5, 3.5, bold, kBalance);
}

void buildAdvanceGroup(TppReport& report, TppDBPipeline& p, const Variant& v)
{
    TppGroup* g = report.addGroup(&p, v.advanceBreak);
    g->setKeepTogether(true);
    g->setOutline(v.advanceOutline);
    // With zero-height bands the advance group prints nothing and only keeps each advance's lines
    // together, adding an outline node in the detailed variant.
    g->header()->setHeight(0);
    g->footer()->setHeight(0);
}

void buildDetail(TppReport& report, TppDBPipeline& p, TppDBPipeline& docs, const Variant& v,
                 AnalyticLayout& out)
{
    TppBand* d = report.createBand(BandKind::Detail, 4.5);
    // Dynamic height lets the stretching DOC memo make a line taller than 4.5.
    d->setDynamicHeight(true);
    const FontSpec f = arial(8);
    const double top = 0.5, h = 3.5;
    auto field = [&](const char* name, TppDBPipeline& pipe, const char* column, double left,
                     double width, Alignment a, const QString& format = {}) {
        return dbText(d, QString::fromUtf8(name), &pipe, QString::fromUtf8(column), left, top,
                      width, h, f, a, format);
    };
    // In print order: the title number selects the advance's document before any document
    // field of the line is read.
    field("ppDBText2", p, "CODIGO_EMPRESA", 0.5, 13.8, Alignment::Right);
    field("ppDBText3", p, "CHAVE", 15.3, 13.2, Alignment::Right);
    out.ppDBText4 = field("ppDBText4", p, "NUMERO_TITULO", 30.2, 17.2, Alignment::Left);
    field("ppDBText5", p, "DATA", 48.7, 15.3, Alignment::Left, kDate);
    field("ppDBText6", p, "ORDEM_COMPRA", 64.8, 20.1, Alignment::Left);
    field("ppDBText7", p, "ID_ORDEM_VENDA", 86.0, 14.5, Alignment::Left);
    field("ppDBText8", p, "VALOR_ADIANTAMENTO", 102.1, 21.7, Alignment::Right, kAmount);
    field("ppDBText9", docs, "COMPENSADO", 126.2, 19.8, Alignment::Right, kAmount)
        ->setBlankWhenZero(true);
    field("ppDBText10", docs, "RESARCIDO", 146.8, 25.4, Alignment::Right, kAmount)
        ->setBlankWhenZero(true);
    // The detailed variant takes SALDO from the traversed lines, and the analytic one takes it
    // from the document list.
    field("ppDBText11", v.balanceFromLines ? p : docs, "SALDO", 177.3, 17.5, Alignment::Right,
          kAmount);
    TppDBMemo* doc = d->add<TppDBMemo>(QStringLiteral("ppDBMemo1"));
    doc->setGeometry(199.8, top, 34.7, h);
    doc->setFont(f);
    doc->setDataPipeline(&docs);
    doc->setDataField(QStringLiteral("DOC"));
    doc->setStretch(true);
    field("ppDBText12", docs, "DATA_DOC", 232.3, 19.6, Alignment::Left, kDate);
    field("ppDBText13", docs, "VALOR_DOC", 255.9, 17.3, Alignment::Right, kAmount);
}

void buildPageFooter(TppReport& report, AnalyticLayout& out)
{
    out.ppNomeUsuario2 = pageFooter(
        report, {6.9, kWidth, 2.0, QStringLiteral("ppNomeUsuario2"), 177.3, 190.5, 270.9, 282.3});
}

void buildSummary(TppReport& report, TppDBPipeline& p, AnalyticLayout& out)
{
    // The calcs pass no group, so the sums run over the whole report. They read T_COMPENSADO and
    // T_RESARCIDO, not the group's fields.
    TppBand* s = report.createBand(BandKind::Summary, 8.7);
    rule(s, QStringLiteral("ppLineTotalTopo"), 0.5, kWidth);
    const FontSpec bold = arial(8, true);
    const double top = 2.6, h = 3.5;
    label(s, QStringLiteral("lblTotalGeral"), QStringLiteral("TOTAL"), 1.1, top, 0, h, bold);
    using CT = TppDBCalc::CalcType;
    out.DBCalc2 = dbCalc(s, QStringLiteral("DBCalc2"), &p, QStringLiteral("VALOR_ADIANTAMENTO"),
                         CT::Sum, nullptr, 102.1, top, 21.7, h, bold, kAmount);
    out.DBCalc3 = dbCalc(s, QStringLiteral("DBCalc3"), &p, QStringLiteral("T_COMPENSADO"), CT::Sum,
                         nullptr, 126.2, top, 19.8, h, bold, kAmount);
    out.DBCalc3->setBlankWhenZero(true);
    out.DBCalc4 = dbCalc(s, QStringLiteral("DBCalc4"), &p, QStringLiteral("T_RESARCIDO"), CT::Sum,
                         nullptr, 146.9, top, 25.4, h, bold, kAmount);
    out.DBCalc4->setBlankWhenZero(true);
    out.Variable2 = variable(s, QStringLiteral("Variable2"), 177.3, top, 17.5, h, bold, kBalance);
    rule(s, QStringLiteral("ppLineTotalBase"), 8.2, kWidth);
}

} // namespace

void setUpAdvancePage(TppReport& report)
{
    // The paper is given in portrait dimensions and turned to landscape, with a margin of 6.35 on
    // every side.
    PageSetup& ps = report.pageSetup();
    ps.paperWidth = 210.0;
    ps.paperHeight = 297.0;
    ps.orientation = PageSetup::Orientation::Landscape;
    ps.marginLeft = ps.marginTop = ps.marginRight = ps.marginBottom = 6.35;
    ps.documentName = QStringLiteral("Report");
    report.setOutlineEnabled(true);
    report.setThumbnailsEnabled(true);
    report.setDeviceType(QStringLiteral("Screen"));
}

namespace {

AnalyticLayout build(TppReport& report, TppDBPipeline& advances, TppDBPipeline& documents,
                     const Variant& variant)
{
    AnalyticLayout out;
    setUpAdvancePage(report);
    // The advances pipeline drives the report. The documents pipeline is read only by the detail
    // fields bound to it.
    report.setDataPipeline(&advances);
    buildTitle(report, advances, variant, out);
    buildPageHeader(report);
    // The supplier group is added before the advance group.
    buildSupplierGroup(report, advances, out);
    buildAdvanceGroup(report, advances, variant);
    buildDetail(report, advances, documents, variant, out);
    buildPageFooter(report, out);
    buildSummary(report, advances, out);
    return out;
}

} // namespace

AnalyticLayout buildAnalyticLayout(TppReport& report, TppDBPipeline& advances,
                                   TppDBPipeline& documents)
{
    return build(report, advances, documents, kAnalytic);
}

AnalyticLayout buildDetailedLayout(TppReport& report, TppDBPipeline& lines,
                                   TppDBPipeline& documents)
{
    return build(report, lines, documents, kDetailed);
}

} // namespace keldo::report
