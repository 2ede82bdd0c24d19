/*
 * Opens the advance report window and, for a modal opening, checks the database server's clock
 * against the workstation's first. Both times are read, as fractions of days, right after the
 * window is created. clocksAgree rounds each reading to whole seconds and allows a difference of
 * up to kToleranceSeconds in either direction.
 */
#include "reportwindow/reportopener.h"

#include "data/u_keldo.h"
#include "data/workstationclock.h"
#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/tapplication.h"
#include "reportwindow/u_relacompanhamentoadiantfornec.h"

#include <cmath>

namespace keldo::reportwindow {

namespace {

using keldo::reportwindow::F_RelAcompanhamentoAdiantFornec;
using keldo::reportwindow::TF_RelAcompanhamentoAdiantFornec;

// With days times 86400, 0.125 day becomes 10800 seconds, the three hours the check allows.
constexpr long long kSecondsPerDay = 86400;
// 0.125 day.
constexpr long long kToleranceSeconds = kSecondsPerDay / 8;

long long wholeSeconds(keldo::format::TDateTime value)
{
    return std::llround(value * double(kSecondsPerDay));
}

} // namespace

bool clocksAgree(keldo::format::TDateTime server, keldo::format::TDateTime local)
{
    // Whole seconds, so that the fractions of a day of the two readings cannot tip a difference
    // of exactly three hours either way.
    const long long difference = wholeSeconds(server) - wholeSeconds(local);
    // Example: a server 3h05 ahead gives 11100 seconds, over 10800, so the check fails. A server
    // exactly 3h behind gives -10800, which passes.
    return difference <= kToleranceSeconds && -difference <= kToleranceSeconds;
}

void openAdvanceReport(bool modal)
{
    toolkit::TApplication* app = toolkit::Application();
    if (!app)
        throw toolkit::EInvalidOperation(
            QStringLiteral("The module's application object is missing."));
    auto* window = app->CreateForm<TF_RelAcompanhamentoAdiantFornec>();
    F_RelAcompanhamentoAdiantFornec = window;
    const keldo::format::TDateTime server = data::DataServidor();
    const keldo::format::TDateTime local = data::localNow();
    if (!modal) {
        window->Show();
        return;
    }
    // The guard comes after the modeless return, so only a modal window is freed here. It runs on
    // every way out below, the warning's early return included.
    struct FreeAtEnd
    {
        TF_RelAcompanhamentoAdiantFornec* window;
        ~FreeAtEnd() { window->Free(); }
    } freeAtEnd{window};
    if (!clocksAgree(server, local)) {
        toolkit::MessageDlg(
            QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
            toolkit::mtWarning, toolkit::mbOK);
        return;
    }
    window->ShowModal();
}

} // namespace keldo::reportwindow
