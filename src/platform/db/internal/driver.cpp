/*
 * Default behaviour for the driver interfaces. A Connection offers no companion and ignores
 * interrupt and snapshot calls unless a driver overrides them. Its stream() runs the whole
 * statement through run() in cursor mode and wraps the rows in a one-block stream. paramValue
 * reads one setting from lines of the form name=value.
 */
#include "db/internal/driver.h"

#include "db/errors.h"
#include "db/internal/resultset.h"

namespace keldo::db {

Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::openCompanion()
{
    return nullptr;
}

void Connection::interrupt() {}

void Connection::beginSnapshot() {}

void Connection::endSnapshot() {}

RowStream::~RowStream() = default;

EDatabaseError noRowsError()
{
    return EDatabaseError(
        QStringLiteral("Error creating cursor handle: the statement returns no rows"));
}

namespace {

// Rows already read whole: handed out as one block, then the empty block.
class WholeResultStream : public RowStream
{
public:
    explicit WholeResultStream(std::unique_ptr<ResultSet> rows) : m_rows(std::move(rows)) {}
    std::unique_ptr<ResultSet> fetch(std::size_t) override
    {
        // Every fetch after the first returns an empty set shaped like the block that was handed
        // out.
        if (!m_rows)
            return emptyLike(*m_empty);
        // m_empty is made before the move, because m_rows is empty afterwards.
        m_empty = emptyLike(*m_rows);
        return std::move(m_rows);
    }

private:
    std::unique_ptr<ResultSet> m_rows;
    std::unique_ptr<ResultSet> m_empty;
};

} // namespace

std::unique_ptr<RowStream> Connection::stream(const QString& sql,
                                              const std::vector<Variant>& values)
{
    StatementResult result = run(sql, values, Mode::Cursor);
    // A statement that returns no rows cannot be streamed.
    if (!result.rows)
        throw noRowsError();
    return std::make_unique<WholeResultStream>(std::move(result.rows));
}

Driver::~Driver() = default;

QString paramValue(const QStringList& params, const QString& name)
{
    for (const QString& line : params) {
        // Splits at the first '=' only, so the value may itself contain '='. The name compares
        // case-insensitively, the first matching line wins, and no match gives an empty string.
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

} // namespace keldo::db
