/*
 * Stores the column, JSON field name and type exactly as given, with no checks; an empty column is
 * kept.
 */
#include "integration/tdedadosparajson.h"

namespace keldo::integration {

TDeDadosParaJSON::TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI),
      FTipoDoCampoJSON(ATipoDoCampoJSon)
{
}

} // namespace keldo::integration
