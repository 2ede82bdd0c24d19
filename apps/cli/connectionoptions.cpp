/*
 * Turns the connection options of a command line into a checked choice of exactly one database and
 * into the driver name and NAME=VALUE parameters that configure() gives a TDatabase. take() fills
 * the fields and validate() checks them. params() builds the list, and busyTimeoutMs() reads it,
 * on the assumption that validate() has already accepted the values. shownName() gives the name
 * used in messages.
 */
#include "cli/connectionoptions.h"

#include "db/tdatabase.h"
#include "db/sqliteaccess.h"

#include <limits>
#include <stdexcept>
#include <tuple>

namespace keldo::cli {

bool ConnectionOptions::parseDialect(const QString& value)
{
    // Either spelling case works: "SQLite" and "ORACLE" are both accepted; the result is the value
    // of sqliteDialect.
    if (value.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("oracle"), Qt::CaseInsensitive) == 0)
        return false;
    throw std::invalid_argument(
        QStringLiteral("--dialect takes oracle or sqlite, not '%1'").arg(value).toStdString());
}

void ConnectionOptions::validate() const
{
    // Each non-empty field counts once, so "--db a --dsn b" gives 2 and is refused below.
    const int given = int(!file.isEmpty()) + int(!dsn.isEmpty()) + int(!connect.isEmpty());
    if (given == 0)
        throw std::invalid_argument("--db FILE, --dsn NAME or --connect STRING is required");
    if (given > 1)
        throw std::invalid_argument("give only one of --db, --dsn and --connect");
    // Only an ODBC source can need the bridge; an embedded file always goes through the SQLITE
    // driver.
    if (sqliteDialect && !file.isEmpty())
        throw std::invalid_argument("--dialect is for an ODBC data source (--dsn, --connect)");
    // Settings of the embedded database file: a whole number of their unit, from 0 to the most
    // the driver takes, checked here so that a value it would refuse is a usage error.
    for (const auto& [option, value, unit, most] :
         {std::tuple{"--busy-timeout", busyTimeout, "milliseconds",
                     (long long)std::numeric_limits<int>::max()},
          std::tuple{"--mmap-size", mmapSize, "megabytes", db::sqlite::kMaxMmapSizeMegabytes}}) {
        // An option that was not given keeps the driver's default and needs no check.
        if (!value)
            continue;
        bool ok = false;
        const long long number = value->toLongLong(&ok);
        // An empty or non-numeric value fails toLongLong and is refused. So is "-1", and so is
        // "2147483648" for --busy-timeout, which is one past the largest int.
        if (!ok || number < 0 || number > most)
            throw std::invalid_argument(QStringLiteral("%1 takes %2 (0 to %3), not '%4'")
                                            .arg(QLatin1String(option), QLatin1String(unit))
                                            .arg(most)
                                            .arg(*value)
                                            .toStdString());
        // The range is checked first, so a bad value is reported as a range error even with --dsn.
        if (file.isEmpty())
            throw std::invalid_argument(QStringLiteral("%1 is for an embedded database file (--db)")
                                            .arg(QLatin1String(option))
                                            .toStdString());
    }
}

QString ConnectionOptions::driverName() const
{
    return file.isEmpty() ? QStringLiteral("ODBC") : QStringLiteral("SQLITE");
}

QStringList ConnectionOptions::params() const
{
    if (!file.isEmpty()) {
        QStringList params{QStringLiteral("PATH=") + file};
        // toInt() is safe here because validate() has already bounded the value by the largest
        // int.
        if (const std::optional<int> ms = busyTimeoutMs())
            params << QStringLiteral("BUSY TIMEOUT=%1").arg(*ms);
        if (mmapSize)
            params << QStringLiteral("MMAP SIZE=%1").arg(mmapSize->toLongLong());
        return params;
    }
    // After validate() exactly one of dsn and connect is set here, so an empty dsn means a
    // connection string.
    QStringList params{dsn.isEmpty() ? QStringLiteral("CONNECTION STRING=") + connect
                                     : QStringLiteral("DSN=") + dsn};
    // Only variables that are set are added; one that is set but empty still adds "USER NAME=" or
    // "PASSWORD=".
    for (const auto& [variable, name] :
         {std::pair{"KELDO_USER_NAME", "USER NAME"}, std::pair{"KELDO_PASSWORD", "PASSWORD"}})
        if (qEnvironmentVariableIsSet(variable))
            params << QLatin1String(name) + u'=' + qEnvironmentVariable(variable);
    if (sqliteDialect)
        params << QStringLiteral("DIALECT=SQLITE");
    return params;
}

std::optional<int> ConnectionOptions::busyTimeoutMs() const
{
    if (!busyTimeout)
        return std::nullopt;
    return busyTimeout->toInt();
}

void ConnectionOptions::configure(keldo::db::TDatabase& database,
                                  const QStringList& extraParams) const
{
    database.SetDriverName(driverName());
    // The caller's extra parameters come after the connection's own.
    database.SetParams(params() + extraParams);
}

QString ConnectionOptions::shownName() const
{
    if (!file.isEmpty())
        return file;
    // A connection string is never shown; it gets the generic name instead.
    return dsn.isEmpty() ? QStringLiteral("the ODBC connection") : dsn;
}

} // namespace keldo::cli
