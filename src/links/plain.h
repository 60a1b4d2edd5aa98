// The link files of the plain form: ORVANTEKS, VOSKA and NIDRA.
#pragma once

namespace qm {

void QMWOVL();  // RUNNAM.OVL for ORVANTEKS
void QMWVKL();  // RUNNAM.VKL for VOSKA
void QMWNDL();  // RUNNAM.NDL for NIDRA

}  // namespace qm
