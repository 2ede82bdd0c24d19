/*
 * Opens one SQLite connection, by default in memory, that the tests use directly. `withSuite`
 * gives it the schema and functions, and `first`, `scalar` and `count` each prepare one statement,
 * bind its arguments, read only the first row and finalize it. SQLite values become QVariants by
 * their storage class: NULL gives an invalid QVariant. Errors from opening, preparing or stepping
 * are thrown as std::runtime_error carrying SQLite's message.
 */
#pragma once
// A raw SQLite connection for the tests of the embedded database side, with helpers that run
// one statement and hand back QVariants (an invalid QVariant for NULL).

#include "embedded/schema.h"
#include "embedded/suitefunctions.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

#include <stdexcept>

class SqliteTestDb
{
public:
    explicit SqliteTestDb(const QString& path = QStringLiteral(":memory:"))
    {
        // Paths are passed as UTF-8 because sqlite3_open takes UTF-8 file names. The special name
        // ":memory:" gives a private database that lasts only as long as this object.
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    ~SqliteTestDb() { sqlite3_close(m_db); }
    // Copying is deleted because two copies would both close the same handle.
    SqliteTestDb(const SqliteTestDb&) = delete;
    SqliteTestDb& operator=(const SqliteTestDb&) = delete;

    sqlite3* db() const { return m_db; }

    // Schema and functions, as the driver's connections have them.
    SqliteTestDb& withSuite()
    {
        keldo::embedded::createSchema(m_db);
        keldo::embedded::registerSuiteFunctions(m_db);
        return *this;
    }

    void exec(const char* sql) { keldo::embedded::execute(m_db, sql); }

    // First column of the first row (invalid QVariant for NULL or no row). Throws on error.
    QVariant scalar(const QString& sql, const QVariantList& args = {}) const
    {
        QVariantList row = first(sql, args);
        return row.isEmpty() ? QVariant() : row.front();
    }

    QVariantList first(const QString& sql, const QVariantList& args = {}) const
    {
        sqlite3_stmt* stmt = nullptr;
        QByteArray text = sql.toUtf8();
        // A length of -1 reads the text up to its NUL. With a null tail pointer, only the first
        // statement in the text is prepared.
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        // SQLite parameter indexes start at 1, so argument i binds to placeholder i + 1.
        for (int i = 0; i < args.size(); ++i)
            bind(stmt, i + 1, args[i]);
        QVariantList row;
        // Steps only once: rows after the first are never read.
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row << column(stmt, c);
        }
        // The message is copied before finalize, since later SQLite calls may overwrite the text
        // sqlite3_errmsg returns. The statement is then finalized whether or not the step failed.
        std::string error = rc == SQLITE_ROW || rc == SQLITE_DONE ? "" : sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
        if (!error.empty())
            throw std::runtime_error(error);
        return row;
    }

    // A NULL or missing result is an invalid QVariant, and toLongLong turns it into 0.
    long long count(const QString& sql) const { return scalar(sql).toLongLong(); }

private:
    static void bind(sqlite3_stmt* stmt, int index, const QVariant& value)
    {
        // Null is tested first, then double, then the integer types. Any other type, such as bool
        // or QString, is bound as its string form.
        if (!value.isValid() || value.isNull()) {
            sqlite3_bind_null(stmt, index);
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(stmt, index, value.toDouble());
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, index, value.toLongLong());
        } else {
            QByteArray utf8 = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since `utf8` is destroyed when this
            // branch ends.
            sqlite3_bind_text(stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        }
    }

    static QVariant column(sqlite3_stmt* stmt, int c)
    {
        // Maps by the value's storage class, not the declared column type. The default case covers
        // SQLITE_NULL.
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, c)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, c));
        case SQLITE_TEXT:
            return QVariant(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                       sqlite3_column_bytes(stmt, c)));
        default:
            return QVariant();
        }
    }

    sqlite3* m_db = nullptr;
};
