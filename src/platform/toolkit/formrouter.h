#pragma once
// Internal: the application-wide event filter that gives the windows (TForm) the platform's key
// and focus semantics: key preview and key handlers, exit checks on user focus moves (with the
// focus put back and the click withheld when a check fails), and popup-menu shortcuts taking
// precedence over a control's own keys. Owned by the application object.

#include <QList>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QShortcutEvent;
class QMouseEvent;
class QWindow;

namespace keldo::ui {

class TForm;

class FormRouter : public QObject
{
    Q_OBJECT
public:
    FormRouter();
    ~FormRouter() override;

    // The router of the current application object, or null before it exists.
    static FormRouter* instance();

    void registerForm(TForm* form);
    void unregisterForm(TForm* form);
    TForm* formOf(QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    bool keyPress(QWidget* receiver, QKeyEvent* event);
    bool keyDown(TForm* form, QWidget* control, QKeyEvent* event);
    bool shortcutOverride(QObject* receiver, QKeyEvent* event);
    bool ambiguousShortcut(QObject* receiver, QShortcutEvent* event);
    bool windowMousePress(QWindow* window, QMouseEvent* event);
    TForm* formOfWindow(QWindow* window) const;
    void replay(QWidget* receiver, const QKeyEvent& original, QChar key);
    static void restoreFocusLater(TForm* form, QWidget* control);

    QList<QPointer<TForm>> m_forms;
    bool m_replaying = false;
};

} // namespace keldo::ui
