#include "report/reportworkbook.h"

#include "exporting/txlsreadwrite.h"

#include "files/besidetarget.h"

#include "report/advanceaging.h"
#include "report/advancereport.h"
#include "report/reportqueries.h"
#include "format/formatting.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "bridge/decimal.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace keldo::report {

using exporting::XlsError;
using exporting::xlsText;

namespace {

using report::AdvanceFilter;

QString cannotWrite(const QString& file, const QString& reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo '%1': %2").arg(file, reason);
}

struct WorkbookClose
{
    void operator()(lxw_workbook* workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

// "A", "B", ..., "AA": a column's letters for a formula.
QString columnName(int col)
{
    QString name;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// A column of the sheet: its title, width and what a line puts in it.
enum class Cell
{
    Text,    // the field's text
    Number,  // the field as a number (a text field holding one too)
    Amount,  // a number in the amount format, summed by the subtotals
    Date,    // the field as a date
    Share,   // a percentage field as a fraction, in the percent format, summed by the subtotals
    Balance, // the line's value less compensated less reimbursed (amount format, summed)
    AdvanceValue,   // the advance's value the caller gives (amount format)
    RunningBalance, // the balance the caller gives (amount format)
};
struct Column
{
    const char* title;
    const char* field;
    Cell cell;
    double width;
};

bool summed(Cell cell)
{
    return cell == Cell::Amount || cell == Cell::Share || cell == Cell::Balance;
}

// Amounts the workbook works out itself (balances, shares, the values stored with the subtotals)
// are worked out in decimal, as the statements work out theirs: 500.00 - 499.99 is stored as
// 0.01, the value a spreadsheet shows and Oracle's NUMBER holds.
using bridge::decimalAdd;
using bridge::decimalDivide;
using bridge::decimalSubtract;

class Book
{
public:
    Book(const QString& target, const std::string& temporary) : m_target(target)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_book.reset(workbook_new_opt(temporary.c_str(), &options));
        if (!m_book)
            throw XlsError(cannotWrite(target, QStringLiteral("sem memória")));
        title = format(true, 14);
        bold = format(true);
        header = format(true);
        format_set_bottom(header, LXW_BORDER_THIN);
        amount = format(false, 0, "#,##0.00;(#,##0.00)");
        amountBold = format(true, 0, "#,##0.00;(#,##0.00)");
        share = format(false, 0, "0.00%");
        shareBold = format(true, 0, "0.00%");
        date = format(false, 0, "dd/mm/yyyy");
    }

    lxw_worksheet* sheet(const QString& name)
    {
        lxw_worksheet* ws = workbook_add_worksheet(m_book.get(), name.toUtf8().constData());
        if (!ws)
            throw XlsError(cannotWrite(m_target, QStringLiteral("planilha '%1'").arg(name)));
        return ws;
    }
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw XlsError(cannotWrite(m_target, QString::fromUtf8(lxw_strerror(error))));
    }
    void close() { check(workbook_close(m_book.release())); }

    lxw_format *title, *bold, *header, *amount, *amountBold, *share, *shareBold, *date;

private:
    lxw_format* format(bool isBold, double size = 0, const char* numFormat = nullptr)
    {
        lxw_format* f = workbook_add_format(m_book.get());
        if (isBold)
            format_set_bold(f);
        if (size > 0)
            format_set_font_size(f, size);
        if (numFormat)
            format_set_num_format(f, numFormat);
        return f;
    }

    QString m_target;
    std::unique_ptr<lxw_workbook, WorkbookClose> m_book;
};

// Writes one sheet's rows in order (constant memory: a row is complete before the next).
class Rows
{
public:
    Rows(Book& book, lxw_worksheet* ws) : m_book(book), m_ws(ws) {}

