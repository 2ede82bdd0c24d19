/*
 * Every field read goes through checkedCursor, which throws a ReportError naming the pipeline when
 * no cursor is set, then forwards to the cursor. A cursor given by pointer is only borrowed; one
 * given by unique_ptr is kept in m_owned, and m_cursor points at it in both cases. begin opens the
 * cursor only if it is closed; end closes it only when closeDataSource is set and it is still
 * open.
 */
#include "reporting/pipeline.h"

#include "reporting/reporterror.h"
#include "reporting/rowcursor.h"

namespace keldo::reporting {

Pipeline::Pipeline(QString name) : m_name(std::move(name)) {}

Pipeline::~Pipeline() = default;

void Pipeline::setCursor(RowCursor* cursor)
{
    // Destroys any cursor owned from an earlier unique_ptr call; the new cursor is only borrowed,
    // so the caller must keep it alive.
    m_owned.reset();
    m_cursor = cursor;
}

void Pipeline::setCursor(std::unique_ptr<RowCursor> cursor)
{
    m_owned = std::move(cursor);
    // m_cursor aliases the owned cursor, so every read goes through the same pointer whichever
    // overload set it.
    m_cursor = m_owned.get();
}

RowCursor& Pipeline::checkedCursor() const
{
    if (!m_cursor)
        throw ReportError(QStringLiteral("Pipeline '%1' has no data set").arg(m_name));
    return *m_cursor;
}

int Pipeline::requireField(const QString& field) const
{
    const int index = checkedCursor().fieldIndex(field);
    if (index < 0)
        throw ReportError(
            QStringLiteral("Field '%1' not found in pipeline '%2'").arg(field, m_name));
    return index;
}

CellValue Pipeline::value(int index) const
{
    return checkedCursor().value(index);
}

QString Pipeline::displayText(int index) const
{
    return checkedCursor().displayText(index);
}

void Pipeline::displayTextTo(int index, QString& out) const
{
    checkedCursor().displayTextTo(index, out);
}

CellValue::Kind Pipeline::kind(int index) const
{
    return checkedCursor().kind(index);
}

void Pipeline::begin()
{
    RowCursor& cursor = checkedCursor();
    if (!cursor.isOpen())
        cursor.open();
}

void Pipeline::end()
{
    // Unlike begin, a missing cursor is not an error here: Report's CloseGuard calls end during
    // cleanup, including after a failed run.
    if (m_cursor && m_closeDataSource && m_cursor->isOpen())
        m_cursor->close();
}

} // namespace keldo::reporting
