#pragma once
// The host's main window: a menu with what the loaded module exports.

#include "host/moduleloader.h"

#include <QMainWindow>

namespace keldo::host {

class HostSession;

class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    HostWindow(ModuleLoader& module, HostSession& session, const QString& databaseFile,
               int language, double company, QWidget* parent = nullptr);

private:
    void openReport(bool modal);
    void syncAgain();

    ModuleLoader& m_module;
    HostSession& m_session;
    int m_language;
    double m_company;
};

} // namespace keldo::host
