#pragma once
// The platform's names for the engine's classes, as the module's layouts and windows use them
// (the names are declared in aliasesfwd.h; this header gives the classes behind them).

#include "reporting/aliasesfwd.h"
#include "reporting/band.h"
#include "reporting/graphiccomponents.h"
#include "reporting/group.h"
#include "reporting/pipeline.h"
#include "reporting/report.h"
#include "reporting/textcomponents.h"
