#pragma once
// The suite's database side for the embedded SQLite default, in one include.

#include "embedded/databasefile.h"
#include "embedded/demodata.h"
#include "embedded/embeddeddatabase.h"
#include "embedded/generator.h"
#include "embedded/schema.h"
#include "embedded/suitefunctions.h"
