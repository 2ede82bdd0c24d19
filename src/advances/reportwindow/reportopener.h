#pragma once
// The report opener behind the export Ex_F_RelAcompanhamentoAdiantFornec: creates a report
// window owned by the application object and shows it. Modal: the database server's clock is
// compared with the workstation's first, and a difference of more than three hours shows a
// warning instead of the window; the window is destroyed when the call ends. Modeless: shown
// without a check, returns at once; closing it hides it, and it goes with the application object.
//
// Needs the application object. A database error while reading the server's clock leaves the
// call with the new window created and not shown.

#include "format/tdatetime.h"

namespace keldo::reportwindow {

// Whether the two clocks are close enough to run the report: compared in whole seconds, a
// difference of exactly three hours passes.
bool clocksAgree(keldo::format::TDateTime server, keldo::format::TDateTime local);

// Opens one report window (see above).
void openAdvanceReport(bool modal);

} // namespace keldo::reportwindow
