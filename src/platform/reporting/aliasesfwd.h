#pragma once
// The platform's names for the engine's classes (aliases.h), declared only: for headers that
// hold or pass them by pointer or reference. Code that uses them includes aliases.h.

namespace keldo::reporting {

class Report;
class Pipeline;
class Group;
class Band;
class Label;
class DBText;
class DBCalc;
class Variable;
class SystemVariable;
class Memo;
class DBMemo;
class Line;
class Shape;
class Image;
class CheckBox;
class PageList;
struct PageSetup;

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
