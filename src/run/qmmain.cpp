#include "run/qmmain.h"

#include "base/errors.h"
#include "input/check.h"
#include "input/parser.h"
#include "links/breskol.h"
#include "links/plain.h"
#include "links/talmire.h"
#include "properties/drypollutant.h"
#include "report/header.h"
#include "report/output.h"
#include "run/banner.h"
#include "run/startup.h"

namespace qm {

ExitStatus QMMAIN(Run& run) {
    try {
        const RunIdentity id = QMINIT(run);
        write_banner(run, id.VERSN);
        std::int32_t INPERR = 0;
        InputSettings input;
        QMINPT(run, INPERR, input);
        QMHEAD(run, id, input.TITLE);
        const CompoundTable table = QMCHEK(run, input, INPERR);
        const DryPollutant dry = QMDRYP(table);
        QMREPT(run, input, table, dry);
        const LinkSource src{id, input.TITLE, table, dry};
        const bool hf = pollutant_has_hf(table);
        if (!hf) QMWOVL(run, src);
        QMWTML(run, src);
        if (!hf) QMWVKL(run, src);
        QMWNDL(run, src);
        QMWBRS(run, src);
        console_line(run, " Normal end of QUELMORA run");
        return run.end(ExitStatus::Normal);
    } catch (const RunEnded& ended) {
        return ended.status;
    } catch (const RecordFailure& failure) {
        return run.fail(failure);
    }
}

}  // namespace qm
