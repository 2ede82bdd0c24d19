#pragma once
// How a connection of the SQLite driver meets its database file: opened so that a file this
// process may only read leaves no files beside it, checked for the tables a program needs before
// anything is written to it, and the causes of a failed write that SQLite's own message leaves
// out (a folder that takes no new file, a full temporary folder, the process's file-size limit).
// Errors are EDatabaseError naming the file.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace keldo::db {

struct OpenedFile
{
    sqlite3* db = nullptr;
    // Read as the file stands, without its log: see openDatabaseFile.
    bool asItStands = false;
};

// Opens `path` for reading and writing (created when missing with `create`), or for reading only
// when this process may not write the file. A file in write-ahead-log mode that no program has
// open for writing (no log beside it, where every connection keeps one) and that this process
// may not change (the file is read-only to it, or its folder takes no new file) is read as it
// stands, without the log and shared index a reader would otherwise create beside it: those
// would take the file's mode and this user as their owner, and a program that may write the
// file could not use them afterwards. Such a connection takes no lock and only reads; a writer
// that starts while it reads is not seen. The caller closes the connection.
OpenedFile openDatabaseFile(const QString& path, bool create);

// Throws EDatabaseError naming the file and a missing table unless the database holds every
// table of `tables` (names compared without case). Reads only: a file refused is left as it was.
void requireTables(sqlite3* db, const QString& path, const QStringList& tables);

// What a failed write's message leaves out, for SQLite's extended result `code` on `db`; empty
// when nothing is known. `readOnlyStatement`: the statement that failed changes no table, so
// only its temporary files can have been written.
QString writeFailureCause(sqlite3* db, int code, bool readOnlyStatement);

} // namespace keldo::db
