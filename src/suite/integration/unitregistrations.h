#pragma once
// Registration of each contract unit's interfaces and data contracts. Each function registers
// everything its unit declares and is called once per load by the unit initialization.

#include "integration/contractunit.h"

namespace keldo::integration {

void registerWS_CEP(ContractUnit& unit);
void registerWSIntegracaoRavex(ContractUnit& unit);
void registerWSIntegracaoSafeTrace(ContractUnit& unit);
void registerWSCargas(ContractUnit& unit);
void registerWSNFe(ContractUnit& unit);
void registerWSCTe(ContractUnit& unit);
void registerWSMDFe(ContractUnit& unit);
void registerInvoiceCareServices1(ContractUnit& unit);
void registerWS_MDE(ContractUnit& unit);
void registerU_RoterizacaoVisilogWS(ContractUnit& unit);
void registerApisulLog(ContractUnit& unit);
void registerWS_PamCard(ContractUnit& unit);

} // namespace keldo::integration
