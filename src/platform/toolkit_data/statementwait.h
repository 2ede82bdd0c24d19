#pragma once
// StatementWait: a window's action that answers its user while one of its statements lasts (a
// wait for another program's lock, a long read). For its lifetime it is the statement watch of
// the user-interface thread (statementwatch.h). Once the action has lasted a moment (200 ms)
// while a statement runs, the hourglass shows and the pending events are handled every 50 ms, so
// that the windows repaint. The user's input is held back meanwhile (clicks and keys are dropped)
// except Esc, which cancels the statement, and closing the action's window, which cancels it and
// closes the window once the action has ended. Closing another window (the application's main
// window) is carried out once the action has ended. A cancelled statement
// fails with ORA-01013 and leaves nothing of it done; run() ends the action with the silent abort.
//
// Created on the user-interface thread, in a handler of `window`, for the time of one action;
// it must not outlive the window's handler.

#include "toolkit/hourglass.h"

#include "db/statementwatch.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace keldo::toolkit {

class TForm;

class StatementWait : public QObject, public db::StatementWatch
{
public:
    explicit StatementWait(TForm* window);
    ~StatementWait() override;

    // Runs the action. When the user cancelled, the action ends with the silent abort: by the
    // cancelled statement's ORA-01013 or, when its statements had all ended by then, after it.
    void run(const std::function<void()>& action);
    // Esc or closing the window asked to stop.
    bool cancelled() const { return m_cancelled; }

    bool keepGoing() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TForm> m_window;
    QList<QPointer<QWidget>> m_closeLater;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceAnswered;
    std::optional<HourglassCursor> m_hourglass;
    bool m_answering = false;
    bool m_cancelled = false;
    bool m_closeAsked = false;
};

} // namespace keldo::toolkit
