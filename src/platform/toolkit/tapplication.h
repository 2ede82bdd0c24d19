#pragma once
// TApplication: the module's own application object, distinct from the host's. It owns the
// module's windows and data modules (destroying it destroys them, newest first), creates the
// QApplication only when the process has none (and destroys it last), installs itself as the
// exception sink of the dispatch point, and holds the handler of unhandled errors (OnException).
// Without a handler, an error is shown in the default error box (through the dialog service).
// One per toolkit instance; user-interface thread only.

#include "toolkit_core/component.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QApplication;

namespace keldo::toolkit {

class FormRouter;

class TApplication : public QObject
{
    Q_OBJECT
public:
    using TExceptionEvent = std::function<void(QObject* Sender, const std::exception& E)>;

    // Throws std::logic_error when another application object exists or when the process's
    // application is not a widgets application.
    explicit TApplication(const QString& title = QString());
    ~TApplication() override;

    static TApplication* instance();

    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }

    // Handler of every error that escapes an event handler, except the silent abort. An error
    // raised while it runs (by it, or by a window it shows) goes to the default error box.
    TExceptionEvent OnException;

    // Routes an exception: silent abort dropped, std::exception to OnException (or the default
    // box), anything else to the default box. Never throws.
    void HandleException(QObject* sender, std::exception_ptr error) noexcept;
    // The default error box: the message with a final full stop, the title, one OK button.
    void ShowException(const std::exception& e) noexcept;
    void ShowException(const QString& message) noexcept;

    // Two-phase creation of an owned window or data module (component.h).
    template <class T, class... Args> T* CreateForm(Args&&... args)
    {
        auto* component = new T(std::forward<Args>(args)...);
        InsertComponent(component);
        component->DoCreate();
        return component;
    }
    // Takes ownership; a component destroyed elsewhere (Free, Release) leaves the list.
    void InsertComponent(TOwnedComponent* component);
    int ComponentCount() const;
    QObject* Components(int index) const;

    // The application object's own hidden window, created once.
    void CreateHandle();
    bool HandleAllocated() const { return m_handle != nullptr; }
    QWidget* Handle() const { return m_handle.get(); }

    // Handles the events that are pending.
    void ProcessMessages();
    bool OwnsQApplication() const { return m_ownApp != nullptr; }

private:
    struct Owned
    {
        QPointer<QObject> object;
        TOwnedComponent* component;
    };
    void compact();

    std::unique_ptr<QApplication> m_ownApp;
    std::unique_ptr<FormRouter> m_router;
    std::unique_ptr<QWidget> m_handle;
    std::vector<Owned> m_owned;
    QString m_title;
    bool m_inHandler = false;
};

// The current application object (null before it exists).
inline TApplication* Application()
{
    return TApplication::instance();
}

} // namespace keldo::toolkit
