#include "report/header.h"

#include "run/state.h"
#include "run/units.h"

namespace qm {

void QMHEAD() {
    static constexpr Format kProgram = fmt("(' QMMAIN ',T48,'QUELMORA PROGRAM ( VERSION ',A8,' )')");
    static constexpr Format kDate = fmt("(' DATE ',A8,T57,'REPORT FILE ',A8,'.QMR',T120,'TIME ',A5)");
    static constexpr Format kRule = fmt("(TR1,128('-'))");
    static constexpr Format kTitle = fmt("(TR35,'<<<<   ',A50,'   >>>>')");
    write(LUREP, kProgram, {VERSN});
    // The time shows hours and minutes: A5 takes the first five characters of HH:MM:SS.
    write(LUREP, kDate, {RDATE, RUNNAM, RTIME});
    write(LUREP, kRule, {});
    write(LUREP, kTitle, {TITLE});
    write(LUREP, kRule, {});
}

}  // namespace qm
