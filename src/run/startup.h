// Start-up of a run and the connection of its files.
#pragma once

#include "base/identity.h"
#include "base/run.h"

namespace qm {

// The run's identity: its date and time, the analysis name and database path from the run-name
// file. Connects the input file, the report and the database; a failed connection ends the run
// through QMERRS.
RunIdentity QMINIT(Run& run);

// The run date DD/MM/YY and time HH:MM:SS from the system's local clock.
void QMDATE(Text<8>& date, Text<8>& time);

}  // namespace qm
