/*
 * Builds the report's three layouts over the run's queries and wires their print-time behaviour.
 * Private holds the pipelines over Q_Relatorio, Q_RelatorioSintetico and Q_SubRelatorio, plus a
 * line pipeline that reads the advance and document lists through a DocumentLinesCursor. It also
 * holds the three reports and the component handles the layout builders return. The constructor
 * builds the layouts and then binds handlers. Before printing, these fill in the title dates, logo
 * and user. DescribeDocument builds the document's title, author and subject. OnCalc computes
 * balances, and printing the title number selects the advance's document. setAging fills the
 * synthetic aging page as seven parallel columns of lines.
 */
#include "report/advancereportlayouts.h"

#include "report/advanceaging.h"
#include "report/advancequeries.h"
#include "report/analyticlayout.h"
#include "report/documentlinescursor.h"
#include "report/reportqueries.h"
#include "report/syntheticlayout.h"

#include "format/formatting.h"
#include "data/u_keldo.h"

#include "db/tfield.h"

#include <cmath>
#include "reporting/aliases.h"
#include "querypipeline/querypipeline.h"

namespace keldo::report {

using namespace keldo::reporting;

struct AdvanceReportLayouts::Private
{
    explicit Private(ReportQueries& q)
        : queries(q), pipeline1(q.Q_Relatorio, QStringLiteral("ppDBPipeline1")),
          pipeline2(q.Q_RelatorioSintetico, QStringLiteral("ppDBPipeline2")),
          pipeline3(q.Q_SubRelatorio, QStringLiteral("ppDBPipeline3")),
          report1(QStringLiteral("ppReport1")), report2(QStringLiteral("ppReport2")),
          detailedLines(QStringLiteral("ppDBPipelineDocumentos")),
          detailedReport(QStringLiteral("ppReportDocumentos"))
    {
        // The detailed layout reads rows through this cursor, which combines the advance list, the
        // document list and the documents selection.
        detailedLines.setCursor(
            std::make_unique<DocumentLinesCursor>(q.Q_Relatorio, q.Q_SubRelatorio, q.documents));
        detailedLines.setCloseDataSource(true);
        // The advance list is open only while the analytic report is generated; the document
        // list and the synthetic summary stay open until the next run closes them.
        pipeline1.setCloseDataSource(true);
        // pipeline2 and pipeline3 leave their queries open after generation, and pipeline1 and
        // detailedLines close theirs.
        pipeline2.setCloseDataSource(false);
        pipeline3.setCloseDataSource(false);
    }

