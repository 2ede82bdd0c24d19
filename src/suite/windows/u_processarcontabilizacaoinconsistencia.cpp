/*
 * Lists the recorded accounting inconsistencies. One query feeds both a read-only grid and a
 * printable report, which reads it through a pipeline, so both show the same rows in the same
 * order. The constructor creates the query first, then the grid and the report that hold it, and
 * opens it last. Each open runs arrangeColumns, which hides unlisted fields, sets captions and
 * widths, and refreshes the row count in a footer label kept under the first listed column.
 * FormCreate fills the company and period strings that the header labels take just before
 * printing.
 */
#include "windows/u_processarcontabilizacaoinconsistencia.h"

#include "reporting/aliases.h"
#include "toolkit_data/dbgridmodel.h"
#include "format/formatting.h"
#include "querypipeline/querypipeline.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "data/u_keldo.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo::windows {

using reporting::Alignment;
using reporting::BandKind;
using reporting::FontSpec;
using reporting::TppBand;
using toolkit::Bind;

namespace {

// Pixel widths of the first five listed columns, by position in ColumnFields; Descrição has none
// and, since its field comes last in the query, it takes the stretched last section.
const int kColumnWidths[] = {76, 74, 69, 126, 146};

// The height follows the font size: 8 points gives 3.6 and 14 points gives 6.3, in the band's
// units.
reporting::TppLabel* label(TppBand* band, const QString& name, const QString& caption, double left,
                           double top, double width, const FontSpec& font,
                           Alignment alignment = Alignment::Left)
{
    auto* l = band->add<reporting::TppLabel>(name);
    l->setCaption(caption);
    l->setGeometry(left, top, width, font.size * 0.45);
    l->setFont(font);
    l->setAlignment(alignment);
    return l;
}

// A horizontal rule of fixed thickness; every rule added here has the name ppLine.
void line(TppBand* band, double left, double top, double width)
{
    auto* l = band->add<reporting::TppLine>(QStringLiteral("ppLine"));
    l->setGeometry(left, top, width, 0.3);
    l->setWeight(0.75);
}

} // namespace

// m_query owns the query. Q_Inconsistencia is a plain pointer to it and is set before buildGrid
// and buildReport, because both take the query.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia()
    : TF_Single_Form5(QStringLiteral("F_ProcessarContabilizacaoInconsistencia")),
      m_query(std::make_unique<keldo::db::TQuery>())
{
    SetCaption(QStringLiteral("Inconsistências Contábeis"));
    SetBorderIcons(toolkit::biSystemMenu | toolkit::biMinimize | toolkit::biMaximize);
    SetClientSize(885, 560);

    ToolButton1 = ToolDivider(QStringLiteral("ToolButton1"), 66, 8);
    B_Imprime = SpeedButton(QStringLiteral("B_Imprime"), 74, QStringLiteral("&Imprime"),
                            QStringLiteral("Imprimir o relatório"),
                            QIcon::fromTheme(QStringLiteral("document-print"),
                                             style()->standardIcon(QStyle::SP_DialogSaveButton)));

    Q_Inconsistencia = m_query.get();
    Q_Inconsistencia->SetName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->SetDatabaseName(keldo::data::kConnectionName);
    // Adds all the table's columns plus its description cut to the first 250 characters for the
    // grid. Rows are ordered by DATA and then ESPECIE.
    Q_Inconsistencia->SQL().SetText(QStringLiteral("select i.*,\r\n"
                                                   "       substr(i.descricao_erro, 1, 250) "
                                                   "descricao\r\n"
                                                   "  from keldo_fis.inconsistencia_contabilizacao "
                                                   "i\r\n"
                                                   "order by i.data,\r\n"
                                                   "         i.especie"));
    // Installed before the open at the end of the constructor, which therefore arranges the
    // columns; arrangeColumns needs the view and footer label that buildGrid creates before that
    // open.
    Q_Inconsistencia->AfterOpen = [this](keldo::db::TQuery&) { arrangeColumns(); };
    buildGrid();
    buildReport();
    SetTabOrder({cxGrid1DBTableView1});

    OnCreate = Bind(this, &TF_ProcessarContabilizacaoInconsistencia::FormCreate);
    OnShow = Bind(this, &TF_ProcessarContabilizacaoInconsistencia::FormShow);
    Events(B_Imprime).OnClick =
        Bind(this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);
    // Fills the header's company and period labels each time the report prints.
    Relatorio->BeforePrint = [this] { RelatorioBeforePrint(); };
    // Active from creation: a database error here ends the creation.
    Q_Inconsistencia->Open();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The grid's widgets go with the base classes, after this class's members: nothing of theirs
    // may call back into this class while they go (a header resized as it is torn down).
    cxGrid1DBTableView1->horizontalHeader()->disconnect(this);
    cxGrid1DBTableView1->horizontalScrollBar()->disconnect(this);
    DS_Inconsistencia->disconnect(this);
    // The view's model goes with the widgets, after the query: unlink it first.
    DS_Inconsistencia->SetDataSet(nullptr);
}

