#pragma once
// The interface every database driver implements. A driver opens connections from a parameter
// list of NAME=VALUE lines; a connection runs one statement whose bind markers are '?' (one per
// occurrence, values given in occurrence order). Errors are EDatabaseError with the driver's
// message.

#include "variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace keldo::db {

struct ResultSet;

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
    // A second connection to the same database with this one's session state, for reading in
    // another thread while this one is busy; it sees what this one would see. Null when the
    // driver cannot open one (the default) or when this connection holds work another could
    // not see (an open transaction). Throws EDatabaseError when opening it fails.
    virtual std::unique_ptr<Connection> openCompanion();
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

// Value of NAME in a NAME=VALUE list (name compared without case); empty when absent.
QString paramValue(const QStringList& params, const QString& name);

} // namespace keldo::db
