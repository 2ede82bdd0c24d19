#pragma once
// Start-up of the module when the library is loaded and its tear-down when it is unloaded. The
// application object of the module owns every shared object made here; LibExit destroys them in
// a fixed order, and whatever it leaves goes with the application object at unload.

namespace keldo::module {

// Runs once, before the first entry point does its work: registers the integration contracts,
// creates the application object, the shared windows and DataModule_Library, and sets the short
// date format "dd/mm/yyyy".
void startUp();
// Destroys the shared objects in LibExit's order; a second call finds nothing to do.
void releaseSharedObjects();
// Runs at unload: destroys the application object and everything it still owns.
void shutDown();
// Makes F_Erro.Translate the application object's handler of unhandled errors (DBSync).
void installErrorHandler();
// Shows an error that escaped an entry point through the application object's handler.
void reportBoundaryError() noexcept;

} // namespace keldo::module
