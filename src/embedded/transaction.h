#pragma once
// A savepoint held for one scope: rolled back unless commit() was called, so a failed load
// leaves no partial rows. Savepoints nest, so this works inside a caller's transaction too.

#include <string>

struct sqlite3;

namespace keldo::embedded {

class Transaction
{
public:
    Transaction(sqlite3* db, std::string name);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    sqlite3* m_db;
    std::string m_name;
    bool m_open = true;
};

} // namespace keldo::embedded
