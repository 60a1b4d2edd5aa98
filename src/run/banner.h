// The console banner written at the start of every run that has connected its files.
#pragma once

namespace qm {

void write_banner();

}  // namespace qm
