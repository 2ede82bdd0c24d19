#include "data/deploymentsettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace keldo::data {
namespace {

QString settingsPath()
{
    const QString fromEnv = qEnvironmentVariable("KELDO_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::homePath() + QStringLiteral("/.config/keldo/module.ini");
}

void applyEnvironment(DeploymentSettings& s)
{
    struct Item
    {
        const char* name;
        QString DeploymentSettings::*field;
    };
    static const Item items[] = {{"KELDO_SERVER_NAME", &DeploymentSettings::serverName},
                                 {"KELDO_USER_NAME", &DeploymentSettings::userName},
                                 {"KELDO_PASSWORD", &DeploymentSettings::password},
                                 {"KELDO_ROLE_PASSWORD", &DeploymentSettings::rolePassword},
                                 {"KELDO_DRIVER_NAME", &DeploymentSettings::driverName},
                                 {"KELDO_DATABASE_PATH", &DeploymentSettings::databasePath}};
    for (const Item& item : items)
        if (qEnvironmentVariableIsSet(item.name))
            s.*item.field = qEnvironmentVariable(item.name);
}

// An open descriptor of the settings file, closed at the end of the scope.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Why the file may not be used, or empty when it may. The file is opened without following a
// symbolic link and without waiting on a FIFO, and judged by what was opened (not by its name,
// which another process could swap between a check and the read).
QString refusal(const QString& path, const Descriptor& file)
{
    if (file.fd < 0)
        return errno == ELOOP
                   ? QStringLiteral("The settings file %1 is a symbolic link; it is ignored "
                                    "(name the file itself in KELDO_SETTINGS).")
                         .arg(path)
                   : QStringLiteral("The settings file %1 cannot be read: %2.")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st = {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return QStringLiteral("The settings file %1 is not a regular file; it is ignored.")
            .arg(path);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("The settings file %1 belongs to another user; it is ignored "
                              "until it belongs to the user running the program.")
            .arg(path);
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return QStringLiteral("The settings file %1 may be read or changed by other users; it "
                              "is ignored until only its owner may read it (chmod 600).")
            .arg(path);
    return {};
}

void readFile(const QString& path, DeploymentSettings& s)
{
    Descriptor file;
    file.fd = ::open(QFile::encodeName(path).constData(),
                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd < 0 && errno == ENOENT)
        return; // no settings file is no problem
    s.fileProblem = refusal(path, file);
    if (!s.fileProblem.isEmpty()) {
        // Said once per reason: the settings are read several times while connecting.
        static QString lastReported;
        if (lastReported != s.fileProblem)
            qWarning("%s", qPrintable(s.fileProblem));
        lastReported = s.fileProblem;
        return;
    }
    // The very file checked above, through its descriptor.
    QSettings ini(QStringLiteral("/proc/self/fd/%1").arg(file.fd), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("connection"));
    s.serverName = ini.value(QStringLiteral("ServerName")).toString();
    s.userName = ini.value(QStringLiteral("UserName")).toString();
    s.password = ini.value(QStringLiteral("Password")).toString();
    s.rolePassword = ini.value(QStringLiteral("RolePassword")).toString();
    s.driverName = ini.value(QStringLiteral("DriverName"), s.driverName).toString();
    s.databasePath = ini.value(QStringLiteral("DatabasePath")).toString();
}

} // namespace

DeploymentSettings readDeploymentSettings()
{
    DeploymentSettings s;
    readFile(settingsPath(), s);
    applyEnvironment(s);
    return s;
}

} // namespace keldo::data
