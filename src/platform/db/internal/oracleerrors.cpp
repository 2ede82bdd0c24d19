/*
 * Turns the last SQLite failure on a connection into an EDatabaseError that carries the Oracle
 * error number and text standing for it, followed by SQLite's own message. sqliteError reads the
 * message and extended code. It recovers the statement's kind and target table from its SQL text
 * (statementOf), then picks the Oracle error (oracleError, and constraintError for constraint
 * codes). A code with no Oracle counterpart maps to number 0, and only SQLite's text is kept.
 * connectionBusyError builds its Oracle error directly, with no SQLite call.
 */
#include "db/internal/oracleerrors.h"

#include "db/internal/sqlitefile.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

namespace keldo::db {

namespace {

enum class Kind
{
    Other,
    Insert,
    Update,
    Delete
};

struct Statement
{
    Kind kind = Kind::Other;
    QString table; // the table an INSERT, UPDATE or DELETE writes, as written (quotes removed)
};

// Reads the kind and written table back from the statement's SQL text, since SQLite reports
// neither with an error. A null statement, a statement with no text or one that is not a write
// gives Kind::Other with an empty table, so the constraint mapping falls back to its table-less
// wording.
Statement statementOf(sqlite3_stmt* stmt)
{
    const char* text = stmt ? sqlite3_sql(stmt) : nullptr;
    if (!text)
        return {};
    // Capture 1 is the verb, capture 2 a double-quoted name with doubled quotes inside, and
    // capture 3 a bare name that may carry dots. For example, `insert or replace into "A""B" ...`
    // captures A""B, and `DELETE FROM main.t` captures main.t. A leading WITH clause or comment
    // makes the match fail.
    static const QRegularExpression dml(
        QStringLiteral(R"re(^\s*(INSERT|REPLACE|UPDATE|DELETE)\s+(?:OR\s+\w+\s+)?)re"
                       R"re((?:INTO\s+|FROM\s+)?(?:"((?:[^"]|"")+)"|([\w.$#]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = dml.match(QString::fromUtf8(text));
    if (!m.hasMatch())
        return {};
    const QString verb = m.captured(1).toUpper();
    Statement s;
    // REPLACE falls through to Kind::Insert, so a REPLACE is treated as an insert for NOT NULL and
    // foreign-key wording.
    s.kind = verb == QLatin1String("UPDATE")   ? Kind::Update
             : verb == QLatin1String("DELETE") ? Kind::Delete
                                               : Kind::Insert;
    // Undoes the doubling inside a quoted name, so A""B becomes A"B; a bare name is taken as
    // written.
    s.table = m.hasCaptured(2) ? m.captured(2).replace(QLatin1String("\"\""), QLatin1String("\""))
                               : m.captured(3);
    return s;
}

// "KELDO_FIN.TITULO_PAGAR.ORIGEM" as Oracle writes a column: "KELDO_FIN"."TITULO_PAGAR"."ORIGEM".
QString quotedParts(const QString& name)
{
    QStringList parts = name.split(QLatin1Char('.'));
    for (QString& part : parts)
        part = QLatin1Char('"') + part + QLatin1Char('"');
    return parts.join(QLatin1Char('.'));
}

// What follows "<prefix>" in SQLite's message.
QString after(const QString& message, QLatin1String prefix)
{
    // Returns the rest of the message after the first occurrence of the prefix, trimmed, or an
    // empty string when the prefix is absent. For example, "UNIQUE constraint failed: T.C" with
    // prefix "constraint failed:" gives "T.C".
    const qsizetype at = message.indexOf(prefix);
    return at < 0 ? QString() : message.mid(at + prefix.size()).trimmed();
}

bool hasForeignKeys(sqlite3* db, const QString& table)
{
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_foreign_key_list(?1)", -1, &list,
                           nullptr) != SQLITE_OK)
        return false;
    const QByteArray name = table.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, so the local QByteArray may go out of scope
    // before the step.
    sqlite3_bind_text(list, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(list) == SQLITE_ROW && sqlite3_column_int(list, 0) > 0;
    sqlite3_finalize(list);
    return found;
}

struct Oracle
{
    int number = 0;
    QString text; // without the "ORA-nnnnn: " prefix
};

// Takes the extended constraint code, so the exact kind of constraint is known. Any constraint
// code not listed returns number 0, and the caller then keeps SQLite's message alone.
Oracle constraintError(sqlite3* db, int code, const QString& message, const Statement& statement)
{
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return {1, QStringLiteral("unique constraint (%1) violated")
                       .arg(after(message, QLatin1String("constraint failed:")))};
    case SQLITE_CONSTRAINT_NOTNULL: {
        // "NOT NULL constraint failed: T.C" becomes "T"."C"; only an UPDATE gets ORA-01407, every
        // other kind gets ORA-01400.
        const QString column = quotedParts(after(message, QLatin1String("constraint failed:")));
        if (statement.kind == Kind::Update)
            return {1407, QStringLiteral("cannot update (%1) to NULL").arg(column)};
        return {1400, QStringLiteral("cannot insert NULL into (%1)").arg(column)};
    }
    case SQLITE_CONSTRAINT_CHECK: {
        const QString check = after(message, QLatin1String("constraint failed:"));
        // Matches only a CHECK whose text is exactly length(COLUMN) <= N, with optional quotes.
        // For example, length("NAME") <= 40 on a statement writing T gives ORA-12899 for
        // "T"."NAME" with maximum 40. Any other check text gives ORA-02290 carrying it verbatim.
        static const QRegularExpression length(
            QStringLiteral(R"re(^length\(\s*"?([^"()\s]+)"?\s*\)\s*<=\s*(\d+)$)re"),
            QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch m = length.match(check); m.hasMatch()) {
            const QString column = statement.table.isEmpty()
                                       ? m.captured(1)
                                       : statement.table + QLatin1Char('.') + m.captured(1);
            return {12899, QStringLiteral("value too large for column %1 (maximum: %2)")
                               .arg(quotedParts(column), m.captured(2))};
        }
        return {2290, QStringLiteral("check constraint (%1) violated").arg(check)};
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY: {
        const QString constraint =
            statement.table.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(statement.table);
        // A DELETE always breaks a child's reference. An UPDATE counts as the parent's side only
        // when the table has no foreign keys itself, so an UPDATE of a table that has them is
        // reported as parent key not found.
        const bool ofParent =
            statement.kind == Kind::Delete ||
            (statement.kind == Kind::Update && !hasForeignKeys(db, statement.table));
        if (ofParent)
            return {2292, QStringLiteral("integrity constraint%1 violated - child record found")
                              .arg(constraint)};
        return {2291, QStringLiteral("integrity constraint%1 violated - parent key not found")
                          .arg(constraint)};
    }
    default:
        return {};
    }
}

Oracle oracleError(sqlite3* db, int code, const QString& message, const Statement& statement)
{
    // Dispatches on the primary code held in the low byte; the cases then compare the full
    // extended code where it matters. For example, SQLITE_BUSY_SNAPSHOT & 0xff is SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
        if (code == SQLITE_BUSY_SNAPSHOT)
            return {8177, QStringLiteral("can't serialize access for this transaction")};
        if (code == SQLITE_BUSY_TIMEOUT)
            return {30006, QStringLiteral("resource busy; acquire with WAIT timeout expired")};
        // Any other busy code, such as plain SQLITE_BUSY, joins SQLITE_LOCKED as ORA-00054.
        [[fallthrough]];
    case SQLITE_LOCKED:
        return {54, QStringLiteral(
                        "resource busy and acquire with NOWAIT specified or timeout expired")};
    case SQLITE_INTERRUPT:
        return {1013, QStringLiteral("user requested cancel of current operation")};
    case SQLITE_CONSTRAINT:
        return constraintError(db, code, message, statement);
    case SQLITE_ERROR:
        if (message.startsWith(QLatin1String("no such table:")))
            return {942, QStringLiteral("table or view does not exist")};
        for (QLatin1String prefix :
             {QLatin1String("no such column:"), QLatin1String("no such function:")}) {
            if (!message.startsWith(prefix))
                continue;
            // "no such column: X - should this be a string literal in single-quotes?"
            const QString name = after(message, prefix).section(QLatin1String(" - "), 0, 0);
            // The section cut drops SQLite's " - should this be a string literal..." hint, so only
            // the identifier is quoted into ORA-00904.
            return {904, QStringLiteral("%1: invalid identifier").arg(quotedParts(name))};
        }
        return {};
    default:
        return {};
    }
}

QString oraclePrefix(int number)
{
    // Pads the number to five digits, so 1 gives "ORA-00001: " and 12899 gives "ORA-12899: ".
    return QStringLiteral("ORA-%1: ").arg(number, 5, 10, QLatin1Char('0'));
}

} // namespace

EDatabaseError sqliteError(sqlite3* db, sqlite3_stmt* stmt, bool stopped,
                           const std::string& context)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    // A cancel on purpose is always reported as an interrupt, whatever code SQLite gave. Because
    // the "ORA-" check below is skipped for it, a stopped statement always ends as ORA-01013.
    const int code = stopped ? SQLITE_INTERRUPT : sqlite3_extended_errcode(db);
    QString details = QString::fromStdString(context) + message;
    if (!stopped) {
        // The write-failure cause is looked up only for real failures. Whether the statement was
        // read-only is passed along, and a null statement counts as not read-only.
        const QString cause = writeFailureCause(db, code, stmt && sqlite3_stmt_readonly(stmt));
        if (!cause.isEmpty())
            details += QLatin1String(": ") + cause;
    }
    // Already an Oracle error: a function of the dialect bridge or a trigger's own text.
    if (!stopped && message.startsWith(QLatin1String("ORA-")))
        return EDatabaseError(details);
    // A null statement gives an empty Statement, so constraint errors lose their table name but
    // keep their number.
    const Oracle oracle = oracleError(db, code, message, statementOf(stmt));
    if (oracle.number == 0)
        return EDatabaseError(details);
    return EDatabaseError(oracle.number,
                          oraclePrefix(oracle.number) + oracle.text + QLatin1Char('\n') + details);
}

EDatabaseError connectionBusyError()
{
    return EDatabaseError(
        3127, oraclePrefix(3127) +
                  QStringLiteral("no new operations allowed until the active operation ends"));
}

} // namespace keldo::db
