#pragma once
// A data pipeline: the report's view of one row cursor. The report opens a closed cursor when
// it starts and, when asked to (closeDataSource), closes it again at the end, also when the
// report fails. The pipeline does not own a cursor handed by pointer; it owns one handed by
// unique_ptr. A field name the cursor does not have is a ReportError naming field and pipeline.

#include "reporting/cellvalue.h"

#include <QString>
#include <memory>

namespace keldo::reporting {

class RowCursor;

class Pipeline
{
public:
    explicit Pipeline(QString name = {});
    ~Pipeline();

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    void setCursor(RowCursor* cursor);
    void setCursor(std::unique_ptr<RowCursor> cursor);
    RowCursor* cursor() const { return m_cursor; }

    // Close the data set after the report (the platform's close-data-source setting).
    void setCloseDataSource(bool close) { m_closeDataSource = close; }
    bool closeDataSource() const { return m_closeDataSource; }

    int requireField(const QString& field) const;
    CellValue value(int index) const;
    QString displayText(int index) const;
    void displayTextTo(int index, QString& out) const;
    CellValue::Kind kind(int index) const;

    // Report life cycle: begin opens a closed cursor; end closes it when so set.
    void begin();
    void end();

private:
    RowCursor& checkedCursor() const;

    QString m_name;
    RowCursor* m_cursor = nullptr;
    std::unique_ptr<RowCursor> m_owned;
    bool m_closeDataSource = false;
};

} // namespace keldo::reporting
