#pragma once
// How a lookup dialog opens: on a single list, or with the search panel (pgWordSearch). The
// general lookup dialogs take it in Open and the search parameters keep it.

namespace keldo::dialogs {

enum pgStyle
{
    pgSingle,
    pgWordSearch
};

} // namespace keldo::dialogs
