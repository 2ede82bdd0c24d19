/*
 * Implements the module's single application object. The constructor refuses a second instance,
 * creates a QApplication only when none exists, and registers HandleException as the dispatch
 * exception sink. Components are appended through InsertComponent and tracked with QPointer, so
 * entries destroyed elsewhere are skipped by the count, the index and destruction. The destructor
 * frees live components newest first, then releases the other parts in reverse dependency order,
 * with the QApplication last.
 */
#include "toolkit/tapplication.h"

#include "toolkit/dialogservice.h"
#include "toolkit_core/dispatch.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/formrouter.h"

#include <QApplication>
#include <QDebug>

#include <stdexcept>

namespace keldo::toolkit {

namespace {
// Set by the constructor after setup succeeds and cleared by the destructor.
TApplication* s_instance = nullptr;

// Returns null when a widgets application already exists, since this object does not own it, and
// throws when the existing application is not one.
std::unique_ptr<QApplication> ensureQApplication()
{
    QCoreApplication* existing = QCoreApplication::instance();
    if (existing) {
        if (!qobject_cast<QApplication*>(existing))
            throw std::logic_error("the process's application is not a widgets application");
        return nullptr;
    }
    // Static because QApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "keldo";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}
} // namespace

TApplication::TApplication(const QString& title)
{
    // Checked before anything is created, so a refused second instance changes nothing.
    if (s_instance)
        throw std::logic_error("an application object exists already");
    m_ownApp = ensureQApplication();
    // An empty title falls back to the process's application name.
    m_title = title.isEmpty() ? QCoreApplication::applicationName() : title;
    m_router = std::make_unique<FormRouter>();
    s_instance = this;
    setExceptionSink(
        [this](QObject* sender, std::exception_ptr error) { HandleException(sender, error); });
}

TApplication::~TApplication()
{
    // Newest first, as the platform destroys owned components.
    while (!m_owned.empty()) {
        // Each entry is taken off the list before Free runs. Entries whose QPointer is already
        // null are skipped, because they were destroyed elsewhere.
        Owned last = m_owned.back();
        m_owned.pop_back();
        if (last.object)
            last.component->Free();
    }
    // The QApplication is reset last because the hidden window and the other parts depend on it.
    m_handle.reset();
    m_router.reset();
    setExceptionSink(nullptr);
    s_instance = nullptr;
    m_ownApp.reset();
}

TApplication* TApplication::instance()
{
    return s_instance;
}

void TApplication::HandleException(QObject* sender, std::exception_ptr error) noexcept
{
    try {
        // Rethrown so the catch clauses can sort the error by type.
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        // With no handler, or while the handler is already running, the error goes to the default
        // box instead of re-entering the handler.
        if (!OnException || m_inHandler) {
            ShowException(e);
            return;
        }
        m_inHandler = true;
        try {
            // Called through a copy, so the handler may reassign OnException while it runs.
            auto handler = OnException;
            handler(sender, e);
        } catch (const EAbort&) {
        } catch (const std::exception& inner) {
            ShowException(inner);
        } catch (...) {
            ShowException(QStringLiteral("Unknown error"));
        }
        // Reached on every path, because the inner catch clauses handle everything the handler can
        // throw.
        m_inHandler = false;
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
}

void TApplication::ShowException(const std::exception& e) noexcept
{
    ShowException(ExceptionMessage(e));
}

void TApplication::ShowException(const QString& message) noexcept
{
    QString text = message;
    // The platform ends the message with a full stop unless it ends in punctuation already.
    if (!text.isEmpty() && text.back().unicode() > '.')
        text += QLatin1Char('.');
    try {
        MessageRequest request;
        request.type = mtError;
        request.caption = m_title;
        request.text = text;
        request.buttons = mbOK;
        dialogService().message(request);
    } catch (const std::exception& e) {
        // A failing box is only logged, which keeps this function noexcept.
        qWarning().noquote() << "Error box failed:" << ExceptionMessage(e) << "-" << text;
    } catch (...) {
        qWarning().noquote() << "Error box failed:" << text;
    }
}

void TApplication::InsertComponent(TOwnedComponent* component)
{
    // Dead entries are pruned on each insert, so the list does not grow with destroyed components.
    compact();
    m_owned.push_back({component->asObject(), component});
}

void TApplication::compact()
{
    std::erase_if(m_owned, [](const Owned& o) { return !o.object; });
}

int TApplication::ComponentCount() const
{
    int n = 0;
    for (const auto& o : m_owned)
        n += o.object ? 1 : 0;
    return n;
}

// The index counts live entries only. For [live, dead, live], index 1 returns the third entry; an
// out-of-range index returns null.
QObject* TApplication::Components(int index) const
{
    for (const auto& o : m_owned) {
        if (o.object && index-- == 0)
            return o.object;
    }
    return nullptr;
}

void TApplication::CreateHandle()
{
    if (m_handle)
        return;
    m_handle = std::make_unique<QWidget>();
    m_handle->setObjectName(QStringLiteral("TApplication"));
    m_handle->setWindowTitle(m_title);
}

void TApplication::ProcessMessages()
{
    // Handles the events pending now, without waiting for more.
    QCoreApplication::processEvents();
}

} // namespace keldo::toolkit
