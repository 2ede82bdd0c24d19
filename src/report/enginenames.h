#pragma once
// The report engine's names as the layouts use them: the platform's names (TppReport,
// TppDBText, TmyCheckBox, ...), the engine's layout types, and the pipeline over a query. The
// names only: code that uses the classes includes aliases.h and querypipeline.h.

#include "aliasesfwd.h"

namespace keldo::querypipeline {
class QueryPipeline;
}

namespace keldo::report {

using namespace keldo::reporting;
using keldo::querypipeline::QueryPipeline;

} // namespace keldo::report