    int row() const { return m_row; }
    void nextRow() { ++m_row; }
    void setLevel(int level)
    {
        lxw_row_col_options options{};
        options.level = uint8_t(level);
        m_book.check(
            worksheet_set_row_opt(m_ws, lxw_row_t(m_row), LXW_DEF_ROW_HEIGHT, nullptr, &options));
    }
    void text(int col, const QString& value, lxw_format* f = nullptr)
    {
        if (!value.isEmpty())
            m_book.check(worksheet_write_string(m_ws, lxw_row_t(m_row), lxw_col_t(col),
                                                xlsText(value).constData(), f));
    }
    void number(int col, double value, lxw_format* f = nullptr)
    {
        m_book.check(worksheet_write_number(m_ws, lxw_row_t(m_row), lxw_col_t(col), value, f));
    }
    void formula(int col, const QString& formula, double value, lxw_format* f)
    {
        m_book.check(worksheet_write_formula_num(m_ws, lxw_row_t(m_row), lxw_col_t(col),
                                                 formula.toUtf8().constData(), f, value));
    }
    void widths(const std::vector<double>& widths)
    {
        for (std::size_t c = 0; c < widths.size(); ++c)
            m_book.check(
                worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr));
    }
    // The header row: frozen, with an auto-filter down to `lastRow`. Called on the header row:
    // in constant-memory mode a range may not begin above the row being written.
    void freezeAndFilter(int headerRow, int lastRow, int lastCol)
    {
        worksheet_freeze_panes(m_ws, lxw_row_t(headerRow + 1), 0);
        m_book.check(worksheet_autofilter(m_ws, lxw_row_t(headerRow), 0,
                                          lxw_row_t(std::max(lastRow, headerRow)),
                                          lxw_col_t(lastCol)));
    }
    lxw_worksheet* sheet() const { return m_ws; }

private:
    Book& m_book;
    lxw_worksheet* m_ws;
    int m_row = 0;
};

QString cellDate(format::TDateTime date)
{
    return format::FormatDateTime(QStringLiteral("dd/mm/yyyy"), date);
}

QString fieldText(db::TQuery& query, const char* name)
{
    db::TField* field = query.FindField(QString::fromLatin1(name));
    return field && !query.IsEmpty() ? field->DisplayText() : QString();
}

// Title and filter block: what the layout's title prints, from the first row as the layout
// reads it and from the run's filter.
void writeTitle(Rows& rows, Book& book, db::TQuery& query, const AdvanceFilter& filter,
                const QString& title)
{
    rows.text(0, title, book.title);
    rows.nextRow();
    query.First();
    const QString yes = QStringLiteral("Sim"), no = QStringLiteral("Não");
    const std::pair<QString, QString> lines[] = {
        {QStringLiteral("Empresa:"), fieldText(query, "RAZAO_SOCIAL_EMPRESA")},
        {QStringLiteral("Fornecedor:"), fieldText(query, "RAZAO_FORNECEDOR")},
        {QStringLiteral("Conta Contábil:"), fieldText(query, "CONTA_CONTABIL")},
        {QStringLiteral("Período:"),
         cellDate(filter.dataInicial) + QStringLiteral(" a ") + cellDate(filter.dataFinal)},
        {QStringLiteral("Data Base:"), cellDate(filter.baseDate)},
        {QStringLiteral("Ordem Compra:"), fieldText(query, "P_ORDEM_COMPRA")},
        {QStringLiteral("Ordem Venda:"), fieldText(query, "P_ORDEM_VENDA")},
        {QStringLiteral("Pendentes:"), filter.pendentes ? yes : no},
        {QStringLiteral("Compensados:"), filter.compensados ? yes : no},
    };
    for (const auto& [caption, value] : lines) {
        rows.text(0, caption, book.bold);
        rows.text(1, value);
        rows.nextRow();
    }
    rows.nextRow();
}

void writeHeader(Rows& rows, Book& book, const std::vector<Column>& columns)
{
    std::vector<double> widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        rows.text(int(c), QString::fromUtf8(columns[c].title), book.header);
        widths.push_back(columns[c].width);
    }
    rows.widths(widths);
}

// What a caller gives a line beside its fields.
struct Given
{
    double advanceValue = 0;
    double runningBalance = 0;
};

// One line: each column from its field or from `given`; adds the summed columns' values to
// `sums`.
void writeLine(Rows& rows, Book& book, db::TQuery& query, const std::vector<db::TField*>& fields,
               const std::vector<Column>& columns, std::vector<double>& sums,
               const Given& given = {})
{
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const Column& column = columns[c];
        const db::TField* field = fields[c];
        double value = 0;
        switch (column.cell) {
        case Cell::Text:
            rows.text(int(c), field->DisplayText());
            continue;
        case Cell::Number:
            if (field->IsNull())
                continue;
            if (field->DataType() == db::ftFloat || field->DataType() == db::ftInteger)
                rows.number(int(c), field->AsFloat());
            else
                rows.text(int(c), field->DisplayText());
            continue;
        case Cell::Date:
            if (!field->IsNull())
                rows.number(int(c), field->AsDateTime(), book.date);
            continue;
        case Cell::Amount:
            if (field->IsNull())
                continue;
            value = field->AsFloat();
            rows.number(int(c), value, book.amount);
            break;
        case Cell::Share:
            if (field->IsNull())
                continue;
            value = decimalDivide(field->AsFloat(), 100.0);
            rows.number(int(c), value, book.share);
            break;
        case Cell::Balance:
            value = decimalSubtract(
                decimalSubtract(query.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).AsFloat(),
                                query.FieldByName(QStringLiteral("T_COMPENSADO")).AsFloat()),
                query.FieldByName(QStringLiteral("T_RESARCIDO")).AsFloat());
            rows.number(int(c), value, book.amount);
            break;
        case Cell::AdvanceValue:
            rows.number(int(c), given.advanceValue, book.amount);
            continue;
        case Cell::RunningBalance:
            rows.number(int(c), given.runningBalance, book.amount);
            continue;
        }
        sums[c] = decimalAdd(sums[c], value);
    }
}

