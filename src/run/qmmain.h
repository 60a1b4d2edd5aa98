// The program: one analysis from start-up to the closing console line.
#pragma once

namespace qm {

[[noreturn]] void QMMAIN();

}  // namespace qm
