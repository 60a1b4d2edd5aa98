// The TALMIRE link file.
#pragma once

namespace qm {

void QMWTML();  // RUNNAM.TML for TALMIRE

}  // namespace qm
