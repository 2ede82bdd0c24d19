#pragma once
// How a step of the report's run reads its queries' rows.

namespace keldo::report {

enum class RowReading
{
    Whole,      // held whole: any navigation, filters over every row
    ForwardOnly // a block at a time: one pass in order (First runs the statement again)
};

} // namespace keldo::report
