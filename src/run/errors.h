// Error reporting by numeric code and the end of a run after an error.
#pragma once

namespace qm {

// Reports error `code`. Codes 21, 22, 23, 31, 32 and 33 (non-fatal input errors) write their
// message to the report, set status to 2 and return; every other code ends the run.
void QMERRS(int code, int& status);

// The run's normal end: the closing console line, the remaining files closed, exit status 0.
[[noreturn]] void normal_end();

}  // namespace qm
