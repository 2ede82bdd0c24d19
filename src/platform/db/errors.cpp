#include "errors.h"

namespace keldo::db {

// Out of line so that the type information lives in this library only and an exception thrown
// here is caught by type in the host and in the module alike.
EDatabaseError::~EDatabaseError() = default;
EVariantError::~EVariantError() = default;

} // namespace keldo::db
