/*
 * Builds the module's connection settings in two layers. First comes an INI file, which is read
 * only when no one but its owner may read or write it. Then the environment replaces the file's
 * values field by field, for each variable that is set. Each call reads both again. A refused file
 * leaves its reason in fileProblem, and the environment is still applied.
 */
#include "deploymentsettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace keldo::data {
namespace {

QString settingsPath()
{
    // A KELDO_SETTINGS that is set but empty counts as unset, so the path under the home directory
    // is used.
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
    // A variable counts as soon as it is set, even when empty: KELDO_PASSWORD set to an empty
    // string clears a password the file gave.
    for (const Item& item : items)
        if (qEnvironmentVariableIsSet(item.name))
            s.*item.field = qEnvironmentVariable(item.name);
}

} // namespace

DeploymentSettings readDeploymentSettings()
{
    DeploymentSettings s;
    const QString path = settingsPath();
    QFile file(path);
    if (file.exists()) {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        // Any group or other bit refuses the file: mode 0640 carries ReadGroup and is refused,
        // while 0600 passes and is read.
        if (file.permissions() & others) {
            s.fileProblem = QStringLiteral("The settings file %1 may be read by other users; "
                                           "it is ignored until only its owner may read it "
                                           "(chmod 600).")
                                .arg(path);
        } else {
            QSettings ini(path, QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("connection"));
            s.serverName = ini.value(QStringLiteral("ServerName")).toString();
            s.userName = ini.value(QStringLiteral("UserName")).toString();
            s.password = ini.value(QStringLiteral("Password")).toString();
            s.rolePassword = ini.value(QStringLiteral("RolePassword")).toString();
            // Only DriverName falls back to the value the struct already holds when the key is
            // absent; each other absent key gives an empty string.
            s.driverName = ini.value(QStringLiteral("DriverName"), s.driverName).toString();
            s.databasePath = ini.value(QStringLiteral("DatabasePath")).toString();
        }
    }
    applyEnvironment(s);
    return s;
}

} // namespace keldo::data
