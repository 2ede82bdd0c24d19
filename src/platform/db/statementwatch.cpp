/*
 * A thread-local pointer holds the thread's newest watch; each watch saves the one it hides and
 * puts it back when destroyed.
 */
#include "db/statementwatch.h"

namespace keldo::db {

namespace {
thread_local StatementWatch* t_current = nullptr;
}

StatementWatch::StatementWatch() : m_previous(t_current)
{
    t_current = this;
}

StatementWatch::~StatementWatch()
{
    t_current = m_previous;
}

StatementWatch* StatementWatch::current()
{
    return t_current;
}

} // namespace keldo::db