// SUBTOTAL(9, ...) over the rows [first, last] of column `col`, with the value it computes
// stored beside it. Over no rows at all (an empty selection) the total is the number 0: a range
// cannot be empty, and any other would hold the total's own cell or rows that are no lines.
void writeSubtotalCell(Rows& rows, int col, int first, int last, double value, lxw_format* f)
{
    if (last < first) {
        rows.number(col, 0.0, f);
        return;
    }
    const QString name = columnName(col);
    rows.formula(col,
                 QStringLiteral("=SUBTOTAL(9,%1%2:%1%3)")
                     .arg(name, QString::number(first + 1), QString::number(last + 1)),
                 value, f);
}

// A subtotal row: a SUBTOTAL cell over the rows [first, last] of each summed column.
void writeSubtotal(Rows& rows, Book& book, const std::vector<Column>& columns, const QString& label,
                   int first, int last, const std::vector<double>& sums)
{
    rows.text(0, label, book.bold);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (summed(columns[c].cell))
            writeSubtotalCell(rows, int(c), first, last, sums[c],
                              columns[c].cell == Cell::Share ? book.shareBold : book.amountBold);
    }
}

// The report's lines per supplier (one outline level), the suppliers' subtotals and the total.
void writeReportSheet(Book& book, db::TQuery& query, const AdvanceFilter& filter)
{
    const bool analytic = filter.analitico;
    const std::vector<Column> columns =
        analytic ? std::vector<Column>{{"Fornecedor", "DESCRICAO_FORNECEDOR", Cell::Text, 42},
                                       {"Empresa", "CODIGO_EMPRESA", Cell::Number, 9},
                                       {"Chave", "CHAVE", Cell::Number, 10},
                                       {"Título", "NUMERO_TITULO", Cell::Number, 10},
                                       {"Data", "DATA", Cell::Date, 11},
                                       {"O. Compra", "ORDEM_COMPRA", Cell::Text, 11},
                                       {"O. Venda", "ID_ORDEM_VENDA", Cell::Number, 10},
                                       {"Adiantamento", "VALOR_ADIANTAMENTO", Cell::Amount, 15},
                                       {"Compensado", "T_COMPENSADO", Cell::Amount, 15},
                                       {"Ressarcido", "T_RESARCIDO", Cell::Amount, 15},
                                       {"Saldo", "CHAVE", Cell::Balance, 15}}
                 : std::vector<Column>{{"Fornecedor", "DESCRICAO_FORNECEDOR", Cell::Text, 42},
                                       {"Total", "VALOR_ADIANTAMENTO", Cell::Amount, 15},
                                       {"%", "PERCENTUAL", Cell::Share, 9},
                                       {"Compensado", "COMPENSADO", Cell::Amount, 15},
                                       {"Ressarcido", "RESARCIDO", Cell::Amount, 15},
                                       {"Saldo", "SALDO", Cell::Amount, 15}};
    Rows rows(book, book.sheet(QStringLiteral("Relatório")));
    worksheet_outline_settings(rows.sheet(), LXW_TRUE, LXW_TRUE, LXW_FALSE, LXW_FALSE);
    writeTitle(rows, book, query, filter,
               QStringLiteral("Acompanhamento de Adiantamento a Fornecedores - ") +
                   (analytic ? QStringLiteral("Analítico") : QStringLiteral("Sintético")));
    db::TField& supplier = query.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"));
    db::TField& description = query.FieldByName(QStringLiteral("DESCRICAO_FORNECEDOR"));
    // The rows below the header are known before they are written: a line per record and a
    // subtotal per supplier.
    int lineRows = 0;
    QString previous;
    for (query.First(); !query.Eof(); query.Next(), ++lineRows) {
        if (lineRows == 0 || supplier.AsString() != previous)
            ++lineRows;
        previous = supplier.AsString();
    }
    const int headerRow = rows.row();
    writeHeader(rows, book, columns);
    rows.freezeAndFilter(headerRow, headerRow + lineRows, int(columns.size()) - 1);
    rows.nextRow();

    std::vector<db::TField*> fields;
    for (const Column& c : columns)
        fields.push_back(&query.FieldByName(QString::fromLatin1(c.field)));
    const int firstLine = rows.row();
    std::vector<double> groupSums(columns.size()), totalSums(columns.size());
    query.First();
    while (!query.Eof()) {
        const QString code = supplier.AsString();
        const QString name = description.AsString();
        const int first = rows.row();
        std::fill(groupSums.begin(), groupSums.end(), 0.0);
        for (; !query.Eof() && supplier.AsString() == code; query.Next()) {
            rows.setLevel(1);
            writeLine(rows, book, query, fields, columns, groupSums);
            rows.nextRow();
        }
        writeSubtotal(rows, book, columns, QStringLiteral("Total ") + name, first, rows.row() - 1,
                      groupSums);
        rows.nextRow();
        for (std::size_t c = 0; c < columns.size(); ++c)
            totalSums[c] = decimalAdd(totalSums[c], groupSums[c]);
    }
    writeSubtotal(rows, book, columns, QStringLiteral("TOTAL"), firstLine, rows.row() - 1,
                  totalSums);
}

