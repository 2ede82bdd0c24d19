#pragma once
// Loads the module library with dlopen and finds its entry points; unloads it on destruction.
// LibExit is the caller's to call before the loader goes away.

#include "module/exports.h"

#include <QString>

namespace keldo::host {

class ModuleLoader
{
public:
    // Throws std::runtime_error with dlerror's text when the library cannot be loaded or lacks
    // DBSync or LibExit.
    explicit ModuleLoader(const QString& path);
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    DBSyncFunction dbSync() const { return m_dbSync; }
    LibExitFunction libExit() const { return m_libExit; }
    // Null when the library has no report window to open.
    OpenReportFunction openReport() const { return m_openReport; }

    // The module library for the host: in ../lib/ of the executable's folder (the build tree),
    // in the folder itself, or in the package's private library folder; when none holds it, the
    // path in the private folder (the loader's error then names it).
    static QString defaultPath();

private:
    void* m_library = nullptr;
    DBSyncFunction m_dbSync = nullptr;
    LibExitFunction m_libExit = nullptr;
    OpenReportFunction m_openReport = nullptr;
};

} // namespace keldo::host
