#pragma once
// TParametrosPesquisa: what a caller of the multi-selection search dialog fills in before each
// Open. Reset() gives the values the dialog falls back to when it is created, after an accepted
// Open and whenever it closes other than by OK. A plain value; no errors.

#include "dialogs/pgstyle.h"
#include "db/variant.h"

#include <QString>

namespace keldo::dialogs {

struct TParametrosPesquisa
{
    // The caller's SELECT statement.
    QString Sql;
    // Which column's value is returned: from 0 in multi-selection mode (SEL being column 0),
    // from 1 otherwise.
    keldo::db::Variant ResultField = 1;
    // Position, from 1, of the preselected entry of the column list.
    keldo::db::Variant DefaultField = 2;
    // Index, from 1, of the preselected operator (3 is "Contendo").
    keldo::db::Variant DefaultOperator = 3;
    // Upper-case name of the active-flag column (1 active, 0 inactive); empty for none.
    QString nomeCampoAtivo;
    // Kept with the parameters; the dialog always shows its search panel.
    pgStyle Style = pgWordSearch;
    // True: several rows may be marked.
    bool utilizaMultiplasSelecao = false;

    void Reset() { *this = TParametrosPesquisa(); }
};

} // namespace keldo::dialogs
