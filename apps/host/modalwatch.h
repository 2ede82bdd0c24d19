#pragma once
// For a host run without a window: nobody can answer a modal window, so any that opens (the
// module's error window, a message box) is read, its text written to stderr as one line, and
// closed at once; the run then counts as failed. The watch only looks while it exists and owns
// nothing; the windows it closes belong to whoever opened them.

#include <QObject>
#include <QTimer>

#include <cstdio>

namespace keldo::host {

class ModalWatch : public QObject
{
public:
    explicit ModalWatch(std::FILE* err);
    bool failed() const { return m_failed; }

private:
    void look();

    std::FILE* m_err;
    QTimer m_timer;
    bool m_failed = false;
};

} // namespace keldo::host
