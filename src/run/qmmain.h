// The program: one analysis from start-up to the closing console line.
#pragma once

#include "base/run.h"

namespace qm {

// Performs the analysis of the run's directory and returns how the run ended. Every file the
// run connected is closed when it returns.
ExitStatus QMMAIN(Run& run);

}  // namespace qm
