/*
 * Builds an empty embedded database file with the suite's schema in a temporary folder, opens it
 * through the default session and gives that connection a database name by which queries find it.
 * The handle opened in the constructor is closed in the destructor, after the database object that
 * wraps it is released. exec and value run statements on the connection through that name.
 */
#pragma once
// A fresh embedded database file with the suite's schema in a temporary folder, opened as a
// connection of the default session (the way the host opens its own), plus small helpers to run
// statements on it.

#include "embedded/embeddeddatabase.h"
#include "embedded/schema.h"
#include "db/session.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

class ModuleTestDb
{
public:
    explicit ModuleTestDb(const QString& databaseName = QStringLiteral("Host_Base"))
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        m_path = m_dir.filePath(QStringLiteral("suite.db"));
        sqlite3* raw = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &raw);
        keldo::embedded::createSchema(raw);
        // The schema is written through plain SQLite and the file closed before the session opens
        // it.
        sqlite3_close(raw);
        keldo::embedded::installEmbeddedDatabase();
        m_handle =
            keldo::db::Session::defaultSession().openConnection(QStringLiteral("SQLITE"), params());
        m_database = std::make_unique<keldo::db::TDatabase>();
        m_database->SetDatabaseName(databaseName);
        m_database->SetHandle(m_handle);
        m_name = databaseName;
    }
    ~ModuleTestDb()
    {
        // The wrapper goes first, so nothing still uses the handle when the session closes it.
        m_database.reset();
        keldo::db::Session::defaultSession().closeConnection(m_handle);
    }

    QStringList params() const { return {QStringLiteral("PATH=") + m_path}; }
    const QString& path() const { return m_path; }
    keldo::db::DatabaseHandle handle() const { return m_handle; }

    // Runs a statement with positional values bound to :P1, :P2, ...
    void exec(const QString& sql, const QList<keldo::db::Variant>& values = {})
    {
        keldo::db::TQuery q;
        q.SetDatabaseName(m_name);
        q.SQL().SetText(sql);
        // Values bind by position, so {a, b} sets :P1 to a and :P2 to b.
        for (int i = 0; i < values.size(); ++i)
            q.ParamByName(QStringLiteral("P%1").arg(i + 1)).Value(values.at(i));
        q.ExecSQL();
    }
    keldo::db::Variant value(const QString& sql)
    {
        keldo::db::TQuery q;
        q.SetDatabaseName(m_name);
        q.SQL().SetText(sql);
        q.Open();
        // Gives the first column of the first row, or a null Variant when the query returns no
        // rows.
        return q.IsEmpty() ? keldo::db::Variant() : q.Fields(0).Value();
    }
    void addSessionRow(int order, const QString& name, const keldo::db::Variant& value)
    {
        exec(QStringLiteral("insert into KELDO.KELDO_SESSION (NAME, N_VALUE, C_VALUE) "
                            "values (:P1, :P2, :P3)"),
             {name, order, value});
    }

private:
    // Declared first, so it is destroyed last, after the connection to the file inside it is
    // closed.
    QTemporaryDir m_dir;
    QString m_path;
    QString m_name;
    keldo::db::DatabaseHandle m_handle = nullptr;
    std::unique_ptr<keldo::db::TDatabase> m_database;
};
