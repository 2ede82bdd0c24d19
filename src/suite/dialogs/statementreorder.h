#pragma once
// The oldest lookup dialog's re-sorting by a column title: a general rewriter for any statement a
// caller put into a grid's query. It cuts the text at its first "where" and its first "order by"
// (wherever they stand, also inside a sub-select or a name), keeps the head and the where part,
// and appends an ordering by the clicked column that flips between ascending and descending on
// repeated clicks. reorderByTitle runs the rewritten text with the query's parameter values;
// when that fails it says "Erro no filtro!", puts the previous text back, reopens it and ends
// the action with the silent abort (an error while reopening the previous text leaves as it is).

#include <QString>

namespace keldo::db {
class TQuery;
}

namespace keldo::dialogs {

// The statement `text` (its lines each followed by CR LF) re-sorted by `fieldName`.
QString reorderedStatement(const QString& text, const QString& fieldName);

// Rewrites the query's text for a click on the title of `fieldName` and reopens it.
void reorderByTitle(keldo::db::TQuery& query, const QString& fieldName);

} // namespace keldo::dialogs
