#pragma once
// The benchmark's report: the shape of the advance report (A4 landscape, title, page header,
// supplier group with a header bar and a footer of sums and a balance, a zero-height inner
// group, a detail line of thirteen formatted fields, page footer, summary) over a row cursor
// that computes its rows, so that the engine's own memory is what is measured.

#include "reporting/aliases.h"
#include "reporting/rowcursor.h"

#include <memory>

namespace bench {

class GeneratedCursor : public keldo::reporting::RowCursor
{
public:
    explicit GeneratedCursor(int rows) : m_rows(rows) {}
    bool isOpen() const override { return m_open; }
    void open() override { m_open = true, m_row = 0; }
    void close() override { m_open = false; }
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return !m_open || m_row >= m_rows; }
    int fieldIndex(const QString& name) const override;
    keldo::reporting::CellValue value(int index) const override;
    QString displayText(int index) const override;
    // As a data set answers them: the kind from the column, the text written in place.
    void displayTextTo(int index, QString& out) const override;
    keldo::reporting::CellValue::Kind kind(int index) const override;

private:
    int m_rows;
    int m_row = 0;
    bool m_open = false;
};

struct BenchReport
{
    explicit BenchReport(int rows);
    GeneratedCursor cursor;
    keldo::reporting::Pipeline pipeline;
    keldo::reporting::Report report;
};

} // namespace bench
