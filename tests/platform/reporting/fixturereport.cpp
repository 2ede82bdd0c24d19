/*
 * Builds a fixed report over two in-memory cursors for the reporting tests. The constructor fills
 * the data cursor with fifteen rows, keys 1 to 15, for three suppliers with 3, 4 and 8 rows, and
 * fills the document cursor with three rows for keys 2 and 5. It then lays out a title, page
 * header, supplier and key groups, a stretching detail, a page footer and a summary on a 150 × 100
 * mm page. The members it keeps give tests access to groups, calcs, variables, the memo and the
 * check box, and the group balance variable appends each value it computes to balancesSeen.
 * makeFixture returns the report on the heap, where the this pointer captured by the event lambdas
 * stays fixed.
 */
#include "fixturereport.h"

#include "format/tdatetime.h"

namespace fixture {

namespace {

using keldo::format::EncodeDate;
using keldo::format::EncodeTime;

// Text cells are read as UTF-8, so notes such as the one with 'março' keep their accents.
CellValue txt(const char* s)
{
    return CellValue::fromText(QString::fromUtf8(s));
}

// The cell order must follow the column list given to data in the constructor: SUPPLIER,
// SUPPLIER_NAME, KEY, DATE, AMOUNT, PCT, COMPENSATED, NOTE.
void addRow(MemoryCursor& c, int supplier, const char* name, int key, double when, double amount,
            double pct, double comp, const char* note)
{
    c.appendRow({CellValue::fromInteger(supplier), txt(name), CellValue::fromInteger(key),
                 CellValue::fromDateTime(when), CellValue::fromFloat(amount),
                 CellValue::fromFloat(pct), CellValue::fromFloat(comp), txt(note)});
}

// Supplier 101 sums to 1234.5 − 200 + 0.004 = 1034.504, with a maximum compensation of 300.25.
// Supplier 202 sums to 10 + 20 + 30 + 40 = 100, with a maximum of 150. Supplier 303 sums to 8 ×
// 1000 = 8000, with a maximum of 0.
void fillData(MemoryCursor& c)
{
    const double d = EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 0);
    addRow(c, 101, "Alfa Ltda", 1, d, 1234.5, 12.345, 0, "Nota curta");
    // The long note exercises the stretching memo and the detail band's dynamic height.
    addRow(c, 101, "Alfa Ltda", 2, d + 1, -200, 100, 300.25,
           "Compensado pela nota fiscal 4711 emitida em março com desconto");
    // d + 2.5 is 07/03/2024 21:30, and the amount 0.004 rounds to 0,00 in the money format.
    addRow(c, 101, "Alfa Ltda", 3, d + 2.5, 0.004, 0, 0, "");
    for (int i = 0; i < 4; ++i)
        addRow(c, 202, "Beta S.A.", 4 + i, d + 3, 10.0 * (i + 1), 1.5, i == 2 ? 150 : 0, "B");
    for (int i = 0; i < 8; ++i)
        addRow(c, 303, "Gama ME", 8 + i, d + 4, 1000, 0.5, 0, "");
}

// Adds an element of type T named by the given text, with a fixed height of 3.5 and the given font
// and alignment.
template <class T>
T* text(Band* band, const char* name, double left, double top, double width, const FontSpec& font,
        Alignment align = Alignment::Left)
{
    T* t = band->add<T>(QString::fromUtf8(name));
    t->setGeometry(left, top, width, 3.5);
    t->setFont(font);
    t->setAlignment(align);
    return t;
}

// The caption also serves as the element's name.
Label* label(Band* band, const char* caption, double left, double top, double width,
             const FontSpec& font, Alignment align = Alignment::Left)
{
    Label* l = text<Label>(band, caption, left, top, width, font, align);
    l->setCaption(QString::fromUtf8(caption));
    return l;
}

// Fields start 0.5 below the band top, and callers that need another top reset the geometry
// afterwards, as the title and group header do.
DBText* field(Band* band, Pipeline* p, const char* f, double left, double width,
              const FontSpec& font, Alignment align = Alignment::Left, const char* fmt = "")
{
    DBText* t = text<DBText>(band, f, left, 0.5, width, font, align);
    t->setDataPipeline(p);
    t->setDataField(QString::fromUtf8(f));
    t->setDisplayFormat(QString::fromUtf8(fmt));
    return t;
}

Line* line(Band* band, double top, double width)
{
    Line* l = band->add<Line>(QStringLiteral("line"));
    l->setGeometry(0, top, width, 0.3);
    l->setWeight(0.75);
    return l;
}

// Calcs sit 1.0 below the band top, right-aligned and in the money format, and restart whenever
// the given group does.
DBCalc* calc(Band* band, Pipeline* p, const char* f, double left, double width,
             DBCalc::CalcType type, Group* reset, const FontSpec& font)
{
    DBCalc* c = text<DBCalc>(band, f, left, 1.0, width, font, Alignment::Right);
    c->setDataPipeline(p);
    c->setDataField(QString::fromUtf8(f));
    c->setCalcType(type);
    c->setResetGroup(reset);
    c->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    return c;
}

} // namespace

