#include "report/header.h"

#include "records/writer.h"
#include "report/layout.h"

namespace qm {

void QMHEAD(Run& run, const RunIdentity& id, const Text<50>& TITLE) {
    using namespace report;
    OutputFile& rep = run.out(LUREP);
    write<kProgram>(rep, id.VERSN);
    // The time shows hours and minutes: A5 takes the first five characters of HH:MM:SS.
    write<kDate>(rep, id.RDATE, id.RUNNAM, id.RTIME);
    write<kRule>(rep);
    write<kTitle>(rep, TITLE);
    write<kRule>(rep);
}

}  // namespace qm
