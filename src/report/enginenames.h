#pragma once
// The report engine's names as the layouts use them: the platform's names (TppReport,
// TppDBText, TmyCheckBox, ...), the engine's layout types, and the pipeline over a query.

#include "aliases.h"
#include "querypipeline.h"

namespace keldo::report {

using namespace keldo::reporting;
using keldo::querypipeline::QueryPipeline;

} // namespace keldo::report
