#pragma once
// A small customer table for the lookup dialog tests: codes, names, a town, a stored selection
// column (always 0 in the file, so a mark that reached the database would show) and an active
// flag (1 active, 0 inactive). Rows in code order:
//   1 Alfa Ltda       Recife  active
//   2 Beta Comércio   Natal   inactive
//   3 Gama Peças      Recife  active
//   4 Delta SA        Olinda  inactive
//   5 Épsilon         Natal   active
//   6 Zeta            (null)  active

#include "testdatabase.h"

#include "db/tdatabase.h"

#include <memory>

inline constexpr const char* kLookupFixtureScript =
    "create table cliente(sel integer, codigo integer, nome varchar2(40), cidade varchar2(20),"
    " ativo integer);"
    "insert into cliente values (0, 1, 'Alfa Ltda', 'Recife', 1);"
    "insert into cliente values (0, 2, 'Beta Comércio', 'Natal', 0);"
    "insert into cliente values (0, 3, 'Gama Peças', 'Recife', 1);"
    "insert into cliente values (0, 4, 'Delta SA', 'Olinda', 0);"
    "insert into cliente values (0, 5, 'Épsilon', 'Natal', 1);"
    "insert into cliente values (0, 6, 'Zeta', null, 1);";

// The fixture file and the module's connection "Data_Base" on it.
struct LookupFixture
{
    LookupFixture() : file(kLookupFixtureScript)
    {
        database.SetDatabaseName(QStringLiteral("Data_Base"));
        database.SetDriverName(QStringLiteral("SQLITE"));
        database.SetParams(file.params());
    }
    TestDatabase file;
    keldo::db::TDatabase database;
};
