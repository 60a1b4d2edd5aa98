// The link files of the plain form: ORVANTEKS, VOSKA and NIDRA.
#pragma once

#include "links/layout.h"

namespace qm {

void QMWOVL(Run& run, const LinkSource& src);  // RUNNAM.OVL for ORVANTEKS
void QMWVKL(Run& run, const LinkSource& src);  // RUNNAM.VKL for VOSKA
void QMWNDL(Run& run, const LinkSource& src);  // RUNNAM.NDL for NIDRA

}  // namespace qm
