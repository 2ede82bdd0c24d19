#include "module/modulelifecycle.h"

#include "dialogs/c_pesquisaglobal.h"
#include "dialogs/c_pesquisaglobal2.h"
#include "dialogs/c_pesquisaglobal5.h"
#include "dialogs/c_pesquisaglobal5report.h"
#include "format/formatting.h"
#include "reportviewer/printing.h"
#include "toolkit/tapplication.h"
#include "data/u_datamodule_library.h"
#include "windows/u_erro.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <memory>

#include "integration/contractunits.h"

namespace keldo::module {
namespace {

std::unique_ptr<keldo::toolkit::TApplication> g_application;

} // namespace

void startUp()
{
    // The contracts are registered for other callers; the module itself does not call them, so a
    // failed registration is reported and the module still starts (a failed unit registers
    // nothing).
    try {
        keldo::integration::initializeUnits();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keldo module: registering the integration contracts failed: %s\n",
                     e.what());
    }
    g_application = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
    // Shared objects in creation order; windows that exist join this list before the data module.
    keldo::dialogs::F_PesquisaGlobal =
        g_application->CreateForm<keldo::dialogs::TF_PesquisaGlobal>();
    keldo::dialogs::F_PesquisaGlobal2 =
        g_application->CreateForm<keldo::dialogs::TF_PesquisaGlobal2>();
    keldo::dialogs::F_PesquisaGlobal5 =
        g_application->CreateForm<keldo::dialogs::TF_PesquisaGlobal5>();
    keldo::dialogs::F_PesquisaGlobal5Report =
        g_application->CreateForm<keldo::dialogs::TF_PesquisaGlobal5Report>();
    keldo::windows::F_Erro = g_application->CreateForm<keldo::windows::TF_Erro>();
    keldo::data::DataModule_Library = g_application->CreateForm<keldo::data::TDataModule_Library>();
    keldo::format::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    // Reports sent straight to the printer ("&Imprime") print through the viewer library's path;
    // this is the one place a program with windows installs it.
    keldo::reportviewer::installPrinting();
}

void releaseSharedObjects()
{
    // Each reference is emptied before its object is destroyed; an empty one is skipped.
    if (auto* lookup = keldo::dialogs::F_PesquisaGlobal) {
        keldo::dialogs::F_PesquisaGlobal = nullptr;
        lookup->Free();
    }
    if (auto* lookup = keldo::dialogs::F_PesquisaGlobal2) {
        keldo::dialogs::F_PesquisaGlobal2 = nullptr;
        lookup->Free();
    }
    if (auto* lookup = keldo::dialogs::F_PesquisaGlobal5) {
        keldo::dialogs::F_PesquisaGlobal5 = nullptr;
        lookup->Free();
    }
    if (keldo::windows::TF_Erro* erro = keldo::windows::F_Erro) {
        keldo::windows::F_Erro = nullptr;
        erro->Free();
    }
    if (keldo::data::TDataModule_Library* dm = keldo::data::DataModule_Library) {
        keldo::data::DataModule_Library = nullptr;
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
    keldo::dialogs::F_PesquisaGlobal = nullptr;
    keldo::dialogs::F_PesquisaGlobal2 = nullptr;
    keldo::dialogs::F_PesquisaGlobal5 = nullptr;
    keldo::dialogs::F_PesquisaGlobal5Report = nullptr;
    keldo::windows::F_Erro = nullptr;
    keldo::data::DataModule_Library = nullptr;
    keldo::integration::finalizeUnits();
}

void installErrorHandler()
{
    keldo::toolkit::TApplication* app = keldo::toolkit::Application();
    if (!app)
        return;
    app->OnException = [app](QObject* sender, const std::exception& error) {
        // After LibExit the error window is gone; the default box still shows the error.
        if (keldo::windows::F_Erro)
            keldo::windows::F_Erro->Translate(sender, error);
        else
            app->ShowException(error);
    };
}

void reportBoundaryError() noexcept
{
    if (keldo::toolkit::TApplication* app = keldo::toolkit::Application()) {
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
