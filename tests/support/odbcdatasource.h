#pragma once
// ODBC data sources for tests, on the SQLite ODBC driver (libsqliteodbc) through unixODBC: a
// private odbcinst.ini and odbc.ini in a temporary folder, named by ODBCSYSINI and ODBCINI for
// this process and the programs it starts (the system's /etc files are never read or touched).
// Each data source is a SQLite file with keldo_functions.so as its LoadExt, so that statements
// the Oracle dialect bridge translates run there.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

class OdbcDataSources
{
public:
    static QString driverLibrary()
    {
        return QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
    }
    static QString extension()
    {
        return QStringLiteral(KELDO_BINARY_DIR "/lib/keldo_functions.so");
    }
    static bool available() { return QFileInfo::exists(driverLibrary()); }

    OdbcDataSources()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        write(QStringLiteral("odbcinst.ini"),
              QStringLiteral("[KeldoSQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\n")
                  .arg(driverLibrary()));
        write(QStringLiteral("odbc.ini"), QString());
        qputenv("ODBCSYSINI", m_dir.path().toLocal8Bit());
        qputenv("ODBCINI", m_dir.filePath(QStringLiteral("odbc.ini")).toLocal8Bit());
    }

    // Adds the data source `name` on the SQLite file `database`.
    void add(const QString& name, const QString& database)
    {
        m_ini += QStringLiteral("[%1]\nDriver=KeldoSQLite3\nDatabase=%2\nLoadExt=%3\n\n")
                     .arg(name, database, extension());
        write(QStringLiteral("odbc.ini"), m_ini);
    }
    QString folder() const { return m_dir.path(); }

private:
    void write(const QString& file, const QString& text)
    {
        QFile f(m_dir.filePath(file));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
            throw std::runtime_error("cannot write the ODBC configuration");
    }

    QTemporaryDir m_dir;
    QString m_ini;
};
