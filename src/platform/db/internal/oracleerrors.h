#pragma once
// The SQLite driver's errors as the Oracle errors they stand for, so that callers that test
// codes (EDatabaseError::NativeError) and the suite's translation function see what the server
// gives. The message is the Oracle code and text, a line break, then SQLite's own message for
// the technical details ("ORA-00001: unique constraint (...) violated\nUNIQUE constraint failed:
// ..."). A message that already is an Oracle error (a function of the dialect bridge,
// a trigger's RAISE with an "ORA-" text) is kept as it is; an error no Oracle error stands for
// keeps SQLite's message alone.
//
// | SQLite                                   | Oracle                                       |
// |------------------------------------------|----------------------------------------------|
// | busy / locked (a writer's lock, waited    | ORA-00054 resource busy                      |
// | for up to the busy timeout, or not at all)|                                              |
// | busy timeout of a blocking lock (VFS)     | ORA-30006 resource busy; WAIT timeout expired|
// | busy snapshot (a write after another      | ORA-08177 can't serialize access             |
// | writer changed what the transaction read) |                                              |
// | interrupted (user's cancel)               | ORA-01013 user requested cancel              |
// | UNIQUE / PRIMARY KEY                      | ORA-00001 unique constraint violated         |
// | NOT NULL                                  | ORA-01400 (insert) / ORA-01407 (update)      |
// | CHECK (length(COLUMN) <= N)               | ORA-12899 value too large for column         |
// | any other CHECK                           | ORA-02290 check constraint violated          |
// | FOREIGN KEY on insert / update of a child | ORA-02291 parent key not found               |
// | FOREIGN KEY on delete / update of a parent| ORA-02292 child record found                 |
// | no such table                             | ORA-00942 table or view does not exist       |
// | no such column / function                 | ORA-00904 invalid identifier                 |
//
// A write that failed for want of room or rights says why, after SQLite's message: the folder
// that takes no new file, the full temporary folder, the file-size limit (sqlitefile.h).
//
// SQLite names no foreign key in its message: the statement's kind tells the two cases apart
// (an UPDATE of a table that has foreign keys of its own counts as a child's).

#include "db/errors.h"

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace keldo::db {

// The error of the last failed call on `db`; `stmt` is the statement that failed (null when the
// failure was not a statement's), `stopped` says that the statement was cancelled on purpose
// (interrupt or the thread's statement watch), whatever code SQLite gave, and `context` goes
// before SQLite's message ("cannot open the database x.db: ").
EDatabaseError sqliteError(sqlite3* db, sqlite3_stmt* stmt = nullptr, bool stopped = false,
                           const std::string& context = {});

// Refusal of a statement on a connection whose statement is still running (a statement watch
// answering its user).
EDatabaseError connectionBusyError();

} // namespace keldo::db
