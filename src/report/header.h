// The page header at the top of the report.
#pragma once

#include "base/identity.h"
#include "base/run.h"

namespace qm {

// Five records: program and version, date, report name and time, and the title between rules.
void QMHEAD(Run& run, const RunIdentity& id, const Text<50>& TITLE);

}  // namespace qm