FixtureReport::FixtureReport()
    : data({"SUPPLIER", "SUPPLIER_NAME", "KEY", "DATE", "AMOUNT", "PCT", "COMPENSATED", "NOTE"}),
      docs({"KEY", "DOC"}), main(QStringLiteral("main")), docPipeline(QStringLiteral("docs"))
{
    fillData(data);
    docs.appendRow({CellValue::fromInteger(2), txt("NF 4711")});
    docs.appendRow({CellValue::fromInteger(2), txt("NF 4712")});
    docs.appendRow({CellValue::fromInteger(5), txt("OC 9")});
    docs.open();
    main.setCursor(&data);
    main.setCloseDataSource(true);
    docPipeline.setCursor(&docs);

    PageSetup& ps = report.pageSetup();
    ps.paperWidth = 150;
    ps.paperHeight = 100;
    // Margins of 5 leave 140 mm of width, which is the length of each line drawn below.
    ps.marginLeft = ps.marginTop = ps.marginRight = ps.marginBottom = 5;
    report.setDataPipeline(&main);
    // A fixed print time makes the footer's printed text reproducible: 05/03/2024 14:07.
    report.setPrintDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0));
    report.setOutlineEnabled(true);

    const FontSpec regular{"Arial", 8}, bold{"Arial", 8, true}, big{"Arial", 12, true};
    const FontSpec sans{"MS Sans Serif", 10};

    Band* title = report.createBand(BandKind::Title, 14);
    // A 2:1 picture in an 18 x 6 mm frame: stretched keeping its shape, 12 x 6, centred.
    Image* logo = title->add<Image>(QStringLiteral("logo"));
    logo->setGeometry(0, 0, 18, 6);
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    logo->setPicture(picture);
    label(title, "Relatório de Teste", 20, 0, 95, big, Alignment::Right);
    Shape* box = title->add<Shape>(QStringLiteral("box"));
    box->setGeometry(120, 0, 20, 5);
    box->setBrushColor(colorFromTColor(14145495));
    box->setPen(Qt::black, 0);
    label(title, "FIN081", 120, 0.5, 20, FontSpec{"Arial", 9, true}, Alignment::Center);
    line(title, 6, 140);
    field(title, &main, "SUPPLIER_NAME", 0, 60, regular)->setGeometry(0, 8, 60, 3.5);
    pending = title->add<CheckBox>(QStringLiteral("myCheckBox1"));
    pending->setGeometry(100, 8, 4, 4);
    pending->setChecked(true);
    label(title, "Pendentes", 105, 8, 20, sans);

    Band* header = report.createBand(BandKind::PageHeader, 5);
    header->setPrintOnLastPage(false);
    label(header, "Chave", 0, 0.5, 10, bold, Alignment::Right);
    label(header, "Data", 12, 0.5, 25, bold);
    label(header, "Valor", 38, 0.5, 22, bold, Alignment::Right);
    label(header, "%", 61, 0.5, 16, bold, Alignment::Right);
    label(header, "Compensado", 78, 0.5, 18, bold, Alignment::Right);
    label(header, "Nota", 98, 0.5, 26, bold);
    label(header, "Doc", 126, 0.5, 14, bold);
    line(header, 4.7, 140);

    supplierGroup = report.addGroup(&main, QStringLiteral("SUPPLIER"));
    supplierGroup->setKeepTogether(true);
    Band* gh = supplierGroup->header();
    gh->setHeight(7);
    label(gh, "Fornecedor:", 0, 1.5, 18, bold, Alignment::Right);
    field(gh, &main, "SUPPLIER", 19, 10, bold)->setGeometry(19, 1.5, 10, 3.5);
    field(gh, &main, "SUPPLIER_NAME", 30, 60, bold)->setGeometry(30, 1.5, 60, 3.5);
    Band* gf = supplierGroup->footer();
    gf->setHeight(6);
    line(gf, 0.3, 140);
    label(gf, "Total:", 0, 1.0, 10, bold);
    // groupSum and groupMax reset with each supplier, and the balance variable below subtracts the
    // maximum compensation from the sum.
    groupSum = calc(gf, &main, "AMOUNT", 38, 22, DBCalc::CalcType::Sum, supplierGroup, bold);
    groupMax =
        calc(gf, &main, "COMPENSATED", 78, 18, DBCalc::CalcType::Maximum, supplierGroup, bold);
    groupMax->setBlankWhenZero(true);
    groupBalance = text<Variable>(gf, "Variable1", 100, 1.0, 22, bold, Alignment::Right);
    groupBalance->setDataType(Variable::DataType::Currency);
    groupBalance->setDisplayFormat(QStringLiteral("#,0.00;(#,0.00)"));
    // Supplier 101 gives 1034.504 − 300.25 = 734.254, shown as 734,25. Supplier 202 gives 100 −
    // 150 = −50, which the second section shows as (50,00).
    groupBalance->OnCalc = [this](QVariant& value) {
        value = groupSum->Value() - groupMax->Value();
        balancesSeen.push_back(value.toDouble());
    };

    // KEY is unique per row, so each key group holds a single detail row.
    keyGroup = report.addGroup(&main, QStringLiteral("KEY"));
    keyGroup->setKeepTogether(true);

    Band* detail = report.createBand(BandKind::Detail, 4.5);
    detail->setDynamicHeight(true);
    DBText* key = field(detail, &main, "KEY", 0, 10, regular, Alignment::Right);
    // Column 2 of data is KEY by position, so docs is moved to a row matching the key being
    // printed.
    key->OnPrint = [this] { docs.locate(QStringLiteral("KEY"), data.displayText(2)); };
    field(detail, &main, "DATE", 12, 25, regular, Alignment::Left, "dd/mm/yyyy hh:nn");
    field(detail, &main, "AMOUNT", 38, 22, regular, Alignment::Right, "#,0.00;-#,0.00");
    field(detail, &main, "PCT", 61, 16, regular, Alignment::Right, "0.00 %");
    field(detail, &main, "COMPENSATED", 78, 18, regular, Alignment::Right, "#,0.00;-#,0.00")
        ->setBlankWhenZero(true);
    note = text<DBMemo>(detail, "NOTE", 98, 0.5, 26, regular);
    note->setDataPipeline(&main);
    note->setDataField(QStringLiteral("NOTE"));
    note->setStretch(true);
    field(detail, &docPipeline, "DOC", 126, 14, regular);

    Band* footer = report.createBand(BandKind::PageFooter, 6);
    line(footer, 0.5, 140);
    SystemVariable* when = text<SystemVariable>(footer, "printed", 0, 1.5, 30, regular);
    when->setVarType(SystemVariable::VarType::PrintDateTime);
    when->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    label(footer, "Página:", 110, 1.5, 12, regular);
    SystemVariable* page =
        text<SystemVariable>(footer, "page", 125, 1.5, 15, regular, Alignment::Right);
    page->setVarType(SystemVariable::VarType::PageNumber);

    Band* summary = report.createBand(BandKind::Summary, 6);
    line(summary, 0.3, 140);
    label(summary, "TOTAL", 0, 1.0, 10, bold);
    // Null reset groups make these totals span the whole report: 9134.504 for AMOUNT and 300.25 +
    // 150 = 450.25 for COMPENSATED, so the grand balance is 8684.254.
    totalSum = calc(summary, &main, "AMOUNT", 38, 22, DBCalc::CalcType::Sum, nullptr, bold);
    totalComp = calc(summary, &main, "COMPENSATED", 78, 18, DBCalc::CalcType::Sum, nullptr, bold);
    totalComp->setBlankWhenZero(true);
    grandBalance = text<Variable>(summary, "Variable2", 100, 1.0, 22, bold, Alignment::Right);
    grandBalance->setDataType(Variable::DataType::Currency);
    grandBalance->setDisplayFormat(QStringLiteral("#,0.00;(#,0.00)"));
    grandBalance->OnCalc = [this](QVariant& value) {
        value = totalSum->Value() - totalComp->Value();
    };
}

std::unique_ptr<FixtureReport> makeFixture()
{
    return std::make_unique<FixtureReport>();
}

} // namespace fixture
