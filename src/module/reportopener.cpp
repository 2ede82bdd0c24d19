/*
 * Creates the report window through the module's application object, publishes it in the shared
 * F_RelAcompanhamentoAdiantFornec reference and reads the server and workstation date/times. A
 * non-modal opening just shows the window. A modal opening refuses with a warning when the two
 * clocks differ by more than three hours, and frees the window on return either way.
 */
#include "module/reportopener.h"

#include "data/u_keldo.h"
#include "data/workstationclock.h"
#include "platform/toolkit/dialogservice.h"
#include "platform/toolkit/exceptions.h"
#include "platform/toolkit/tapplication.h"
#include "report/window/u_relacompanhamentoadiantfornec.h"

#include <cmath>

namespace keldo::module {

namespace {

using keldo::reportwindow::F_RelAcompanhamentoAdiantFornec;
using keldo::reportwindow::TF_RelAcompanhamentoAdiantFornec;

constexpr long long kSecondsPerDay = 86400;
// 0.125 day.
constexpr long long kToleranceSeconds = kSecondsPerDay / 8;

long long wholeSeconds(keldo::format::TDateTime value)
{
    // Days to rounded seconds: 0.5 day gives 43200.
    return std::llround(value * double(kSecondsPerDay));
}

} // namespace

bool clocksAgree(keldo::format::TDateTime server, keldo::format::TDateTime local)
{
    // Whole seconds, so that the fractions of a day of the two readings cannot tip a difference
    // of exactly three hours either way.
    const long long difference = wholeSeconds(server) - wholeSeconds(local);
    // Both signs are tested, so the check holds either way round: a difference of 10800 seconds
    // (exactly three hours) passes and 10801 fails.
    return difference <= kToleranceSeconds && -difference <= kToleranceSeconds;
}

void openAdvanceReport(bool modal)
{
    ui::TApplication* app = ui::Application();
    if (!app)
        throw ui::EInvalidOperation(QStringLiteral("The module's application object is missing."));
    auto* window = app->CreateForm<TF_RelAcompanhamentoAdiantFornec>();
    F_RelAcompanhamentoAdiantFornec = window;
    const keldo::format::TDateTime server = data::DataServidor();
    const keldo::format::TDateTime local = data::localNow();
    if (!modal) {
        window->Show();
        return;
    }
    // Its destructor frees the modal window on every return below, the warning path included, and
    // when ShowModal throws.
    struct FreeAtEnd
    {
        TF_RelAcompanhamentoAdiantFornec* window;
        ~FreeAtEnd() { window->Free(); }
    } freeAtEnd{window};
    if (!clocksAgree(server, local)) {
        ui::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    window->ShowModal();
}

} // namespace keldo::module
