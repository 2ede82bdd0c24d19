#pragma once
// The toolkit layer in one include: application object, window base, handler types and keys,
// dialog service, hourglass, beep, translators and localizer, exceptions and the dispatch point.

#include "beep.h"
#include "builtintexts.h"
#include "component.h"
#include "controlevents.h"
#include "dialogservice.h"
#include "dispatch.h"
#include "exceptions.h"
#include "hourglass.h"
#include "keys.h"
#include "tapplication.h"
#include "tcxlocalizer.h"
#include "tdatamodule.h"
#include "tform.h"
#include "tsilang.h"
#include "tsilangdispatcher.h"
