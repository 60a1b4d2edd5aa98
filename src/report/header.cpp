#include "report/header.h"

#include "records/writer.h"

namespace qm {

void QMHEAD(Run& run, const RunIdentity& id, const Text<50>& TITLE) {
    static constexpr Format kProgram = fmt("(' QMMAIN ',T48,'QUELMORA PROGRAM ( VERSION ',A8,' )')");
    static constexpr Format kDate = fmt("(' DATE ',A8,T57,'REPORT FILE ',A8,'.QMR',T120,'TIME ',A5)");
    static constexpr Format kRule = fmt("(TR1,128('-'))");
    static constexpr Format kTitle = fmt("(TR35,'<<<<   ',A50,'   >>>>')");
    OutputFile& rep = run.out(LUREP);
    write<kProgram>(rep, id.VERSN);
    // The time shows hours and minutes: A5 takes the first five characters of HH:MM:SS.
    write<kDate>(rep, id.RDATE, id.RUNNAM, id.RTIME);
    write<kRule>(rep);
    write<kTitle>(rep, TITLE);
    write<kRule>(rep);
}

}  // namespace qm
