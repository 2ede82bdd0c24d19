#pragma once
// The interface every database driver implements. A driver opens connections from a parameter
// list of NAME=VALUE lines; a connection runs one statement whose bind markers are '?' (one per
// occurrence, values given in occurrence order). Errors are EDatabaseError with the driver's
// message.

#include "db/errors.h"
#include "db/variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace keldo::db {

struct ResultSet;

// A query's rows read a block at a time, in order (a forward-only cursor). It holds its
// statement on the connection, which must outlive it and may run other statements meanwhile.
// Errors are EDatabaseError, as from run().
class RowStream
{
public:
    virtual ~RowStream();
    // The next rows, at most maxRows of them, finished and typed as the first block was (see
    // BlockTyping); a block without rows (its columns named and typed all the same) at the end.
    virtual std::unique_ptr<ResultSet> fetch(std::size_t maxRows) = 0;
};

struct StatementResult
{
    std::unique_ptr<ResultSet> rows; // set when the statement produced a cursor
    long long rowsAffected = 0;
};

class Connection
{
public:
    virtual ~Connection();
    // Cursor: a statement that yields no rows is refused. Command: rows of a query are read and
    // dropped. Either: rows are returned when the statement yields them.
    enum class Mode
    {
        Cursor,
        Command,
        Either
    };
    virtual StatementResult run(const QString& sql, const std::vector<Variant>& values,
                                Mode mode) = 0;
    // A query's rows as a forward-only stream; a statement that yields no rows is refused as
    // in Mode::Cursor. By default the rows are read whole by run() and handed out in blocks.
    virtual std::unique_ptr<RowStream> stream(const QString& sql,
                                              const std::vector<Variant>& values);
    // Whether ORDER BY ranks values as compareForOrder (variant.h) does. False when the
    // database's rules (its collation of texts, where it puts nulls) are not known here.
    virtual bool ordersAsCompared() const { return false; }
    // A second connection to the same database with this one's session state, for reading in
    // another thread while this one is busy; it sees what this one would see. Null when the
    // driver cannot open one (the default) or when this connection holds work another could
    // not see (an open transaction). Throws EDatabaseError when opening it fails.
    virtual std::unique_ptr<Connection> openCompanion();
    // One committed state for a run of statements: from beginSnapshot() to the matching
    // endSnapshot(), the statements of this connection and of the companion it opens meanwhile
    // read what was committed when the snapshot began, whatever other connections commit after.
    // Pairs nest; the outermost pair holds the state. A statement run as Mode::Command or
    // Mode::Either (it may write) ends the snapshot first, so that a write never waits in its
    // transaction; the pairs still nest. A connection already in a transaction of its own reads
    // one state as it is and is left so. The default holds no state: each statement reads what
    // is committed when it runs. Throws EDatabaseError when beginning fails; endSnapshot() never
    // throws.
    virtual void beginSnapshot();
    virtual void endSnapshot();
    // Stops the statement running on this connection (or, when none is, the next one): it fails
    // with ORA-01013. Callable from any thread while the connection is open. Drivers that cannot
    // stop a statement let it finish (the default).
    virtual void interrupt();
};

class Driver
{
public:
    virtual ~Driver();
    virtual std::unique_ptr<Connection> connect(const QStringList& params) = 0;
};

// The error of a cursor asked of a statement that yields no rows.
EDatabaseError noRowsError();

// Value of NAME in a NAME=VALUE list (name compared without case); empty when absent.
QString paramValue(const QStringList& params, const QString& name);

} // namespace keldo::db
