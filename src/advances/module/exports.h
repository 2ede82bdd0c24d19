#pragma once
// The module's entry points as a host sees them: plain C functions, looked up by name with
// dlsym. The arguments the module does not read stay in place so that a host passing them still
// lines up. None returns a value; an error that escapes one of them is shown by the module
// (error window, or the default error box) and the call returns normally, since a plain C
// interface cannot carry an exception back to the host.

#include <cstdint>

extern "C" {

// Binds the module to the host's open database connection (a handle of the data-access layer's
// default session), reads and deletes the host's session rows and selects the language.
void DBSync(std::uint32_t unused1, void* databaseHandle, std::uint32_t unused2);
// Opens the window of the supplier-advance tracking report; modal when `modal` is set (the call
// then returns once the window is closed).
void Ex_F_RelAcompanhamentoAdiantFornec(std::uint32_t unused, bool modal);
// Destroys the module's shared objects; the last call before the host unloads the library.
void LibExit(void);

using DBSyncFunction = void (*)(std::uint32_t, void*, std::uint32_t);
using LibExitFunction = void (*)(void);
using OpenReportFunction = void (*)(std::uint32_t, bool modal);
}
