#pragma once
// A throw-away SQLite database file for the data-access tests, created with plain SQLite so that
// the fixture does not depend on the layer under test.

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

class TestDatabase
{
public:
    explicit TestDatabase(const char* script)
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("test.db"));
        sqlite3* db = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &db);
        char* error = nullptr;
        sqlite3_exec(db, "pragma journal_mode = off; pragma synchronous = off; begin", nullptr,
                     nullptr, nullptr);
        if (sqlite3_exec(db, script, nullptr, nullptr, &error) != SQLITE_OK) {
            const QByteArray message(error);
            sqlite3_free(error);
            sqlite3_close(db);
            QFAIL(message.constData());
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QString& path() const { return m_path; }
    QStringList params() const { return {QStringLiteral("PATH=") + m_path}; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
