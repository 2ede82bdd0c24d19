#pragma once
// The abstract row cursor a report pipeline reads. The engine never sees SQL: a data set
// (a query, an in-memory table) is adapted to this interface. Field lookups by name are
// resolved once to an index; reading an index out of range is the caller's fault.
// Implementations report their failures by throwing (the engine lets them through).

#include "reporting/cellvalue.h"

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

    // The same text written over `out`, reusing its storage (a report's detail line asks for
    // it in every cell); by default a copy of displayText().
    virtual void displayTextTo(int index, QString& out) const { out = displayText(index); }
    // The kind of the current value without the value itself (a text is not read); by default
    // from value().
    virtual CellValue::Kind kind(int index) const { return value(index).kind; }
};

} // namespace keldo::reporting
