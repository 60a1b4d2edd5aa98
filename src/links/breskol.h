// The two BRESKOL link files, written together.
#pragma once

#include "links/layout.h"

namespace qm {

void QMWBRS(Run& run, const LinkSource& src);  // RUNNAM.BSL for BRESKOL-S and RUNNAM.BTL for BRESKOL-T

}  // namespace qm
