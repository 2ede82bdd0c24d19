/*
 * Out-of-line default constructor and destructor of the remotable base class.
 */
#include "soap/remotable.h"

namespace keldo::soap {

TRemotable::TRemotable() = default;
TRemotable::~TRemotable() = default;

} // namespace keldo::soap
