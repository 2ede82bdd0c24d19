#include "connectionoptions.h"

#include "tdatabase.h"

#include <stdexcept>

namespace keldo::cli {

bool ConnectionOptions::parseDialect(const QString& value)
{
    if (value.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("oracle"), Qt::CaseInsensitive) == 0)
        return false;
    throw std::invalid_argument(
        QStringLiteral("--dialect takes oracle or sqlite, not '%1'").arg(value).toStdString());
}

void ConnectionOptions::validate() const
{
    const int given = int(!file.isEmpty()) + int(!dsn.isEmpty()) + int(!connect.isEmpty());
    if (given == 0)
        throw std::invalid_argument("--db FILE, --dsn NAME or --connect STRING is required");
    if (given > 1)
        throw std::invalid_argument("give only one of --db, --dsn and --connect");
    if (sqliteDialect && !file.isEmpty())
        throw std::invalid_argument("--dialect is for an ODBC data source (--dsn, --connect)");
    if (!busyTimeout.isEmpty()) {
        bool ok = false;
        if (busyTimeout.toInt(&ok) < 0 || !ok)
            throw std::invalid_argument(
                QStringLiteral("--busy-timeout takes milliseconds (0 or more), not '%1'")
                    .arg(busyTimeout)
                    .toStdString());
        if (file.isEmpty())
            throw std::invalid_argument("--busy-timeout is for an embedded database file (--db)");
    }
    if (!mmapSize.isEmpty()) {
        bool ok = false;
        if (mmapSize.toLongLong(&ok) < 0 || !ok)
            throw std::invalid_argument(
                QStringLiteral("--mmap-size takes megabytes (0 or more), not '%1'")
                    .arg(mmapSize)
                    .toStdString());
        if (file.isEmpty())
            throw std::invalid_argument("--mmap-size is for an embedded database file (--db)");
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
        if (const std::optional<int> ms = busyTimeoutMs())
            params << QStringLiteral("BUSY TIMEOUT=%1").arg(*ms);
        if (!mmapSize.isEmpty())
            params << QStringLiteral("MMAP SIZE=%1").arg(mmapSize.toLongLong());
        return params;
    }
    QStringList params{dsn.isEmpty() ? QStringLiteral("CONNECTION STRING=") + connect
                                     : QStringLiteral("DSN=") + dsn};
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
    if (busyTimeout.isEmpty())
        return std::nullopt;
    return busyTimeout.toInt();
}

void ConnectionOptions::configure(keldo::db::TDatabase& database,
                                  const QStringList& extraParams) const
{
    database.SetDriverName(driverName());
    database.SetParams(params() + extraParams);
}

QString ConnectionOptions::shownName() const
{
    if (!file.isEmpty())
        return file;
    return dsn.isEmpty() ? QStringLiteral("the ODBC connection") : dsn;
}

} // namespace keldo::cli
