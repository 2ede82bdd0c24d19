#pragma once
// A row cursor over rows held in memory: fixed data for small layouts, tests and benchmarks.
// Display texts follow the data-access layer's rules (dates as short dates, numbers in the
// shortest form with the decimal separator).

#include "reporting/rowcursor.h"

#include <QStringList>
#include <vector>

namespace keldo::reporting {

class MemoryCursor : public RowCursor
{
public:
    explicit MemoryCursor(QStringList fields);

    // A row must have one value per field; a shorter or longer row is refused (ReportError).
    void appendRow(std::vector<CellValue> row);
    int rowCount() const { return int(m_rows.size()); }
    void clearRows();

    bool isOpen() const override { return m_open; }
    void open() override;
    void close() override;
    void first() override { m_row = 0; }
    void next() override;
    bool eof() const override { return !m_open || m_row >= int(m_rows.size()); }
    int fieldIndex(const QString& name) const override;
    CellValue value(int index) const override;
    QString displayText(int index) const override;

    // Moves to the first row whose field holds the value (display texts compared); eof if none.
    bool locate(const QString& field, const QString& text);
    int openCount() const { return m_openCount; }

private:
    QStringList m_fields;
    std::vector<std::vector<CellValue>> m_rows;
    int m_row = 0;
    bool m_open = false;
    int m_openCount = 0;
};

} // namespace keldo::reporting
