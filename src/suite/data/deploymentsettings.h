#pragma once
// Deployment settings of the module's own connection: the server name, the database user and
// password, and the password of the role the connect hook enables; also the data-access driver
// of that connection (ORACLE unless set; SQLITE with a database path for the embedded database).
// They come from the environment (KELDO_SERVER_NAME, KELDO_USER_NAME, KELDO_PASSWORD,
// KELDO_ROLE_PASSWORD, KELDO_DRIVER_NAME, KELDO_DATABASE_PATH) or from a settings file
// (KELDO_SETTINGS, default ~/.config/keldo/module.ini, section [connection], keys ServerName,
// UserName, Password, RolePassword, DriverName, DatabasePath); the environment wins. No secret
// has a built-in value. The settings file is used only when it is a regular file (not a symbolic
// link, a FIFO or a device), belongs to the user running the program and only its owner may read
// or change it; a refused file is reported once with the reason (as a Qt warning, which reaches
// stderr) and kept in fileProblem. Nothing here ever prints a value.

#include <QString>

namespace keldo::data {

struct DeploymentSettings
{
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;
    QString driverName = QStringLiteral("ORACLE");
    QString databasePath;
    // Why the settings file was not used, when there is one and it was refused; empty otherwise.
    QString fileProblem;
};

// Reads the settings now (no caching: a changed environment is seen by the next call).
DeploymentSettings readDeploymentSettings();

} // namespace keldo::data
