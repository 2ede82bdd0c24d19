/*
 * Finds the module's shared library, opens it with dlopen and resolves its exported entry points.
 * DBSync and LibExit are required, while the report function is optional and stays null when
 * absent. The library stays loaded until the loader is destroyed.
 */
#include "host/moduleloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#include <stdexcept>

namespace keldo::host {

namespace {
const char* const kLibraryName = "libkeldo_adiantfornec.so";
}

QString ModuleLoader::defaultPath()
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    const QString name = QString::fromLatin1(kLibraryName);
    // The build tree's lib/ beside bin/, the executable's own folder, then the package's
    // private library folder (KELDO_PRIVATE_LIBDIR, relative to the installed programs' folder).
    const QString candidates[] = {
        exeDir.filePath(QStringLiteral("../lib/") + name),
        exeDir.filePath(name),
        exeDir.filePath(QStringLiteral(KELDO_PRIVATE_LIBDIR "/") + name),
    };
    // The first candidate that exists wins, returned canonical; when none exists, the installed
    // path is returned cleaned, so the load error names it.
    for (const QString& candidate : candidates)
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    return QDir::cleanPath(candidates[2]);
}

ModuleLoader::ModuleLoader(const QString& path)
{
    // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here
    // rather than at its first call; RTLD_LOCAL keeps its symbols out of the global namespace.
    m_library = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        throw std::runtime_error(std::string("Cannot load the module: ") + dlerror());
    m_dbSync = reinterpret_cast<DBSyncFunction>(dlsym(m_library, "DBSync"));
    m_libExit = reinterpret_cast<LibExitFunction>(dlsym(m_library, "LibExit"));
    m_openReport = reinterpret_cast<OpenReportFunction>(
        dlsym(m_library, "Ex_F_RelAcompanhamentoAdiantFornec"));
    // The library is closed before throwing, since the destructor does not run for a constructor
    // that throws.
    if (!m_dbSync || !m_libExit) {
        dlclose(m_library);
        m_library = nullptr;
        throw std::runtime_error("The library " + path.toStdString() +
                                 " is not the module: DBSync or LibExit is missing.");
    }
}

ModuleLoader::~ModuleLoader()
{
    if (m_library)
        dlclose(m_library);
}

} // namespace keldo::host
