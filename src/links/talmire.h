// The TALMIRE link file.
#pragma once

#include "links/layout.h"

namespace qm {

void QMWTML(Run& run, const LinkSource& src);  // RUNNAM.TML for TALMIRE

}  // namespace qm
