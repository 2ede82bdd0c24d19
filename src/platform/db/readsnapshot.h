#pragma once
// One committed state of a database for a run of statements. While a ReadSnapshot lives, every
// statement on its database's connection, and on the companion that connection opens meanwhile
// (BackgroundOpen), reads what was committed when the snapshot began, whatever other programs
// commit after: the lists of one report agree with each other. On the embedded database it is a
// read transaction on the connection and on one companion, both begun while other writers are
// held off for an instant (a writer in the middle of a transaction is waited for a quarter of a
// second at most; after that, and on a file this program cannot write, the snapshot has no
// companion and its statements read on the connection itself, one after another). Through ODBC
// it is one transaction, read-only on Oracle (SET TRANSACTION READ ONLY). Snapshots of one
// connection nest: the outermost holds the state. The companion carries the connection's session
// state (the current company) as it was when the snapshot began. A statement that may write on the
// connection (ExecSQL) ends the state first, so that no write waits in the snapshot's transaction.
// A connection already in a transaction of its own is left as it is.
//
// The constructor connects a closed database as a query would (its after-connect event runs)
// and throws EDatabaseError for an unknown database or a failed start; ending never throws.

#include "db/session.h"

#include "keldo_db_export.h"

#include <QString>

namespace keldo::db {

class KELDO_DB_EXPORT ReadSnapshot
{
public:
    explicit ReadSnapshot(const QString& databaseName,
                          Session& session = Session::defaultSession());
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Session& m_session;
    DatabaseHandle m_handle = nullptr;
};

} // namespace keldo::db
