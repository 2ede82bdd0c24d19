#pragma once
// TXLSReadWriteII5: the spreadsheet file component. It holds worksheets of typed cells in memory
// and writes them as an Office Open XML workbook (libxlsxwriter). A new component has one empty
// worksheet; added worksheets get the component's default names ("Sheet2", "Sheet3", ...).
// Write() builds the file under a temporary name beside Filename and renames it over Filename
// only when the whole workbook was written, so a failed write (full disk, unwritable folder)
// leaves no partial file and an existing file as it was. Failures throw XlsError.

#include <QString>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace keldo::exporting {

class XlsError : public std::runtime_error
{
public:
    explicit XlsError(const QString& message);
};

// A text as a workbook cell holds it, in UTF-8. A NUL character, which would end the cell's text
// where it stands, becomes U+FFFD and the rest of the text is kept, as the CSV writes it.
QByteArray xlsText(const QString& text);

// One cell: nothing, a number (integers are numbers too), a date-time (days since 30/12/1899,
// shown as a date, with the time when it has one) or a text.
struct XlsCell
{
    enum class Kind
    {
        Empty,
        Number,
        DateTime,
        Text
    };
    Kind kind = Kind::Empty;
    double number = 0.0;
    QString text;
};

class XlsSheet
{
public:
    explicit XlsSheet(QString name) : m_name(std::move(name)) {}

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // Removes every cell and column width.
    void Clear();

    // Rows and columns count from 0.
    void AsFloat(int col, int row, double value);
    void AsInteger(int col, int row, qint64 value);
    void AsDateTime(int col, int row, double value);
    void AsString(int col, int row, const QString& value);
    void SetEmpty(int col, int row);
    const XlsCell& Cell(int col, int row) const;
    const std::map<std::pair<int, int>, XlsCell>& Cells() const { return m_cells; }

    // Width in characters; a column without its own width has the default one.
    static constexpr double DefaultColumnWidth = 8.43;
    double ColumnWidth(int col) const;
    void SetColumnWidth(int col, double width);
    const std::map<int, double>& ColumnWidths() const { return m_widths; }

private:
    QString m_name;
    std::map<std::pair<int, int>, XlsCell> m_cells; // (row, col)
    std::map<int, double> m_widths;
};

class TXLSReadWriteII5
{
public:
    TXLSReadWriteII5();

    int Count() const { return int(m_sheets.size()); }
    XlsSheet& Sheets(int index) { return m_sheets.at(std::size_t(index)); }
    const XlsSheet& Sheets(int index) const { return m_sheets.at(std::size_t(index)); }
    // Appends an empty worksheet with the next default name.
    XlsSheet& Add();

    QString Filename;
    void Write();

private:
    void writeBeside(const QString& target) const;

    std::vector<XlsSheet> m_sheets;
    int m_nextNumber = 2;
};

} // namespace keldo::exporting