    ReportQueries& queries;
    querypipeline::QueryPipeline pipeline1;
    querypipeline::QueryPipeline pipeline2;
    querypipeline::QueryPipeline pipeline3;
    TppReport report1;
    TppReport report2;
    TppDBPipeline detailedLines;
    TppReport detailedReport;
    AnalyticLayout analytic;
    SyntheticLayout synthetic;
    AnalyticLayout detailed;
};

namespace {

// The logo goes into the picture once per layout object: the tag marks that it was asked for,
// so a failed attempt is not repeated either.
void fetchLogoOnce(TppImage& image)
{
    // An invisible image keeps tag 0, so it is tried again once it becomes visible. The tag is set
    // before the fetch, so a null logo or an exception also counts as asked.
    if (!image.visible() || image.tag() != 0)
        return;
    image.setTag(1);
    try {
        if (std::unique_ptr<QImage> logo = data::LogotipoEmpresa())
            image.setPicture(*logo);
    } catch (...) {
        // Without a logo the report is still the report.
    }
}

// The period and the base date as the title prints them: the run's filter, as the user gave it.
void showDate(TppLabel* field, TDateTime date)
{
    if (field)
        field->setCaption(format::FormatDateTime(QStringLiteral("dd/mm/yyyy"), date));
}

// One line of the title's filter block: its label and the text its field prints on the first row.
QString filterBlockLine(const TppReport& report, TppDBPipeline& pipeline, const QString& field)
{
    // If no component is named "lbl" plus the field name, the field name itself is the caption.
    // The field's display text is trimmed before it is appended.
    const auto* label =
        dynamic_cast<const TppLabel*>(report.findComponent(QStringLiteral("lbl") + field));
    const QString caption = label ? label->caption() : field;
    return caption + QLatin1Char(' ') +
           pipeline.displayText(pipeline.requireField(field)).trimmed();
}

QString dateText(TDateTime date)
{
    return format::FormatDateTime(QStringLiteral("dd/mm/yyyy"), date);
}

// The document's information files carry: the layout's title, the user of the footer, and the
// filter block as the title prints it, line by line.
void describe(TppReport& report, TppDBPipeline& pipeline, const AdvanceFilter& filter,
              bool withBaseDate, reporting::DocumentInfo& info)
{
    // If the layout has no ppLabelTitulo label, info.title keeps whatever it held.
    if (const auto* title =
            dynamic_cast<const TppLabel*>(report.findComponent(QStringLiteral("ppLabelTitulo"))))
        info.title = title->caption();
    info.author = data::UsuarioBanco();
    QStringList lines;
    for (const char* field : {"RAZAO_SOCIAL_EMPRESA", "RAZAO_FORNECEDOR", "CONTA_CONTABIL"})
        lines << filterBlockLine(report, pipeline, QString::fromLatin1(field));
    lines << QStringLiteral("Período: %1 a %2")
                 .arg(dateText(filter.dataInicial), dateText(filter.dataFinal));
    // Only the analytic description passes withBaseDate, so only it has the base date line.
    if (withBaseDate)
        lines << QStringLiteral("Data Base: ") + dateText(filter.baseDate);
    for (const char* field : {"P_ORDEM_COMPRA", "P_ORDEM_VENDA"})
        lines << filterBlockLine(report, pipeline, QString::fromLatin1(field));
    // Examples: pendentes alone gives "Adiantamentos: Pendentes", and both give "Adiantamentos:
    // Pendentes, Compensados". With neither, the line ends after the colon.
    QStringList advances;
    if (filter.pendentes)
        advances << QStringLiteral("Pendentes");
    if (filter.compensados)
        advances << QStringLiteral("Compensados");
    lines << QStringLiteral("Adiantamentos: ") + advances.join(QStringLiteral(", "));
    info.subject = lines.join(QLatin1Char('\n'));
}

} // namespace

AdvanceReportLayouts::AdvanceReportLayouts(ReportQueries& queries)
    : d(std::make_unique<Private>(queries))
{
    // The layouts are built before any handler is bound, because the handlers below reach
    // components the builders return.
    d->analytic = buildAnalyticLayout(d->report1, d->pipeline1, d->pipeline3);
    d->synthetic = buildSyntheticLayout(d->report2, d->pipeline2);
    d->detailed = buildDetailedLayout(d->detailedReport, d->detailedLines, d->pipeline3);

    d->report1.BeforePrint = [this] { ppReport1BeforePrint(); };
    d->report2.BeforePrint = [this] { ppReport2BeforePrint(); };
    // The title is known before any run: the print dialog names its PDF file after it.
    for (TppReport* layout : {&d->report1, &d->report2}) {
        if (const auto* title = dynamic_cast<const TppLabel*>(
                layout->findComponent(QStringLiteral("ppLabelTitulo"))))
            layout->pageSetup().info.title = title->caption();
    }
    d->report1.DescribeDocument = [this](reporting::DocumentInfo& info) {
        describe(d->report1, d->pipeline1, d->queries.filter(), true, info);
    };
    d->report2.DescribeDocument = [this](reporting::DocumentInfo& info) {
        describe(d->report2, d->pipeline2, d->queries.filter(), false, info);
    };
    d->analytic.ppDBText4->OnPrint = [this] { ppDBText4Print(); };
    AnalyticLayout& a = d->analytic;
    // Group balance: the advance sum minus the group maxima of compensated and reimbursed. For
    // example, 1000 - 300 - 200 = 500.
    a.Variable1->OnCalc = [&a](QVariant& value) {
        value = a.DBCalc1->Value() - a.DBCalc7->Value() - a.DBCalc8->Value();
    };
    // The grand balance is computed from the summary's three sums in the same way.
    a.Variable2->OnCalc = [&a](QVariant& value) {
        value = a.DBCalc2->Value() - a.DBCalc3->Value() - a.DBCalc4->Value();
    };
    d->detailedReport.BeforePrint = [this] { detailedReportBeforePrint(); };
    // The detailed layout gets the same two formulas over its own calcs, but its title number has
    // no OnPrint handler bound here.
    AnalyticLayout& e = d->detailed;
    e.Variable1->OnCalc = [&e](QVariant& value) {
        value = e.DBCalc1->Value() - e.DBCalc7->Value() - e.DBCalc8->Value();
    };
    e.Variable2->OnCalc = [&e](QVariant& value) {
        value = e.DBCalc2->Value() - e.DBCalc3->Value() - e.DBCalc4->Value();
    };
}

AdvanceReportLayouts::~AdvanceReportLayouts() = default;

TppReport& AdvanceReportLayouts::ppReport1()
{
    return d->report1;
}

TppReport& AdvanceReportLayouts::ppReport2()
{
    return d->report2;
}

TppReport& AdvanceReportLayouts::detailedReport()
{
    return d->detailedReport;
}

TppReport& AdvanceReportLayouts::layoutFor(const AdvanceFilter& filter)
{
    // Without analitico the synthetic layout is chosen, and detalhado is ignored.
    if (!filter.analitico)
        return d->report2;
    return filter.detalhado ? d->detailedReport : d->report1;
}

TppDBPipeline& AdvanceReportLayouts::ppDBPipeline1()
{
    return d->pipeline1;
}

TppDBPipeline& AdvanceReportLayouts::ppDBPipeline2()
{
    return d->pipeline2;
}

TppDBPipeline& AdvanceReportLayouts::ppDBPipeline3()
{
    return d->pipeline3;
}

TmyCheckBox& AdvanceReportLayouts::myCheckBox1()
{
    return *d->analytic.myCheckBox1;
}

TmyCheckBox& AdvanceReportLayouts::myCheckBox2()
{
    return *d->analytic.myCheckBox2;
}

TmyCheckBox& AdvanceReportLayouts::myCheckBox3()
{
    return *d->synthetic.myCheckBox3;
}

TmyCheckBox& AdvanceReportLayouts::myCheckBox4()
{
    return *d->synthetic.myCheckBox4;
}

void AdvanceReportLayouts::setCheckBoxes(const AdvanceFilter& filter)
{
    // Only the pair of the layout the filter chooses is set, and the other boxes keep their last
    // state.
    if (filter.analitico && filter.detalhado) {
        d->detailed.myCheckBox1->setChecked(filter.pendentes);
        d->detailed.myCheckBox2->setChecked(filter.compensados);
    } else if (filter.analitico) {
        myCheckBox1().setChecked(filter.pendentes);
        myCheckBox2().setChecked(filter.compensados);
    } else {
        myCheckBox3().setChecked(filter.pendentes);
        myCheckBox4().setChecked(filter.compensados);
    }
}

namespace {

// An amount of the aging page; a bucket with nothing in it stays blank.
QString agingAmount(double amount, bool blankWhenZero)
{
    // Only zero-blanking amounts go blank, and only when their magnitude is under 0.005, so 0.004
    // and -0.004 show nothing. At two decimals those would print as zero.
    if (blankWhenZero && std::abs(amount) < 0.005)
        return {};
    return format::FormatFloat(QStringLiteral("#,0.00;-#,0.00"), amount);
}

// A supplier's name on one line: each supplier keeps one line in every column (the column cuts
// a name too long for it).
QString agingSupplier(QString name)
{
    // Each CR or LF becomes a space, so "A\nB" prints as "A B" and the supplier keeps a single
    // line.
    for (QChar& c : name)
        if (c == u'\n' || c == u'\r')
            c = u' ';
    return name;
}

} // namespace

void AdvanceReportLayouts::setAging(const AdvanceAging* aging)
{
    SyntheticLayout& s = d->synthetic;
    // Visibility is set first. On null the page is hidden, and the column lines from an earlier
    // call are left in place.
    s.aging->setVisible(aging != nullptr);
    if (!aging)
        return;
    s.agingTitle->setCaption(QStringLiteral("Aging dos adiantamentos pendentes em ") +
                             format::FormatDateTime(QStringLiteral("dd/mm/yyyy"), aging->baseDate));
    // Column 0 holds names, the buckets fill columns from 1 in order, and column 6 holds each
    // line's total.
    std::array<QStringList, 7> columns;
    auto addLine = [&columns](const QString& name, const AgingAmounts& amounts, bool blanks) {
        columns[0] << name;
        for (int b = 0; b < kAgingBuckets; ++b)
            columns[std::size_t(b) + 1] << agingAmount(amounts.buckets[std::size_t(b)], blanks);
        columns[6] << agingAmount(amounts.total(), false);
    };
    for (const SupplierAging& supplier : aging->suppliers)
        addLine(agingSupplier(supplier.descricaoFornecedor), supplier.amounts, true);
    addLine(QStringLiteral("TOTAL"), aging->total, false);
    // Advances paid after the base date were not paid yet at that date: the note says they are
    // left out, and how much they are.
    if (const AdvancesApart& apart = aging->paidAfterBase; apart.advances > 0) {
        const bool one = apart.advances == 1;
        const QStringList note = {
            {},
            one ? QStringLiteral("Fora do aging: 1 adiantamento pago após a data base,")
                : QStringLiteral("Fora do aging: %1 adiantamentos pagos após a data base,")
                      .arg(apart.advances),
            QStringLiteral("no valor de %1.").arg(agingAmount(apart.amount, false))};
        // Every column gets an entry for each note line, empty beyond column 0, so all seven lists
        // keep the same length and their rows stay aligned. For example, 3 advances give "Fora do
        // aging: 3 adiantamentos pagos após a data base,".
        for (const QString& line : note) {
            columns[0] << line;
            for (std::size_t c = 1; c < columns.size(); ++c)
                columns[c] << QString();
        }
    }
    for (std::size_t c = 0; c < columns.size(); ++c)
        s.agingColumns[c]->setLines(columns[c]);
}

// The same fixed value, or nullopt, goes to all three reports.
void AdvanceReportLayouts::setPrintDateTime(std::optional<double> when)
{
    d->report1.setPrintDateTime(when);
    d->report2.setPrintDateTime(when);
    d->detailedReport.setPrintDateTime(when);
}

TppImage& AdvanceReportLayouts::ppImage1()
{
    return *d->analytic.ppImage1;
}

TppImage& AdvanceReportLayouts::ppImage2()
{
    return *d->synthetic.ppImage2;
}

TppLabel& AdvanceReportLayouts::ppNomeUsuario1()
{
    return *d->synthetic.ppNomeUsuario1;
}

TppLabel& AdvanceReportLayouts::ppNomeUsuario2()
{
    return *d->analytic.ppNomeUsuario2;
}

void AdvanceReportLayouts::ppReport1BeforePrint()
{
    const AdvanceFilter& filter = d->queries.filter();
    // The dates come from the queries' filter at print time, so they match the filter the data was
    // read with.
    showDate(d->analytic.txtDATA_INICIAL, filter.dataInicial);
    showDate(d->analytic.txtDATA_FINAL, filter.dataFinal);
    showDate(d->analytic.txtDATA_BASE, filter.baseDate);
    fetchLogoOnce(ppImage1());
    ppNomeUsuario2().setCaption(QStringLiteral("Usuário: ") + data::UsuarioBanco());
}

void AdvanceReportLayouts::ppReport2BeforePrint()
{
    const AdvanceFilter& filter = d->queries.filter();
    // The synthetic title has no base date field, so only the period is written.
    showDate(d->synthetic.txtDATA_INICIAL, filter.dataInicial);
    showDate(d->synthetic.txtDATA_FINAL, filter.dataFinal);
    fetchLogoOnce(ppImage2());
    ppNomeUsuario1().setCaption(QStringLiteral("Usuário: ") + data::UsuarioBanco());
}

void AdvanceReportLayouts::detailedReportBeforePrint()
{
    const AdvanceFilter& filter = d->queries.filter();
    AnalyticLayout& e = d->detailed;
    showDate(e.txtDATA_INICIAL, filter.dataInicial);
    showDate(e.txtDATA_FINAL, filter.dataFinal);
    showDate(e.txtDATA_BASE, filter.baseDate);
    fetchLogoOnce(*e.ppImage1);
    e.ppNomeUsuario2->setCaption(QStringLiteral("Usuário: ") + data::UsuarioBanco());
}

void AdvanceReportLayouts::ppDBText4Print()
{
    // This runs when the title number of a line prints. The detail band places that field before
    // the document fields, so the selection comes first.
    d->queries.documents.select();
}

} // namespace keldo::report
