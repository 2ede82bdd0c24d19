/*
 * Keeps worksheets of cells in ordered maps keyed by (row, col), so writing walks rows in order
 * and columns in order within each row. Write checks Filename and turns the temporary file's
 * WriteError into XlsError. writeBeside creates the libxlsxwriter workbook at the temporary path
 * and registers two date formats. It then writes each sheet, its widths before its cells, closes
 * the workbook, rejects an empty result and commits.
 */
#include "exporting/txlsreadwrite.h"

#include "files/besidetarget.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

namespace keldo::exporting {

namespace {

// Cell returns a reference to this shared empty cell for an absent position, so that reference
// stays valid.
const XlsCell kEmpty;

QString cannotWriteFile(const QString& file, const QString& reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo '%1': %2").arg(file, reason);
}

void check(lxw_error error, const QString& target)
{
    // Any error code of the library becomes an XlsError carrying the library's own text.
    if (error != LXW_NO_ERROR)
        throw XlsError(cannotWriteFile(target, QString::fromUtf8(lxw_strerror(error))));
}

struct WorkbookFree
{
    // workbook_close both writes and frees, so on an early exit the workbook still goes to the
    // temporary path, which is never committed.
    void operator()(lxw_workbook* workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

struct DateFormats
{
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
};

void writeSheet(lxw_workbook* book, const XlsSheet& sheet, const DateFormats& formats,
                const QString& target)
{
    // The library returns null when it rejects the sheet name.
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.Name().toUtf8().constData());
    if (!ws)
        throw XlsError(cannotWriteFile(
            target, QStringLiteral("nome de planilha inválido '%1'").arg(sheet.Name())));
    for (const auto& [col, width] : sheet.ColumnWidths())
        check(worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), width, nullptr), target);
    for (const auto& [place, cell] : sheet.Cells()) {
        const auto row = lxw_row_t(place.first);
        const auto col = lxw_col_t(place.second);
        switch (cell.kind) {
        // Nothing is written, so the cell stays blank in the file.
        case XlsCell::Kind::Empty:
            break;
        case XlsCell::Kind::Number:
            check(worksheet_write_number(ws, row, col, cell.number, nullptr), target);
            break;
        case XlsCell::Kind::DateTime: {
            // A date-time is the spreadsheet's own serial day number, shown as a date.
            const bool wholeDay = cell.number == std::floor(cell.number);
            check(worksheet_write_number(ws, row, col, cell.number,
                                         wholeDay ? formats.date : formats.dateTime),
                  target);
            break;
        }
        case XlsCell::Kind::Text:
            check(worksheet_write_string(ws, row, col, xlsText(cell.text).constData(), nullptr),
                  target);
            break;
        }
    }
}

} // namespace

XlsError::XlsError(const QString& message) : std::runtime_error(message.toStdString()) {}

QByteArray xlsText(const QString& text)
{
    // Text without a NUL is converted without copying and replacing.
    if (!text.contains(QChar(u'\0')))
        return text.toUtf8();
    QString kept = text;
    return kept.replace(QChar(u'\0'), QChar(0xFFFD)).toUtf8();
}

void XlsSheet::Clear()
{
    m_cells.clear();
    m_widths.clear();
}

void XlsSheet::AsFloat(int col, int row, double value)
{
    // The key is (row, col) although the arguments come as (col, row); writing the same place
    // again replaces the earlier cell.
    m_cells[{row, col}] = XlsCell{XlsCell::Kind::Number, value, {}};
}

void XlsSheet::AsInteger(int col, int row, qint64 value)
{
    m_cells[{row, col}] = XlsCell{XlsCell::Kind::Number, double(value), {}};
}

void XlsSheet::AsDateTime(int col, int row, double value)
{
    m_cells[{row, col}] = XlsCell{XlsCell::Kind::DateTime, value, {}};
}

void XlsSheet::AsString(int col, int row, const QString& value)
{
    m_cells[{row, col}] = XlsCell{XlsCell::Kind::Text, 0.0, value};
}

void XlsSheet::SetEmpty(int col, int row)
{
    m_cells[{row, col}] = XlsCell{};
}

const XlsCell& XlsSheet::Cell(int col, int row) const
{
    const auto it = m_cells.find({row, col});
    return it == m_cells.end() ? kEmpty : it->second;
}

double XlsSheet::ColumnWidth(int col) const
{
    const auto it = m_widths.find(col);
    return it == m_widths.end() ? DefaultColumnWidth : it->second;
}

void XlsSheet::SetColumnWidth(int col, double width)
{
    m_widths[col] = width;
}

TXLSReadWriteII5::TXLSReadWriteII5()
{
    // The first sheet is "Sheet1" and m_nextNumber starts at 2, so Add names sheets Sheet2, Sheet3
    // and so on.
    m_sheets.emplace_back(QStringLiteral("Sheet1"));
}

XlsSheet& TXLSReadWriteII5::Add()
{
    m_sheets.emplace_back(QStringLiteral("Sheet%1").arg(m_nextNumber++));
    // The returned reference may be invalidated by a later Add, since the vector can reallocate.
    return m_sheets.back();
}

void TXLSReadWriteII5::Write()
{
    // A name of only whitespace counts as missing.
    if (Filename.trimmed().isEmpty())
        throw XlsError(QStringLiteral("Nome do arquivo da planilha não informado."));
    try {
        writeBeside(Filename);
    } catch (const files::WriteError& e) {
        throw XlsError(cannotWriteFile(Filename, QString::fromStdString(e.reason())));
    }
}

void TXLSReadWriteII5::writeBeside(const QString& target) const
{
    files::TemporaryBeside temporary(QFile::encodeName(target).toStdString());
    // Value-initialised options leave every library option at its default.
    lxw_workbook_options options{};
    std::unique_ptr<lxw_workbook, WorkbookFree> book(
        workbook_new_opt(temporary.path().c_str(), &options));
    if (!book)
        throw XlsError(cannotWriteFile(target, QStringLiteral("sem memória")));
    DateFormats formats;
    // Both formats belong to the workbook and are freed with it.
    formats.date = workbook_add_format(book.get());
    format_set_num_format(formats.date, "dd/mm/yyyy");
    formats.dateTime = workbook_add_format(book.get());
    format_set_num_format(formats.dateTime, "dd/mm/yyyy hh:mm:ss");
    for (const XlsSheet& sheet : m_sheets)
        writeSheet(book.get(), sheet, formats, target);
    // release() comes before close so the deleter does not close twice; the close writes the file,
    // so its errors surface here.
    check(workbook_close(book.release()), target);
    // The writer checks its own writes; a file that came out empty is a failed one all the same.
    if (QFileInfo(QFile::decodeName(temporary.path().c_str())).size() <= 0)
        throw XlsError(cannotWriteFile(target, QStringLiteral("arquivo vazio")));
    // Only a complete, non-empty file replaces the target.
    temporary.commit();
}

} // namespace keldo::exporting
