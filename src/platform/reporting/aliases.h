#pragma once
// The platform's names for the engine's classes, as the module's layouts and windows use them
// (the names are declared in aliasesfwd.h; this header gives the classes behind them).

#include "aliasesfwd.h"
#include "band.h"
#include "graphiccomponents.h"
#include "group.h"
#include "pipeline.h"
#include "report.h"
#include "textcomponents.h"
