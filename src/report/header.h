// The page header at the top of the report.
#pragma once

namespace qm {

// Five records: program and version, date, report name and time, and the title between rules.
void QMHEAD();

}  // namespace qm
