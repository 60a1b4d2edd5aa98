#include "run/qmmain.h"

#include "input/check.h"
#include "input/parser.h"
#include "links/breskol.h"
#include "links/plain.h"
#include "links/talmire.h"
#include "properties/drypollutant.h"
#include "report/header.h"
#include "report/output.h"
#include "run/banner.h"
#include "run/errors.h"
#include "run/startup.h"
#include "run/state.h"

namespace qm {

void QMMAIN() {
    QMINIT();
    write_banner();
    int INPERR = 0;
    QMINPT(INPERR);
    QMHEAD();
    QMCHEK(INPERR);
    QMDRYP();
    QMREPT();
    if (!(XMOLE[IHF] > 0.0f)) QMWOVL();
    QMWTML();
    if (!(XMOLE[IHF] > 0.0f)) QMWVKL();
    QMWNDL();
    QMWBRS();
    normal_end();
}

}  // namespace qm
