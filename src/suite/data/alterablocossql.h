#pragma once
// Named conditional blocks of a stored statement, switched by rewriting comment markers.
//
// Enabled (the stored form):  /*X(I)*/ live SQL /*X(F)*/
// Disabled:                   /*X(R) the same SQL with every colon doubled X(R)*/
//
// A disabled block is one comment, and its doubled colons keep its parameter references out of
// the parameter list. Each block is converted only from the opposite form, so switching is
// idempotent. Names are case-sensitive. A name with only one of its markers, or none, leaves
// the text alone; so does a name whose first end marker begins inside or before its first start
// marker (a damaged block), rather than cutting the statement at the wrong place.

#include <QString>
#include <QStringList>

namespace keldo::db {
class TQuery;
}

namespace keldo::data {

// Switches the blocks of each name, in list order, in a statement text.
QString switchBlocksInText(const QString& sql, const QStringList& names, bool enable);

// Switches the blocks of the query's statement in place. The text is always written back, so
// the query is closed and its parameter list re-read (values kept by name) even when nothing
// changed.
void AlteraBlocosSQL(db::TQuery& query, const QStringList& names, bool enable);

} // namespace keldo::data
