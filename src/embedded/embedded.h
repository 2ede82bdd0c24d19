#pragma once
// The suite's database side for the embedded SQLite default, in one include.

#include "databasefile.h"
#include "demodata.h"
#include "embeddeddatabase.h"
#include "generator.h"
#include "schema.h"
#include "suitefunctions.h"
