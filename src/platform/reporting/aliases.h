#pragma once
// The platform's names for the engine's classes, as the module's layouts and windows use them.

#include "graphiccomponents.h"
#include "group.h"
#include "pipeline.h"
#include "report.h"
#include "textcomponents.h"

namespace keldo::reporting {

using TppReport = Report;
using TppDBPipeline = Pipeline;
using TppGroup = Group;
using TppBand = Band;
using TppLabel = Label;
using TppDBText = DBText;
using TppDBCalc = DBCalc;
using TppVariable = Variable;
using TppSystemVariable = SystemVariable;
using TppMemo = Memo;
using TppDBMemo = DBMemo;
using TppLine = Line;
using TppShape = Shape;
using TppImage = Image;
using TmyCheckBox = CheckBox;

} // namespace keldo::reporting
