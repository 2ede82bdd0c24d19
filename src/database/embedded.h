#pragma once
// The suite's database side for the embedded SQLite default, in one include.

#include "database/databasefile.h"
#include "database/demodata.h"
#include "database/generator.h"
#include "database/schema.h"
#include "database/suitefunctions.h"
#ifdef KELDO_EMBEDDED_HAS_DATAACCESS
#include "database/embeddeddatabase.h"
#endif
