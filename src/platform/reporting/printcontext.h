#pragma once
// What a component sees of the run while it prints: page number, print time, the page being
// laid out, text measurement, and field reads (a group footer reads the previous record).
// Implemented by the engine; components never hold on to it.

#include "reporting/cellvalue.h"
#include "reporting/page.h"
#include "reporting/pagesetup.h"
#include "reporting/textmetrics.h"

namespace keldo::reporting {

class Pipeline;

class PrintContext
{
public:
    virtual ~PrintContext() = default;

    virtual int pageNumber() const = 0;
    virtual double printDateTime() const = 0;
    virtual CellValue fieldValue(const Pipeline& pipeline, int index) const = 0;
    virtual QString fieldText(const Pipeline& pipeline, int index) const = 0;
    // The text written over `out`, and the value's kind without reading a text value.
    virtual void fieldTextTo(const Pipeline& pipeline, int index, QString& out) const = 0;
    virtual CellValue::Kind fieldKind(const Pipeline& pipeline, int index) const = 0;

    virtual Page& page() = 0;
    virtual Resources& resources() = 0;
    virtual const TextMetrics& metrics() const = 0;
    virtual const PageSetup& pageSetup() const = 0;
};

} // namespace keldo::reporting
