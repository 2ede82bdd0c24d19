#pragma once
// Initialization and finalization of the module's integration units. The module library calls
// initializeUnits() from its load code and finalizeUnits() from its unload code.
//
// initializeUnits() runs, in order, the contract units WS_CEP, WSIntegracaoRavex,
// WSIntegracaoSafeTrace, WSCargas, WSNFe, WSCTe, WSMDFe, InvoiceCareServices1, WS_MDE,
// U_RoterizacaoVisilogWS, ApisulLog and WS_PamCard (each registers its interfaces and data
// contracts with the process-wide SOAP registries) and then UDeDadosParaJSON (builds the
// column-to-JSON lists). A unit already initialized is skipped, so a second call does nothing.
// Namespace settings are read from the environment at that time (contractnamespaces.h). Nothing
// here opens a connection. A failing registration throws std::invalid_argument; the units
// initialized before it stay registered.
//
// finalizeUnits() undoes the initializations in reverse order: it frees the JSON lists
// (tolerating lists never built) and removes each unit's registrations.

#include <QStringList>

namespace keldo::integration {

void initializeUnits();
void finalizeUnits();

// The units in initialization order, and whether one is initialized.
const QStringList& unitNames();
bool isUnitInitialized(const QString& unit);

} // namespace keldo::integration
