#pragma once
// The platform's parser of named query parameters. `:NAME` is a parameter; `::` is a literal
// colon and the name after it is no parameter; nothing inside quotes ('...' or "...") or
// comments (-- to the end of the line, /* ... */) is a parameter. A name ends at a blank, a line
// break or one of ; , ( ) = + - * / \ [ ] | < >. The text sent to the driver has '?' for each
// occurrence and a single colon for each `::`.

#include <QString>
#include <QStringList>

namespace keldo::db {

struct ParsedStatement
{
    QString text;            // the statement with '?' markers
    QStringList occurrences; // parameter name of each marker, in order of appearance
    QStringList names;       // distinct names (compared without case), first spelling kept
};

ParsedStatement parseParameters(const QString& sql);

} // namespace keldo::db
