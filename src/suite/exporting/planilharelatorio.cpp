/*
 * Fills the cells of a worksheet from a query and then writes the workbook.
 * GravarPlanilhaRelatorio reuses the caller's component and types each cell by the field's data
 * type through writeTyped. GravarPlanilhaTexto builds its own component, types each cell by
 * parsing the value's text through writeParsed and widens the columns as it goes. Both call First
 * before reading.
 */
#include "exporting/planilharelatorio.h"

#include "format/formatting.h"
#include "db/tfield.h"
#include "db/tquery.h"

namespace keldo::exporting {

namespace {

void writeTyped(XlsSheet& sheet, int col, int row, const keldo::db::TField& field)
{
    // Float and integer fields are written as those fields report them, nulls included; the
    // default case keeps the field's formatted display text.
    switch (field.DataType()) {
    case keldo::db::ftFloat:
        sheet.AsFloat(col, row, field.AsFloat());
        break;
    case keldo::db::ftInteger:
        sheet.AsInteger(col, row, field.AsInteger());
        break;
    case keldo::db::ftDate:
    case keldo::db::ftDateTime:
        if (field.IsNull())
            sheet.SetEmpty(col, row);
        else
            sheet.AsDateTime(col, row, field.AsDateTime());
        break;
    default:
        sheet.AsString(col, row, field.DisplayText());
        break;
    }
}

void writeParsed(XlsSheet& sheet, int col, int row, const keldo::db::TField& field)
{
    if (field.IsNull()) {
        // A null becomes an empty text cell (kind Text), not an empty cell.
        sheet.AsString(col, row, QString());
        return;
    }
    const QString text = field.AsString();
    // number and date only receive the parse results; they decide the cell's type and are not
    // stored.
    double number = 0.0;
    keldo::format::TDateTime date = 0.0;
    // The text decides only the type; the cell gets the field's own AsFloat or AsDateTime value,
    // not the parsed one.
    if (keldo::format::TryStrToFloat(text, number))
        sheet.AsFloat(col, row, field.AsFloat());
    else if (keldo::format::TryStrToDate(text, date))
        sheet.AsDateTime(col, row, field.AsDateTime());
    else
        sheet.AsString(col, row, text);
}

// A column is only ever widened, to the length compared plus a margin.
void widen(XlsSheet& sheet, int col, int length, int margin)
{
    // Example: a default width of 8.43 and a 10-character header give 13; a later 12-character
    // value keeps 13; a 20-character value then gives 30.
    if (sheet.ColumnWidth(col) < length)
        sheet.SetColumnWidth(col, length + margin);
}

} // namespace

void GravarPlanilhaRelatorio(keldo::db::TQuery& Q_Registro, TXLSReadWriteII5& xls,
                             const QString& caminho)
{
    // The first worksheet's cells and widths are cleared each call, while Add below appends one
    // more sheet each time.
    xls.Sheets(0).Clear();
    xls.Filename = caminho;
    xls.Add();
    // The reference is taken again after Add, because appending to the vector of sheets may move
    // the earlier ones.
    XlsSheet& sheet = xls.Sheets(0);
    sheet.SetName(QStringLiteral("Relatório"));
    Q_Registro.First();
    const int fields = Q_Registro.FieldCount();
    for (int i = 0; i < fields; ++i)
        sheet.AsString(i, 0, Q_Registro.Fields(i).DisplayName());
    int row = 0;
    while (!Q_Registro.Eof()) {
        ++row;
        for (int i = 0; i < fields; ++i)
            writeTyped(sheet, i, row, Q_Registro.Fields(i));
        Q_Registro.Next();
    }
    xls.Write();
}

void GravarPlanilhaTexto(keldo::db::TQuery& Q_Registro, const QString& caminho,
                         int NumeroTotalColunas)
{
    // Example: a query of 5 fields with NumeroTotalColunas 7 throws, as does any negative count.
    const int columns = NumeroTotalColunas == 0 ? Q_Registro.FieldCount() : NumeroTotalColunas;
    if (columns < 0 || columns > Q_Registro.FieldCount())
        throw XlsError(QStringLiteral("Número de colunas inválido: %1 (a consulta tem %2 campos).")
                           .arg(columns)
                           .arg(Q_Registro.FieldCount()));
    TXLSReadWriteII5 xls;
    XlsSheet& sheet = xls.Sheets(0);
    Q_Registro.First();
    // r starts at 1 because row 0 holds the header, which is written only while the first record
    // is being read.
    for (int r = 1; !Q_Registro.Eof(); ++r, Q_Registro.Next()) {
        for (int c = 1; c <= columns; ++c) {
            const keldo::db::TField& field = Q_Registro.Fields(c - 1);
            if (r == 1) {
                // Headers get a margin of 3, values a margin of 10, and only non-null values are
                // measured.
                widen(sheet, c - 1, int(field.DisplayName().size()), 3);
                sheet.AsString(c - 1, 0, field.DisplayName());
            }
            if (!field.IsNull())
                widen(sheet, c - 1, int(field.AsString().size()), 10);
            writeParsed(sheet, c - 1, r, field);
        }
    }
    // Filename is set only after filling; Write refuses an empty one.
    xls.Filename = caminho;
    xls.Write();
}

} // namespace keldo::exporting