// The running balance of each advance over the document list, worked out as the detailed
// analytic layout works out the balance of its lines: an advance is a line of the advance list.
// A key with one line is one advance, whose balance runs from the line's value over every
// document of the key; a key with several lines (one title, advance records of different
// values) shares its documents out by the advanced value each carries; a document whose key has
// no line runs from its own value. The document list's own SALDO runs over every advance record
// of a title together, so it is not the balance of any one of them.
class AdvanceBalances
{
public:
    // Reads the advance list from its first row to its end.
    explicit AdvanceBalances(db::TQuery& advances)
    {
        db::TField& chave = advances.FieldByName(QStringLiteral("CHAVE"));
        db::TField& valor = advances.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"));
        for (advances.First(); !advances.Eof(); advances.Next()) {
            Lines& lines = m_lines[chave.AsFloat()];
            if (lines.count++ == 0)
                lines.value = valor.AsFloat();
        }
    }

    struct Figures
    {
        double advance; // the advance's value, where its balance starts
        double balance; // the balance after this document
    };
    // The next document of key `chave`, carrying the advanced value `valor`.
    Figures apply(double chave, double valor, double compensado, double resarcido)
    {
        const auto line = m_lines.find(chave);
        const bool oneLine = line != m_lines.end() && line->second.count == 1;
        const double advance = oneLine ? line->second.value : valor;
        const auto [it, added] = m_balances.try_emplace({chave, oneLine ? 0.0 : valor}, advance);
        it->second = decimalSubtract(decimalSubtract(it->second, compensado), resarcido);
        return {advance, it->second};
    }

private:
    struct Lines
    {
        int count = 0;
        double value = 0; // the first line's
    };
    std::unordered_map<double, Lines> m_lines;              // by key
    std::map<std::pair<double, double>, double> m_balances; // by key and shared-out value
};

// Every document of the document list, in its order, with its advance's value and running
// balance (AdvanceBalances).
void writeDocumentsSheet(Book& book, report::ReportQueries& queries)
{
    const std::vector<Column> columns = {
        {"Fornecedor", "DESCRICAO_FORNECEDOR", Cell::Text, 42},
        {"Empresa", "CODIGO_EMPRESA", Cell::Number, 9},
        {"Chave", "CHAVE", Cell::Number, 10},
        {"Título", "NUMERO_TITULO", Cell::Number, 10},
        {"Data", "DATA", Cell::Date, 11},
        {"Adiantamento", "VALOR_ADIANTAMENTO", Cell::AdvanceValue, 15},
        {"Tit/Docto", "DOC", Cell::Text, 30},
        {"Data Docto", "DATA_DOC", Cell::Date, 11},
        {"Valor Docto", "VALOR_DOC", Cell::Amount, 15},
        {"Compensado", "COMPENSADO", Cell::Amount, 15},
        {"Ressarcido", "RESARCIDO", Cell::Amount, 15},
        {"Saldo", "SALDO", Cell::RunningBalance, 15},
    };
    db::TQuery& documents = queries.Q_SubRelatorio;
    AdvanceBalances balances(queries.Q_Relatorio);
    Rows rows(book, book.sheet(QStringLiteral("Documentos")));
    writeHeader(rows, book, columns);
    rows.freezeAndFilter(0, documents.RecordCount(), int(columns.size()) - 1);
    rows.nextRow();
    std::vector<db::TField*> fields;
    for (const Column& c : columns)
        fields.push_back(&documents.FieldByName(QString::fromLatin1(c.field)));
    db::TField& chave = documents.FieldByName(QStringLiteral("CHAVE"));
    db::TField& valor = documents.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"));
    db::TField& compensado = documents.FieldByName(QStringLiteral("COMPENSADO"));
    db::TField& resarcido = documents.FieldByName(QStringLiteral("RESARCIDO"));
    std::vector<double> unused(columns.size());
    for (documents.First(); !documents.Eof(); documents.Next()) {
        const AdvanceBalances::Figures figures = balances.apply(
            chave.AsFloat(), valor.AsFloat(), compensado.AsFloat(), resarcido.AsFloat());
        writeLine(rows, book, documents, fields, columns, unused,
                  {figures.advance, figures.balance});
        rows.nextRow();
    }
}

