// The two BRESKOL link files, written together.
#pragma once

namespace qm {

void QMWBRS();  // RUNNAM.BSL for BRESKOL-S and RUNNAM.BTL for BRESKOL-T

}  // namespace qm
