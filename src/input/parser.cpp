#include "input/parser.h"

#include "base/errors.h"
#include "records/writer.h"

namespace qm {

namespace {

// The program's reactions: an error report for too many species, the console line and the end
// of the run for an unknown keyword.
struct ProgramParse : ParseListener {
    Run& run;
    std::int32_t& INPERR;

    ProgramParse(Run& r, std::int32_t& e) : run(r), INPERR(e) {}

    void too_many_species(std::int64_t) { QMERRS<ErrorCode::TooManySpecies>(run, INPERR); }

    [[noreturn]] void unknown_keyword(const CurrentBlock& b) {
        write_list(run.out(LUCON), " ERROR in input keyword sequence; keyword = ", b.BLKKEY);
        QMERRS<ErrorCode::KeywordSequence>(run);
    }
};

}  // namespace

void QMINPT(Run& run, std::int32_t& INPERR, InputSettings& input) {
    ProgramParse on(run, INPERR);
    parse_input(run.in(LUINP), on, input);
    run.disconnect(LUINP);
}

}  // namespace qm
