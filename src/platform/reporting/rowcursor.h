#pragma once
// The abstract row cursor a report pipeline reads. The engine never sees SQL: a data set
// (a query, an in-memory table) is adapted to this interface. Field lookups by name are
// resolved once to an index; reading an index out of range is the caller's fault.
// Implementations report their failures by throwing (the engine lets them through).

#include "cellvalue.h"

#include <QString>

namespace keldo::reporting {

class RowCursor
{
public:
    virtual ~RowCursor() = default;

    virtual bool isOpen() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    // -1 when the data set has no such field (names compared without case).
    virtual int fieldIndex(const QString& name) const = 0;
    // The current row's value; null when the cursor stands on no row.
    virtual CellValue value(int index) const = 0;
    // The text the data set shows for the value (its own display rules).
    virtual QString displayText(int index) const = 0;
};

} // namespace keldo::reporting
