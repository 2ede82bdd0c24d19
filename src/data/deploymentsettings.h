#pragma once
// Deployment settings of the module's own connection: the server name, the database user and
// password, and the password of the role the connect hook enables. They come from the
// environment (KELDO_SERVER_NAME, KELDO_USER_NAME, KELDO_PASSWORD, KELDO_ROLE_PASSWORD) or from a
// settings file (KELDO_SETTINGS, default ~/.config/keldo/module.ini, section [connection], keys
// ServerName, UserName, Password, RolePassword); the environment wins. There are no built-in
// values. A settings file that others may read is refused (its secrets would not be private);
// nothing here ever prints a value.

#include <QString>

namespace keldo::data {

struct DeploymentSettings
{
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;
    // Why the settings file was not used, when there is one and it was refused; empty otherwise.
    QString fileProblem;
};

// Reads the settings now (no caching: a changed environment is seen by the next call).
DeploymentSettings readDeploymentSettings();

} // namespace keldo::data
