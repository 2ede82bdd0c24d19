// The library's load and unload hooks and its exported entry points.

#include "module/exports.h"
#include "module/modulelifecycle.h"
#include "reportwindow/reportopener.h"

#include "data/u_datamodule_library.h"
#include "db/session.h"
#include "toolkit/tapplication.h"

#include <cstdio>
#include <stdexcept>

#define KELDO_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The start-up runs when the host first calls into the library, not from an ELF constructor:
// a constructor runs before the static objects of the libraries linked into the module are
// initialised, and the start-up needs them. The host sees the same states either way, since it
// reaches the module only through these entry points.
void ensureStarted()
{
    static bool attempted = false;
    if (attempted)
        return;
    attempted = true;
    try {
        keldo::module::startUp();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keldo module: start-up failed: %s\n", e.what());
    }
}

__attribute__((destructor)) void libraryUnloaded()
{
    try {
        keldo::module::shutDown();
    } catch (...) {
        std::fprintf(stderr, "keldo module: unload failed\n");
    }
}

} // namespace

KELDO_MODULE_EXPORT void DBSync(std::uint32_t, void* databaseHandle, std::uint32_t)
{
    ensureStarted();
    try {
        keldo::toolkit::TApplication* app = keldo::toolkit::Application();
        if (!app)
            throw std::logic_error("The module did not start; see the messages of its loading.");
        if (!app->HandleAllocated())
            app->CreateHandle();
        keldo::module::installErrorHandler();
        if (!keldo::data::DataModule_Library)
            throw std::logic_error("DBSync called after LibExit.");
        keldo::data::DataModule_Library->HandOver(
            static_cast<keldo::db::DatabaseHandle>(databaseHandle));
    } catch (...) {
        keldo::module::reportBoundaryError();
    }
}

KELDO_MODULE_EXPORT void Ex_F_RelAcompanhamentoAdiantFornec(std::uint32_t, bool modal)
{
    ensureStarted();
    try {
        keldo::reportwindow::openAdvanceReport(modal);
    } catch (...) {
        keldo::module::reportBoundaryError();
    }
}

KELDO_MODULE_EXPORT void LibExit(void)
{
    try {
        keldo::module::releaseSharedObjects();
    } catch (...) {
        keldo::module::reportBoundaryError();
    }
}
