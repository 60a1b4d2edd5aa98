// The identity of a run: the analysis it performs, the database it reads, when it ran.
#pragma once

#include "base/constants.h"
#include "records/text.h"

namespace qm {

struct RunIdentity {
    Text<8> RUNNAM;             // analysis name: the base name of every file of the run
    Text<255> DBPATH;           // path of the compound database
    Text<8> VERSN{kVersion};    // program version, blank-padded
    Text<8> RDATE;              // run date, DD/MM/YY
    Text<8> RTIME;              // run time, HH:MM:SS
};

}  // namespace qm
