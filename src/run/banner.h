// The console banner written at the start of every run that has connected its files.
#pragma once

#include "base/run.h"

namespace qm {

void write_banner(Run& run, const Text<8>& VERSN);

}  // namespace qm