// Captions in the grid's order, matched by position to ColumnFields, built once on the first call.
const QStringList& TF_ProcessarContabilizacaoInconsistencia::ColumnCaptions()
{
    static const QStringList captions = {QStringLiteral("Empresa"),   QStringLiteral("Data"),
                                         QStringLiteral("Chave"),     QStringLiteral("Espécie"),
                                         QStringLiteral("Documento"), QStringLiteral("Descrição")};
    return captions;
}

// Upper-case names, compared with the query's field names after upper-casing them; the sixth is
// the alias of the cut description.
const QStringList& TF_ProcessarContabilizacaoInconsistencia::ColumnFields()
{
    static const QStringList fields = {
        QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"),      QStringLiteral("CHAVE"),
        QStringLiteral("ESPECIE"),        QStringLiteral("DOCUMENTO"), QStringLiteral("DESCRICAO")};
    return fields;
}

// The view and the footer row sit in a layout with no margins, so the label's x position can be
// taken straight from the header: placeFooter uses the section's viewport position plus the view's
// frame.
void TF_ProcessarContabilizacaoInconsistencia::buildGrid()
{
    cxGrid1 = new QWidget(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* layout = new QVBoxLayout(cxGrid1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The model is a child of cxGrid1, so it goes with the grid's widgets; it is given the query
    // at the end of this method.
    DS_Inconsistencia = new toolkit::DBGridModel(cxGrid1);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    cxGrid1DBTableView1 = new QTableView(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setModel(DS_Inconsistencia);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->setWordWrap(false);
    cxGrid1DBTableView1->verticalHeader()->hide();
    // The row height follows the font: a text height of 13 pixels gives rows of 17.
    cxGrid1DBTableView1->verticalHeader()->setDefaultSectionSize(
        cxGrid1DBTableView1->fontMetrics().height() + 4);
    cxGrid1DBTableView1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(cxGrid1DBTableView1, 1);

    auto* footer = new QWidget(cxGrid1);
    footer->setObjectName(QStringLiteral("cxGrid1FooterRow"));
    // placeFooter leaves 2 pixels above and below the label: a text height of 13 gives a row of 21
    // and a label of 17.
    footer->setFixedHeight(cxGrid1DBTableView1->fontMetrics().height() + 8);
    cxGrid1Footer = new QLabel(footer);
    cxGrid1Footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    cxGrid1Footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cxGrid1Footer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(footer);
    AddClient(cxGrid1);

    // The count stays under the "Empresa" column when columns are resized or scrolled.
    QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { placeFooter(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeFooter(); });
    connect(cxGrid1DBTableView1->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeFooter(); });
    // Each reset of the model refreshes both the count and the position of the label.
    connect(DS_Inconsistencia, &QAbstractItemModel::modelReset, this, [this] {
        cxGrid1Footer->setText(FooterText());
        placeFooter();
    });
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);
}

// Walks the query's fields by index, which is taken as the view's column index. A field whose name
// is not in ColumnFields is hidden; this includes DESCRICAO_ERRO and every other column from i.*.
// A listed field gets its caption and, for the first five, its width.
void TF_ProcessarContabilizacaoInconsistencia::arrangeColumns()
{
    const QStringList& fields = ColumnFields();
    for (int i = 0; i < Q_Inconsistencia->FieldCount(); ++i) {
        keldo::db::TField& field = Q_Inconsistencia->Fields(i);
        const int column = int(fields.indexOf(field.FieldName().toUpper()));
        cxGrid1DBTableView1->setColumnHidden(i, column < 0);
        if (column < 0)
            continue;
        field.SetDisplayLabel(ColumnCaptions().at(column));
        // Only the first five positions have widths; Descrição keeps the width stretching gives
        // it.
        if (column < int(std::size(kColumnWidths)))
            cxGrid1DBTableView1->setColumnWidth(i, kColumnWidths[column]);
    }
    cxGrid1Footer->setText(FooterText());
    placeFooter();
}

// Keeps the count under the CODIGO_EMPRESA column, which moves when columns are scrolled or
// resized. The label is at least 40 pixels wide, even when the section is narrower. While the
// query is closed, column 0 is used.
void TF_ProcessarContabilizacaoInconsistencia::placeFooter()
{
    QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
    const int column = Q_Inconsistencia->Active()
                           ? Q_Inconsistencia->FieldByName(ColumnFields().first()).Index()
                           : 0;
    const int left = cxGrid1DBTableView1->frameWidth() + header->sectionViewportPosition(column);
    cxGrid1Footer->setGeometry(left, 2, std::max(header->sectionSize(column), 40),
                               cxGrid1Footer->parentWidget()->height() - 4);
}

QString TF_ProcessarContabilizacaoInconsistencia::FooterText() const
{
    // A closed query counts as 0 rows.
    const int count = Q_Inconsistencia->Active() ? Q_Inconsistencia->RecordCount() : 0;
    return keldo::format::FormatFloat(QStringLiteral("Total:,0"), count);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender)
{
    // The base runs first. The period is the server's date on both sides, so it spans a single
    // day; DataServidor is called once for each side.
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = keldo::data::NomeEmpresa(keldo::data::EmpresaAtual().toDouble());
    sPeriodoContabil = keldo::format::DateToStr(keldo::data::DataServidor()) +
                       QStringLiteral(" a ") +
                       keldo::format::DateToStr(keldo::data::DataServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*)
{
    // Prints straight to the printer device; RelatorioBeforePrint then fills the header from the
    // strings FormCreate set.
    Relatorio->setDeviceType(QStringLiteral("Printer"));
    Relatorio->Print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa->setCaption(sEmpresaContabil);
    pplbPeriodo->setCaption(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::buildReport()
{
    // Both the report and its pipeline are owned by this window through m_report and m_pipeline;
    // the pipeline reads Q_Inconsistencia, so the printed rows are the grid's rows in the grid's
    // order.
    m_report = std::make_unique<reporting::TppReport>(QStringLiteral("Relatorio"));
    Relatorio = m_report.get();
    m_pipeline = std::make_unique<querypipeline::QueryPipeline>(*Q_Inconsistencia,
                                                                QStringLiteral("Q_Relatorio"));
    Q_Relatorio = m_pipeline.get();
    Relatorio->setDataPipeline(Q_Relatorio);
    reporting::PageSetup& page = Relatorio->pageSetup();
    // About A4 portrait, with a wider bottom margin than the other three.
    page.paperWidth = 210.079;
    page.paperHeight = 296.863;
    page.orientation = reporting::PageSetup::Orientation::Portrait;
    page.marginTop = 6.35;
    page.marginLeft = 6.35;
    page.marginRight = 6.35;
    page.marginBottom = 19.05;
    page.documentName = QStringLiteral("Relação Inconsistências Contabilização");
    buildHeader(Relatorio->createBand(BandKind::PageHeader, 38.1));
    TppBand* detail = Relatorio->createBand(BandKind::Detail, 3.7);
    // Dynamic height lets the band grow with the stretching description memo.
    detail->setDynamicHeight(true);
    buildDetail(detail);
    buildFooter(Relatorio->createBand(BandKind::PageFooter, 5.0));
}

void TF_ProcessarContabilizacaoInconsistencia::buildHeader(TppBand* band)
{
    const FontSpec title{QStringLiteral("Arial"), 14, true};
    const FontSpec italic{QStringLiteral("Arial"), 9, false, true};
    const FontSpec small{QStringLiteral("Arial"), 8};
    // Right-aligned, so the title ends at 196.8, its left edge plus its width.
    label(band, QStringLiteral("ppLabel1"),
          QStringLiteral("Relação Inconsistências Contabilização"), 99.7, 11.4, 97.1, title,
          Alignment::Right);
    line(band, 0.3, 18.3, 202.1);
    label(band, QStringLiteral("ppLabel2"), QStringLiteral("Empresa:"), 0.8, 20.6, 14.0, italic);
    pplbEmpresa =
        label(band, QStringLiteral("pplbEmpresa"), QStringLiteral("-"), 15.6, 20.6, 113.2, italic);
    label(band, QStringLiteral("ppLabel3"), QStringLiteral("Período:"), 2.1, 25.4, 12.7, italic);
    pplbPeriodo =
        label(band, QStringLiteral("pplbPeriodo"), QStringLiteral("-"), 15.6, 25.4, 67.7, italic);
    line(band, 0.0, 32.8, 202.1);
    line(band, 0.0, 37.3, 202.1);
    // Seven edges for six titles. Each title spans to the next edge less 0.5: Empresa gets 13.2 -
    // 0.8 - 0.5 = 11.9.
    const double lefts[] = {0.8, 13.2, 40.2, 49.5, 86.5, 108.0, 202.1};
    for (int i = 0; i < ColumnCaptions().size(); ++i) {
        label(band, QStringLiteral("ppTitulo%1").arg(i + 1), ColumnCaptions().at(i), lefts[i], 33.3,
              lefts[i + 1] - lefts[i] - 0.5, small);
    }
}

void TF_ProcessarContabilizacaoInconsistencia::buildDetail(TppBand* band)
{
    const FontSpec small{QStringLiteral("Arial"), 8};
    struct Field
    {
        const char* name;
        double left;
        double width;
        Alignment alignment;
    };
    // Each text is as tall as the band, 3.7. Its name is ppDB followed by its field's name.
    const Field fields[] = {{"CODIGO_EMPRESA", 0.5, 11.1, Alignment::Right},
                            {"DATA", 13.2, 16.9, Alignment::Left},
                            {"CHAVE", 31.0, 17.5, Alignment::Right},
                            {"ESPECIE", 49.2, 36.0, Alignment::Left},
                            {"DOCUMENTO", 86.5, 20.6, Alignment::Left}};
    for (const Field& f : fields) {
        auto* text =
            band->add<reporting::TppDBText>(QStringLiteral("ppDB") + QString::fromLatin1(f.name));
        text->setDataPipeline(Q_Relatorio);
        text->setDataField(QString::fromLatin1(f.name));
        text->setGeometry(f.left, 0, f.width, 3.7);
        text->setFont(small);
        text->setAlignment(f.alignment);
    }
    // The whole description, not the grid's first 250 characters.
    auto* memo = band->add<reporting::TppDBMemo>(QStringLiteral("ppDBMemoDESCRICAO_ERRO"));
    memo->setDataPipeline(Q_Relatorio);
    memo->setDataField(QStringLiteral("DESCRICAO_ERRO"));
    // Starts at 108.0, the edge of the Descrição title in the header.
    memo->setGeometry(108.0, 0, 85.5, 3.7);
    memo->setFont(small);
    // Stretching lets a long description take several lines; the band's dynamic height follows it.
    memo->setStretch(true);
}

void TF_ProcessarContabilizacaoInconsistencia::buildFooter(TppBand* band)
{
    const FontSpec regular{QStringLiteral("Arial"), 9};
    // A rule at the top edge, a fixed caption on the left, then the print date and the page number
    // to the right.
    line(band, 0, 0, 202.1);
    label(band, QStringLiteral("ppLabel4"), QStringLiteral("Keldo - Sistemas Corporativos - RB"), 0,
          0.5, 52.7, regular);
    label(band, QStringLiteral("ppLabel5"), QStringLiteral("Emissão:"), 138.4, 0.5, 14.0, regular);
    auto* printed = band->add<reporting::TppSystemVariable>(QStringLiteral("ppSystemVariable1"));
    printed->setVarType(reporting::TppSystemVariable::VarType::PrintDateTime);
    printed->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    printed->setGeometry(153.7, 0.5, 16.4, 4.0);
    printed->setFont(regular);
    label(band, QStringLiteral("ppLabel6"), QStringLiteral("Pag.:"), 178.9, 0.5, 7.4, regular);
    auto* page = band->add<reporting::TppSystemVariable>(QStringLiteral("ppSystemVariable2"));
    page->setVarType(reporting::TppSystemVariable::VarType::PageNumber);
    // Right-aligned in a 1.9-wide box that ends at 196.9.
    page->setGeometry(195.0, 0.5, 1.9, 4.0);
    page->setFont(regular);
    page->setAlignment(Alignment::Right);
}

} // namespace keldo::windows
