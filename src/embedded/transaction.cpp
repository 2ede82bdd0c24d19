#include "embedded/transaction.h"

#include "embedded/schema.h"

#include <sqlite3.h>

namespace keldo::embedded {

Transaction::Transaction(sqlite3* db, std::string name) : m_db(db), m_name(std::move(name))
{
    execute(m_db, ("SAVEPOINT " + m_name).c_str());
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    // Best effort: the error that unwound us is the one worth reporting.
    sqlite3_exec(m_db, ("ROLLBACK TO " + m_name + "; RELEASE " + m_name).c_str(), nullptr, nullptr,
                 nullptr);
}

void Transaction::commit()
{
    execute(m_db, ("RELEASE " + m_name).c_str());
    m_open = false;
}

} // namespace keldo::embedded
