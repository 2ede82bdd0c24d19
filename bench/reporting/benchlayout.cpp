/*
 * Supplies a generated row source and a report laid out over it for the reporting benchmarks.
 * GeneratedCursor derives every field of row m_row from the row number alone, so any number of
 * rows costs no storage and every run sees the same data. BenchReport hands the cursor to a
 * pipeline and builds the bands on it: a title, a page header of column titles, an outer group on
 * CODIGO_FORNECEDOR with a grey header bar and footer totals, an inner group on CHAVE, a detail
 * band, a page footer and a summary. The position of each name in kFields is its index in every
 * switch below.
 */
#include "benchlayout.h"

#include "format/tdatetime.h"

namespace bench {

using namespace keldo::reporting;

namespace {

// Index i here is case i in value, displayTextTo and kind, and the detail band pairs entry i with
// kColumns[i] for i below 13, so reordering breaks all four.
const QStringList kFields{"CODIGO_EMPRESA",
                          "CHAVE",
                          "NUMERO_TITULO",
                          "DATA",
                          "ORDEM_COMPRA",
                          "ID_ORDEM_VENDA",
                          "VALOR_ADIANTAMENTO",
                          "COMPENSADO",
                          "RESARCIDO",
                          "SALDO",
                          "DOC",
                          "DATA_DOC",
                          "VALOR_DOC",
                          "CODIGO_FORNECEDOR",
                          "DESCRICAO_FORNECEDOR"};

// One detail column: the same title, position, width and alignment serve the page header, the
// group header titles and the detail field; an empty format sets no display pattern.
struct Column
{
    const char* title;
    Alignment align;
    double left, width;
    const char* format;
};

// Thirteen entries, for fields 0 to 12; the supplier fields 13 and 14 appear only in the group
// header.
const Column kColumns[] = {
    {"Empresa", Alignment::Right, 0.5, 13.8, ""},
    {"Chave", Alignment::Right, 15.3, 13.2, ""},
    {"Título", Alignment::Left, 30.2, 17.2, ""},
    {"Data", Alignment::Left, 48.7, 15.3, "dd/mm/yyyy"},
    {"O. Compra", Alignment::Left, 64.8, 20.1, ""},
    {"O. Venda", Alignment::Left, 86.0, 14.5, ""},
    {"Adiantamento", Alignment::Right, 102.1, 21.7, "#,0.00;-#,0.00"},
    {"Compensado", Alignment::Right, 126.2, 19.8, "#,0.00;-#,0.00"},
    {"Ressarcido", Alignment::Right, 146.8, 25.4, "#,0.00;-#,0.00"},
    {"Saldo", Alignment::Right, 177.3, 17.5, "#,0.00;-#,0.00"},
    {"Tit/Docto", Alignment::Left, 199.8, 34.7, ""},
    {"Data", Alignment::Left, 232.3, 19.6, "dd/mm/yyyy"},
    {"Valor", Alignment::Right, 255.9, 17.3, "#,0.00;-#,0.00"},
};

// Suppliers of 1 to 12 advances, in turn.
int supplierOf(int row)
{
    // Six consecutive rows per supplier: rows 0 to 5 give 1, rows 6 to 11 give 2, row 13 gives 3.
    return row / 6 + 1;
}

// Adds a T named `name` with a fixed height of 3.5 and returns it so the caller can go on setting
// caption or data field.
template <class T>
T* put(Band* band, const QString& name, double left, double top, double width, const FontSpec& font,
       Alignment align = Alignment::Left)
{
    T* t = band->add<T>(name);
    t->setGeometry(left, top, width, 3.5);
    t->setFont(font);
    t->setAlignment(align);
    return t;
}

void columnTitles(Band* band, double top, const FontSpec& font)
{
    for (const Column& c : kColumns)
        put<Label>(band, QString::fromUtf8(c.title), c.left, top, c.width, font, c.align)
            ->setCaption(QString::fromUtf8(c.title));
}

// A horizontal rule across the full 284.3 width at `top`.
void line(Band* band, double top)
{
    Line* l = band->add<Line>(QStringLiteral("line"));
    l->setGeometry(0, top, 284.3, 0.3);
}

// One text cell as a row source hands it over: the text built from its parts over the storage of
// the last one (the direct writer among the peers prints its cells with snprintf into a buffer;
// QString::arg would parse a pattern for every cell and cost a fifth of the layout).
void numberedTo(QString& out, QLatin1StringView prefix, qint64 number, QStringView suffix = {})
{
    // A quint64 has at most 20 decimal digits, so 24 is always enough.
    char16_t digits[24];
    int d = 0;
    const bool negative = number < 0;
    // Negating in unsigned arithmetic keeps the most negative qint64 from overflowing.
    quint64 rest = negative ? 0 - quint64(number) : quint64(number);
    // do/while so that zero still writes one digit; digits come out least significant first.
    do {
        digits[d++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    // Sized exactly before writing through data(): prefix "AD-" and number 42 give five
    // characters, "AD-42".
    out.resize(prefix.size() + (negative ? 1 : 0) + d + suffix.size());
    QChar* p = out.data();
    for (char c : prefix)
        *p++ = QLatin1Char(c);
    if (negative)
        *p++ = u'-';
    // Reads the buffer backwards to restore the most significant digit first.
    while (d > 0)
        *p++ = digits[--d];
    for (QChar c : suffix)
        *p++ = c;
}

QString numbered(QLatin1StringView prefix, qint64 number, QStringView suffix = {})
{
    QString out;
    numberedTo(out, prefix, number, suffix);
    return out;
}

} // namespace

// Upper-cases the name, so "chave" finds CHAVE; an unknown name gives -1.
int GeneratedCursor::fieldIndex(const QString& name) const
{
    return int(kFields.indexOf(name.toUpper()));
}

// Each field is a fixed formula of the row. For row 1234: CHAVE 101234, NUMERO_TITULO "AD-1234",
// ORDEM_COMPRA 1234 % 997 = 237, so "237/2024", VALOR_ADIANTAMENTO 1000 + 234 × 13.37 = 4128.58.
// Indexes outside 0 to 14 give an empty CellValue.
CellValue GeneratedCursor::value(int index) const
{
    const int r = m_row;
    switch (index) {
    case 0:
        return CellValue::fromInteger(1);
    case 1:
        return CellValue::fromInteger(100000 + r);
    case 2:
        return CellValue::fromText(numbered(QLatin1StringView("AD-"), r));
    case 3:
        // Cycles through 365 consecutive day serials.
        return CellValue::fromDateTime(45292 + r % 365);
    case 4:
        return CellValue::fromText(numbered({}, r % 997, u"/2024"));
    case 5:
        return CellValue::fromInteger(r % 503);
    case 6:
        return CellValue::fromFloat(1000.0 + (r % 1000) * 13.37);
    case 7:
        // Zero on every third row, and RESARCIDO below is nonzero only on every fifth, so the
        // detail cells with blank-when-zero leave gaps.
        return CellValue::fromFloat(r % 3 == 0 ? 0.0 : (r % 1000) * 3.1);
    case 8:
        return CellValue::fromFloat(r % 5 == 0 ? 250.5 : 0.0);
    case 9:
        return CellValue::fromFloat(-120.25 + r % 100);
    case 10:
        return CellValue::fromText(numbered(QLatin1StringView("NF "), r * 7 % 99991));
    case 11:
        return CellValue::fromDateTime(45300 + r % 300);
    case 12:
        return CellValue::fromFloat(500.0 + r % 77);
    case 13:
        return CellValue::fromInteger(supplierOf(r));
    case 14:
        return CellValue::fromText(
            numbered(QLatin1StringView("Fornecedor "), supplierOf(r), u" Comércio Ltda"));
    }
    return {};
}

QString GeneratedCursor::displayText(int index) const
{
    return displayTextOf(value(index));
}

// Text and integer fields are written straight into `out` without a CellValue; dates, floats (3, 6
// to 9, 11, 12) and unknown indexes fall back to displayText. These formulas must stay in step
// with value, or the two paths print different text for the same cell.
void GeneratedCursor::displayTextTo(int index, QString& out) const
{
    const int r = m_row;
    switch (index) {
    case 0:
        return numberedTo(out, {}, 1);
    case 1:
        return numberedTo(out, {}, 100000 + r);
    case 2:
        return numberedTo(out, QLatin1StringView("AD-"), r);
    case 4:
        return numberedTo(out, {}, r % 997, u"/2024");
    case 5:
        return numberedTo(out, {}, r % 503);
    case 10:
        return numberedTo(out, QLatin1StringView("NF "), r * 7 % 99991);
    case 13:
        return numberedTo(out, {}, supplierOf(r));
    case 14:
        return numberedTo(out, QLatin1StringView("Fornecedor "), supplierOf(r), u" Comércio Ltda");
    }
    out = displayText(index);
}

// Must agree with the CellValue each case of value returns; unknown indexes report Null.
CellValue::Kind GeneratedCursor::kind(int index) const
{
    switch (index) {
    case 0:
    case 1:
    case 5:
    case 13:
        return CellValue::Kind::Integer;
    case 2:
    case 4:
    case 10:
    case 14:
        return CellValue::Kind::Text;
    case 3:
    case 11:
        return CellValue::Kind::DateTime;
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
        return CellValue::Kind::Float;
    }
    return CellValue::Kind::Null;
}

BenchReport::BenchReport(int rows) : cursor(rows), pipeline(QStringLiteral("ppDBPipeline1"))
{
    // The pipeline reads rows from this member cursor.
    pipeline.setCursor(&cursor);
    pipeline.setCloseDataSource(true);
    report.setDataPipeline(&pipeline);
    PageSetup& ps = report.pageSetup();
    ps.orientation = PageSetup::Orientation::Landscape;
    // A fixed print date and time instead of the clock, so the footer text is the same on every
    // run.
    report.setPrintDateTime(45356.5);
    const FontSpec regular{"Arial", 8}, bold{"Arial", 8, true}, ten{"Arial", 10};

    Band* title = report.createBand(BandKind::Title, 48.4);
    put<Label>(title, "t", 110.9, 5, 170.1, FontSpec{"Arial", 14, true}, Alignment::Right)
        ->setCaption(QStringLiteral("Acompanhamento de Adiantamento a Fornecedores - Analítico"));
    line(title, 15.9);
    line(title, 42.3);

    Band* header = report.createBand(BandKind::PageHeader, 6.9);
    // The column titles are not repeated on the last page.
    header->setPrintOnLastPage(false);
    columnTitles(header, 1.5, bold);
    line(header, 6.3);

    // The outer group breaks every six rows, when supplierOf changes.
    Group* supplier = report.addGroup(&pipeline, QStringLiteral("CODIGO_FORNECEDOR"));
    supplier->setKeepTogether(true);
    Band* gh = supplier->header();
    gh->setHeight(15.6);
    Shape* bar = gh->add<Shape>(QStringLiteral("bar"));
    bar->setGeometry(0, 3.4, 284.3, 5.3);
    bar->setBrushColor(QColor(0xC0, 0xC0, 0xC0));
    bar->setPen(Qt::black, 0);
    put<Label>(gh, "f", 1.6, 4.0, 19.1, ten, Alignment::Right)->setCaption("Fornecedor:");
    DBText* name = put<DBText>(gh, "DESCRICAO_FORNECEDOR", 21.4, 4.0, 159.5, ten);
    name->setDataPipeline(&pipeline);
    name->setDataField(QStringLiteral("DESCRICAO_FORNECEDOR"));
    columnTitles(gh, 10.0, bold);
    line(gh, 15.3);

    Band* gf = supplier->footer();
    gf->setHeight(5.6);
    line(gf, 0.2);
    put<Label>(gf, "total", 1.1, 1.2, 10, bold)->setCaption("Total:");
    // Every total is reset at each supplier break and printed right-aligned in the group footer at
    // the given column.
    auto calc = [&](const char* field, double left, double width, DBCalc::CalcType type) {
        DBCalc* c = put<DBCalc>(gf, field, left, 1.2, width, bold, Alignment::Right);
        c->setDataPipeline(&pipeline);
        c->setDataField(QString::fromUtf8(field));
        c->setCalcType(type);
        c->setResetGroup(supplier);
        c->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
        return c;
    };
    DBCalc* sum = calc("VALOR_ADIANTAMENTO", 102.2, 21.7, DBCalc::CalcType::Sum);
    // COMPENSADO and RESARCIDO take the maximum over the group, not the sum; the balance below
    // subtracts those maxima from the summed advances.
    DBCalc* comp = calc("COMPENSADO", 126.2, 19.8, DBCalc::CalcType::Maximum);
    DBCalc* res = calc("RESARCIDO", 146.9, 25.4, DBCalc::CalcType::Maximum);
    comp->setBlankWhenZero(true);
    res->setBlankWhenZero(true);
    Variable* balance = put<Variable>(gf, "Variable1", 177.3, 1.2, 17.5, bold, Alignment::Right);
    balance->setDataType(Variable::DataType::Currency);
    balance->setDisplayFormat(QStringLiteral("#,0.00;(#,0.00)"));
    // Captures the three calc pointers by value and reads their current values each time the
    // footer is calculated; negative results use the bracketed format.
    balance->OnCalc = [=](QVariant& v) { v = sum->Value() - comp->Value() - res->Value(); };

    // CHAVE is 100000 + row, different on every row, so each inner group holds exactly one detail
    // row.
    report.addGroup(&pipeline, QStringLiteral("CHAVE"))->setKeepTogether(true);

    Band* detail = report.createBand(BandKind::Detail, 4.5);
    detail->setDynamicHeight(true);
    // The first 13 fields, each under its column; blank-when-zero only for COMPENSADO and
    // RESARCIDO (7 and 8).
    for (int i = 0; i < 13; ++i) {
        const Column& c = kColumns[i];
        DBText* t = put<DBText>(detail, kFields[i], c.left, 0.5, c.width, regular, c.align);
        t->setDataPipeline(&pipeline);
        t->setDataField(kFields[i]);
        t->setDisplayFormat(QString::fromUtf8(c.format));
        t->setBlankWhenZero(i == 7 || i == 8);
    }

    Band* footer = report.createBand(BandKind::PageFooter, 6.9);
    line(footer, 0.3);
    put<Label>(footer, "sw", 1.3, 1.5, 40, regular)->setCaption("TARNELLO Software");
    SystemVariable* when = put<SystemVariable>(footer, "when", 190.5, 1.5, 25, regular);
    when->setVarType(SystemVariable::VarType::PrintDateTime);
    when->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    SystemVariable* page =
        put<SystemVariable>(footer, "page", 270.9, 1.5, 11, regular, Alignment::Right);
    page->setVarType(SystemVariable::VarType::PageNumber);

    Band* summary = report.createBand(BandKind::Summary, 8.7);
    line(summary, 0.5);
    put<Label>(summary, "TOTAL", 1.1, 2.0, 10, bold)->setCaption("TOTAL");
    line(summary, 8.0);
}

} // namespace bench
