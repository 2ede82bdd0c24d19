/*
 * Lays out the synthetic report on a page set up by setUpAdvancePage, with every data component
 * reading the one pipeline passed in. Separate builders each add one band: the title, the column
 * titles, the detail line, the footer, the totals and the hidden aging appendix.
 * buildSyntheticLayout runs them in a fixed order and collects into SyntheticLayout the components
 * whose content is filled in later. The detail fields, their sums and the header captions share
 * one horizontal scale, and every rule spans kWidth. Moving a column therefore means moving its
 * caption, field and sum together.
 */
#include "report/syntheticlayout.h"

#include "report/analyticlayout.h"
#include "report/layoutbuilding.h"

#include "reporting/aliases.h"

namespace keldo::report {

using namespace keldo::reporting;

using namespace layout;

namespace {

// Two sections, positive and negative: amounts get digit grouping, two decimals and a leading
// minus when negative.
const QString kAmount = QStringLiteral("#,0.00;-#,0.00");
const QString kShare = QStringLiteral("0.00 %");
// kWidth is the length of every horizontal rule in every band. kRow is the height of the
// single-line labels and check boxes.
constexpr double kWidth = 284.3;
constexpr double kRow = 4.3;

void buildTitle(TppReport& report, TppDBPipeline& p, SyntheticLayout& out)
{
    // The band's 39.2 height holds the lowest title row, the period at 31.9 plus kRow, which ends
    // at 36.2.
    TppBand* t = report.createBand(BandKind::Title, 39.2);
    out.ppImage2 = t->add<TppImage>(QStringLiteral("ppImage2"));
    out.ppImage2->setGeometry(1.8, 0, 37.0, 14.8);
    label(t, QStringLiteral("ppLabelTitulo"),
          QStringLiteral("Acompanhamento de Adiantamento a Fornecedores - Sintético"), 119.6, 5.0,
          161.7, 6.0, arial(14, true), Alignment::Right);
    rule(t, QStringLiteral("ppLineTitulo"), 15.9, kWidth);

    const FontSpec lbl = arial(10, true), fld = arial(10);
    filterLine(t, p, "Empresa:", "RAZAO_SOCIAL_EMPRESA", 10.3, 15.9, 27.5, 97.4, 17.5, lbl, fld);
    filterLine(t, p, "Fornecedor:", "RAZAO_FORNECEDOR", 5.6, 20.6, 27.5, 97.4, 22.3, lbl, fld);
    filterLine(t, p, "Conta Contábil:", "CONTA_CONTABIL", 0.0, 26.2, 27.5, 97.4, 27.1, lbl, fld);
    label(t, QStringLiteral("lblPeriodo"), QStringLiteral("Período:"), 11.9, 31.9, 14.3, kRow, lbl,
          Alignment::Right);
    // The period is the run's own: the run writes it from its filter.
    out.txtDATA_INICIAL =
        label(t, QStringLiteral("txtDATA_INICIAL"), {}, 27.5, 31.9, 17.2, kRow, fld);
    label(t, QStringLiteral("lblA"), QStringLiteral(" a "), 45.8, 31.9, 4.0, kRow, lbl);
    out.txtDATA_FINAL = label(t, QStringLiteral("txtDATA_FINAL"), {}, 51.1, 31.9, 17.2, kRow, fld);

    const FontSpec orderLbl = arial(10, true, true), orderFld = arial(10, false, true);
    filterLine(t, p, "Ordem Compra:", "P_ORDEM_COMPRA", 129.4, 26.2, 156.9, 33.9, 17.5, orderLbl,
               orderFld);
    filterLine(t, p, "Ordem Venda:", "P_ORDEM_VENDA", 132.0, 23.5, 156.9, 33.9, 22.3, orderLbl,
               orderFld);

    // The two check boxes are returned so that code outside the layout can set them. The layout
    // leaves them in their default state.
    out.myCheckBox3 = checkBox(t, QStringLiteral("myCheckBox3"), 223.0, 22.3, 6.1, kRow);
    label(t, QStringLiteral("lblPendentes"), QStringLiteral("Pendentes"), 227.8, 22.3, 16.7, kRow,
          sansSerif10());
    out.myCheckBox4 = checkBox(t, QStringLiteral("myCheckBox4"), 254.8, 22.3, 6.1, kRow);
    label(t, QStringLiteral("lblCompensados"), QStringLiteral("Compensados"), 259.6, 22.3, 21.8,
          kRow, sansSerif10());

    box(t, QStringLiteral("ppShapeCodigo"), 269.9, 17.0, 14.6, 4.6, 14145495);
    label(t, QStringLiteral("lblCodigo"), QStringLiteral("FIN081"), 269.9, 17.5, 14.6, 3.6,
          arial(9, true), Alignment::Center);
}

void buildPageHeader(TppReport& report)
{
    TppBand* h = report.createBand(BandKind::PageHeader, 8.2);
    rule(h, QStringLiteral("ppLineCabecalhoTopo"), 0.3, kWidth);
    // Captions are numbered in array order, ppLabelCabecalho1 to ppLabelCabecalho6, so reordering
    // the array renames the labels.
    struct Title
    {
        const char* caption;
        Alignment alignment;
        double left, width;
    };
    // Each caption sits over its detail field of the same order in buildDetail. "Total" is
    // right-aligned to end near 133.4, where VALOR_ADIANTAMENTO ends at 132.8.
    const Title titles[] = {
        {"Fornecedor", Alignment::Left, 7.4, 19.3},
        {"Total", Alignment::Right, 124.9, 8.5},
        {" % ", Alignment::Right, 153.2, 5.0},
        {"Compensado", Alignment::Right, 162.7, 22.2},
        {"Ressarcido", Alignment::Right, 193.4, 19.1},
        {"Saldo", Alignment::Right, 230.2, 9.5},
    };
    int n = 0;
    for (const Title& t : titles)
        label(h, QStringLiteral("ppLabelCabecalho") + QString::number(++n),
              QString::fromUtf8(t.caption), t.left, 1.9, t.width, kRow, arial(10, true),
              t.alignment);
    rule(h, QStringLiteral("ppLineCabecalhoBase"), 7.9, kWidth);
}

void buildDetail(TppReport& report, TppDBPipeline& p)
{
    TppBand* d = report.createBand(BandKind::Detail, 4.0);
    const FontSpec f = arial(9);
    struct Field
    {
        const char* column;
        const QString* format;
        Alignment alignment;
        double left, width;
    };
    // A null format marks a text column. Numeric columns get kAmount, or kShare for PERCENTUAL,
    // and the names run ppDBText1 to ppDBText6 in this order.
    const Field fields[] = {
        {"DESCRICAO_FORNECEDOR", nullptr, Alignment::Left, 6.9, 98.7},
        {"VALOR_ADIANTAMENTO", &kAmount, Alignment::Right, 106.9, 25.9},
        {"PERCENTUAL", &kShare, Alignment::Right, 134.1, 23.5},
        {"COMPENSADO", &kAmount, Alignment::Right, 159.0, 25.9},
        {"RESARCIDO", &kAmount, Alignment::Right, 186.5, 25.9},
        {"SALDO", &kAmount, Alignment::Right, 213.8, 25.9},
    };
    int n = 0;
    for (const Field& x : fields) {
        TppDBText* text = dbText(d, QStringLiteral("ppDBText") + QString::number(++n), &p,
                                 QString::fromUtf8(x.column), x.left, 0.2, x.width, 3.6, f,
                                 x.alignment, x.format ? *x.format : QString());
        // A long supplier name stops at its column, short of the Total.
        text->setClipped(!x.format);
    }
}

void buildPageFooter(TppReport& report, SyntheticLayout& out)
{
    out.ppNomeUsuario1 = pageFooter(
        report, {9.5, kWidth, 2.5, QStringLiteral("ppNomeUsuario1"), 172.2, 184.7, 270.1, 281.5});
}

void buildSummary(TppReport& report, TppDBPipeline& p)
{
    TppBand* s = report.createBand(BandKind::Summary, 11.4);
    rule(s, QStringLiteral("ppLineTotalTopo"), 0.5, kWidth);
    const FontSpec bold = arial(10, true);
    const double top = 2.5, h = kRow;
    label(s, QStringLiteral("lblTotalGeral"), QStringLiteral("TOTAL"), 6.9, top, 0, h, bold);
    using CT = TppDBCalc::CalcType;
    struct Sum
    {
        const char* name;
        const char* column;
        const QString* format;
        double left, width;
    };
    // All five are plain sums over every line of the pipeline, the percentage included, and they
    // line up under the detail columns of the same name.
    const Sum sums[] = {
        {"DBCalc1", "VALOR_ADIANTAMENTO", &kAmount, 82.0, 50.8},
        {"DBCalc2", "PERCENTUAL", &kShare, 133.6, 24.1},
        {"DBCalc3", "COMPENSADO", &kAmount, 160.9, 24.1},
        {"DBCalc4", "RESARCIDO", &kAmount, 188.4, 24.1},
        {"DBCalc5", "SALDO", &kAmount, 215.6, 24.1},
    };
    // The format pointer is dereferenced without a check, so every entry of sums must carry one.
    for (const Sum& x : sums)
        dbCalc(s, QString::fromUtf8(x.name), &p, QString::fromUtf8(x.column), CT::Sum, nullptr,
               x.left, top, x.width, h, bold, *x.format);
    rule(s, QStringLiteral("ppLineTotalBase"), 8.0, kWidth);
}

void buildAging(TppReport& report, SyntheticLayout& out)
{
    // Dynamic height lets the band grow with its stretching memos. Hidden here, it prints only
    // when the run makes it visible.
    TppBand* a = report.createBand(BandKind::Appendix, 22.0);
    a->setDynamicHeight(true);
    a->setVisible(false);
    out.aging = a;
    // The title starts empty; the run writes it along with the memos' lines.
    out.agingTitle = label(a, QStringLiteral("lblAging"), {}, 6.9, 1.0, 0, 6.0, arial(12, true));
    rule(a, QStringLiteral("ppLineAgingTopo"), 8.5, kWidth);
    // Captions start at 10.0 and memos at 16.4, with the column rule at 15.3 between them.
    const double titles = 10.0, lines = 16.4;
    struct Column
    {
        const char* caption;
        Alignment alignment;
        double left, width;
    };
    const Column columns[] = {
        {"Fornecedor", Alignment::Left, 6.9, 110.0},
        {"0 a 30 dias", Alignment::Right, 118.0, 25.0},
        {"31 a 60 dias", Alignment::Right, 145.0, 25.0},
        {"61 a 90 dias", Alignment::Right, 172.0, 25.0},
        {"91 a 180 dias", Alignment::Right, 199.0, 25.0},
        {"Acima de 180 dias", Alignment::Right, 226.0, 28.0},
        {"Total", Alignment::Right, 256.0, 27.0},
    };
    // One counter gives both the names, 1 to 7, and the slot in agingColumns. The array holds
    // exactly seven, so columns must stay at seven entries.
    int n = 0;
    for (const Column& c : columns) {
        label(a, QStringLiteral("lblAgingColuna") + QString::number(n + 1),
              QString::fromUtf8(c.caption), c.left, titles, c.width, kRow, arial(9, true),
              c.alignment);
        TppMemo* memo = a->add<TppMemo>(QStringLiteral("memoAging") + QString::number(n + 1));
        memo->setGeometry(c.left, lines, c.width, 3.6);
        memo->setFont(arial(9));
        memo->setAlignment(c.alignment);
        memo->setStretch(true);
        // One printed line per supplier in every column: a long name is cut at its column
        // rather than wrapped onto a line of its own, which would put the amounts beside the
        // names of other suppliers.
        memo->setClipped(true);
        out.agingColumns[std::size_t(n++)] = memo;
    }
    rule(a, QStringLiteral("ppLineAgingColunas"), 15.3, kWidth);
}

} // namespace

// The page is set up and the pipeline attached before any band is built. The returned pointers all
// point into components owned by report.
SyntheticLayout buildSyntheticLayout(TppReport& report, TppDBPipeline& lines)
{
    SyntheticLayout out;
    setUpAdvancePage(report);
    report.setDataPipeline(&lines);
    buildTitle(report, lines, out);
    buildPageHeader(report);
    buildDetail(report, lines);
    buildPageFooter(report, out);
    buildSummary(report, lines);
    buildAging(report, out);
    return out;
}

} // namespace keldo::report
