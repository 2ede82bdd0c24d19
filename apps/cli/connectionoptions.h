#pragma once
// The database a command-line program connects to: an embedded database file (--db FILE), an
// ODBC data source (--dsn NAME) or an ODBC connection string (--connect "STRING"); with
// --dialect sqlite an ODBC data source that is a SQLite database gets the statements through
// the Oracle dialect bridge. The user name and password of a data source come from the
// environment (KELDO_USER_NAME, KELDO_PASSWORD), never from the command line, where other users
// could read them. --busy-timeout MS sets how long a write to an embedded database file waits
// for another program's write lock; --mmap-size MB how much of the file is mapped into memory
// (0: none; reading then costs more processor time, and the process's resident memory no longer
// counts the file's pages). Usage errors throw std::invalid_argument naming the option; a value
// given empty or past what the driver takes (2147483647 ms, 1073741824 MB) is one.

#include <QString>
#include <QStringList>

#include <optional>

namespace keldo::db {
class TDatabase;
}

namespace keldo::cli {

struct ConnectionOptions
{
    QString file;
    QString dsn;
    QString connect;
    std::optional<QString> busyTimeout; // milliseconds, as given; none: the driver's default
    std::optional<QString> mmapSize;    // megabytes, as given; none: the driver's default
    bool sqliteDialect = false;

    // Takes `arg` (with its value from `value()`) when it is one of the connection options.
    template <typename NextValue> bool take(const QString& arg, NextValue value)
    {
        if (arg == QLatin1String("--db"))
            file = value();
        else if (arg == QLatin1String("--dsn"))
            dsn = value();
        else if (arg == QLatin1String("--connect"))
            connect = value();
        else if (arg == QLatin1String("--dialect"))
            sqliteDialect = parseDialect(value());
        else if (arg == QLatin1String("--busy-timeout"))
            busyTimeout = value();
        else if (arg == QLatin1String("--mmap-size"))
            mmapSize = value();
        else
            return false;
        return true;
    }
    static bool parseDialect(const QString& value);
    // Throws std::invalid_argument unless exactly one database is given.
    void validate() const;
    bool given() const { return !file.isEmpty() || !dsn.isEmpty() || !connect.isEmpty(); }
    QString driverName() const;
    // The connection's NAME=VALUE list (with the user name and password of the environment).
    QStringList params() const;
    // The busy timeout given (after validate()); none for the driver's default.
    std::optional<int> busyTimeoutMs() const;
    // Sets the driver and the parameter list of `database` (not yet open).
    void configure(keldo::db::TDatabase& database, const QStringList& extraParams = {}) const;
    // Names the database in messages (never the connection string, which may hold a secret).
    QString shownName() const;
};

} // namespace keldo::cli
