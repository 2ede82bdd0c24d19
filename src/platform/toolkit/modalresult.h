#pragma once
// The result of a modal window or message box, with the platform's values.

namespace keldo::toolkit {

using TModalResult = int;
enum : TModalResult
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11,
};

} // namespace keldo::toolkit
