#pragma once
// The demo data set in a temporary embedded database, opened as "Data_Base" (the module's
// connection name) with the session's company set to 1. The server clock can be shifted by whole
// seconds (the connection's SYSDATE OFFSET), so the database server and the workstation can
// disagree as they do on real networks.

#include "embedded/embedded.h"
#include "db/tdatabase.h"
#include "db/tquery.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

class DemoDatabase
{
public:
    explicit DemoDatabase(long long sysdateOffsetSeconds = 0)
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        m_path = m_dir.filePath(QStringLiteral("demo.db"));
        sqlite3* raw = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &raw);
        keldo::embedded::createSchema(raw);
        keldo::embedded::loadDemoData(raw);
        sqlite3_close(raw);
        keldo::embedded::installEmbeddedDatabase();
        m_database = std::make_unique<keldo::db::TDatabase>();
        m_database->SetDatabaseName(QStringLiteral("Data_Base"));
        m_database->SetDriverName(QStringLiteral("SQLITE"));
        m_database->SetParams({QStringLiteral("PATH=") + m_path,
                               QStringLiteral("SYSDATE OFFSET=%1").arg(sysdateOffsetSeconds)});
        exec(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(1); END;"));
    }

    const QString& path() const { return m_path; }

    void exec(const QString& sql)
    {
        keldo::db::TQuery q;
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().SetText(sql);
        q.ExecSQL();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<keldo::db::TDatabase> m_database;
};