void writeAgingSheet(Book& book, const report::AdvanceAging& aging)
{
    Rows rows(book, book.sheet(QStringLiteral("Aging")));
    rows.text(0, QStringLiteral("Aging dos adiantamentos pendentes em ") + cellDate(aging.baseDate),
              book.title);
    rows.nextRow();
    rows.nextRow();
    const int headerRow = rows.row();
    rows.text(0, QStringLiteral("Fornecedor"), book.header);
    const auto& captions = report::agingBucketCaptions();
    for (int b = 0; b < report::kAgingBuckets; ++b)
        rows.text(b + 1, captions[std::size_t(b)] + QStringLiteral(" dias"), book.header);
    rows.text(report::kAgingBuckets + 1, QStringLiteral("Total"), book.header);
    rows.widths({42, 15, 15, 15, 15, 17, 16});
    const int totalCol = report::kAgingBuckets + 1;
    rows.freezeAndFilter(headerRow, headerRow + int(aging.suppliers.size()), totalCol);
    rows.nextRow();
    const int first = rows.row();
    for (const report::SupplierAging& s : aging.suppliers) {
        rows.text(0, s.descricaoFornecedor);
        for (int b = 0; b < report::kAgingBuckets; ++b)
            rows.number(b + 1, s.amounts.buckets[std::size_t(b)], book.amount);
        // Both placeholders in one pass: a row number put in first would run into the
        // placeholder after it ("%2" then "4" reads as "%24").
        rows.formula(totalCol,
                     QStringLiteral("=SUM(B%1:%2%1)")
                         .arg(QString::number(rows.row() + 1), columnName(totalCol - 1)),
                     s.amounts.total(), book.amount);
        rows.nextRow();
    }
    const int last = rows.row() - 1;
    rows.text(0, QStringLiteral("TOTAL"), book.bold);
    for (int c = 1; c <= totalCol; ++c) {
        const double value =
            c == totalCol ? aging.total.total() : aging.total.buckets[std::size_t(c - 1)];
        writeSubtotalCell(rows, c, first, last, value, book.amountBold);
    }
}

} // namespace

void writeReportWorkbook(report::AdvanceReport& run, const QString& path)
{
    const AdvanceFilter filter = run.filter();
    writeReportWorkbook(run, filter, path);
}

void writeReportWorkbook(report::AdvanceReport& run, const AdvanceFilter& filter,
                         const QString& path)
{
    if (path.trimmed().isEmpty())
        throw XlsError(QStringLiteral("Nome do arquivo da planilha não informado."));
    report::AdvanceReport::checkPeriod(filter);
    // The sheets are read in several steps of the run: they all read one state of the database.
    const report::AdvanceReport::SameState sameState(run);
    try {
        files::TemporaryBeside temporary(QFile::encodeName(path).toStdString());
        Book book(path, temporary.path());
        // The synthetic lines first; then both lists of the analytic run, which give the
        // analytic lines, the documents and the aging.
        if (!filter.analitico)
            writeReportSheet(book, run.prepareRows(filter, report::ReportRows::Sintetico), filter);
        run.prepareRows(filter, report::ReportRows::SubRelatorio);
        db::TQuery& advances = run.queries().Q_Relatorio;
        if (filter.analitico)
            writeReportSheet(book, advances, filter);
        writeDocumentsSheet(book, run.queries());
        writeAgingSheet(book, report::computeAging(advances, filter.baseDate));
        book.close();
        if (QFileInfo(QFile::decodeName(temporary.path().c_str())).size() <= 0)
            throw XlsError(cannotWrite(path, QStringLiteral("arquivo vazio")));
        temporary.commit();
    } catch (const files::WriteError& e) {
        throw XlsError(cannotWrite(path, QString::fromStdString(e.reason())));
    }
}

} // namespace keldo::report
