#pragma once
// The five column-to-JSON mapping lists of the boleto registration interface, built once when the
// module loads and freed when it unloads. Each list owns its mapping objects. A list that was
// never built is null; freeing tolerates that.

#include "integration/mappinglist.h"

#include <memory>

namespace keldo::integration {

extern std::unique_ptr<TMappingList> ListaCamposTitulo;    // keyed by data-set column
extern std::unique_ptr<TMappingList> ListaCamposImpressao; // keyed by data-set column
extern std::unique_ptr<TMappingList> ListaCamposCedente;   // keyed by JSON field
extern std::unique_ptr<TMappingList> ListaCamposConta;     // keyed by JSON field
extern std::unique_ptr<TMappingList> ListaCamposConvenio;  // keyed by JSON field

// Creates the five lists in order, replacing any list already built.
void CriarListasDeDadosParaJSON();
// Frees each list that exists, in order, and clears its reference.
void LiberarListasDeDadosParaJSON();

} // namespace keldo::integration
