#pragma once
// LastWindowWatch: tells when the application has no window shown any more, however its windows
// went. Qt's own rule (quit on the last window closed) counts only windows closed through Qt's
// close; the module's windows close their own way (a close query, then hidden or released), so a
// module window closed after the host's main window would leave the program running with no
// window at all. The watch looks again after every window hides or goes.

#include <QObject>

namespace keldo::host {

class LastWindowWatch : public QObject
{
    Q_OBJECT
public:
    // Watches the application's windows from now on.
    explicit LastWindowWatch(QObject* parent = nullptr);
    ~LastWindowWatch() override;

    // True when no window that a user could close or use is shown (menus and tooltips aside).
    static bool noWindowShown();

signals:
    // Emitted once, after the event that left the application without a shown window.
    void lastWindowGone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookAgain();

    bool m_pending = false;
    bool m_gone = false;
};

} // namespace keldo::host
