#include "module/modulelifecycle.h"

#include "data/u_datamodule_library.h"
#include "dialogs/c_pesquisaglobal5.h"
#include "platform/format/formatting.h"
#include "platform/toolkit/tapplication.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <memory>

#if defined(KELDO_MODULE_HAS_INTEGRATION)
#include "integration/contractunits.h"
#endif

namespace keldo::module {
namespace {

std::unique_ptr<keldo::ui::TApplication> g_application;

} // namespace

void startUp()
{
#if defined(KELDO_MODULE_HAS_INTEGRATION)
    // The contracts are registered for other callers; the module itself does not call them, so a
    // failed registration is reported and the module still starts (a failed unit registers
    // nothing).
    try {
        keldo::integration::initializeUnits();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keldo module: registering the integration contracts failed: %s\n",
                     e.what());
    }
#endif
    g_application = std::make_unique<keldo::ui::TApplication>(QStringLiteral("Keldo"));
    // Shared objects in creation order; windows that exist join this list before the data module.
    keldo::dialogs::F_PesquisaGlobal5 =
        g_application->CreateForm<keldo::dialogs::TF_PesquisaGlobal5>();
    DataModule_Library = g_application->CreateForm<TDataModule_Library>();
    keldo::format::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
}

void releaseSharedObjects()
{
    // Each reference is emptied before its object is destroyed; an empty one is skipped.
    if (auto* lookup = keldo::dialogs::F_PesquisaGlobal5) {
        keldo::dialogs::F_PesquisaGlobal5 = nullptr;
        lookup->Free();
    }
    if (TDataModule_Library* dm = DataModule_Library) {
        DataModule_Library = nullptr;
        dm->Free();
    }
}

void shutDown()
{
    // A host that returns from main without unloading has destroyed its QApplication already:
    // the windows can no longer be destroyed cleanly then, and the process is ending anyway.
    if (g_application && !g_application->OwnsQApplication() && !QCoreApplication::instance())
        (void)g_application.release();
    g_application.reset();
    keldo::dialogs::F_PesquisaGlobal5 = nullptr;
    DataModule_Library = nullptr;
#if defined(KELDO_MODULE_HAS_INTEGRATION)
    keldo::integration::finalizeUnits();
#endif
}

void reportBoundaryError() noexcept
{
    if (keldo::ui::TApplication* app = keldo::ui::Application()) {
        app->HandleException(nullptr, std::current_exception());
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keldo module: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "keldo module: unknown error\n");
    }
}

} // namespace keldo::module
