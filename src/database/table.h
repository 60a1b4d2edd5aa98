// The compound table of an analysis: the species of the pollutant and the four special
// compounds, each with its mole fraction and its database record. Arrays are indexed from 1; an
// index of 0 means that its entry is absent.
#pragma once

#include <cstdint>

#include "base/constants.h"
#include "records/text.h"

namespace qm {

struct CompoundTable {
    std::int32_t NCOMP = 0;  // entries in use, 0..14
    Text<12> CNAME[MAXCMP + 1];
    float XMOLE[MAXCMP + 1] = {};  // mole fraction in the (wet) pollutant
    std::int32_t ICLASS[MAXCMP + 1] = {};
    float PROP[MAXCMP + 1][NPROP + 1] = {};  // PROP[i][j]: coefficient j of compound i
    std::int32_t IWATER = 0;                 // entries of WATER, NITROGEN, OXYGEN and HF
    std::int32_t INITRO = 0;
    std::int32_t IOXYG = 0;
    std::int32_t IHF = 0;
    float DRYAIR = 0.0f;  // mole fraction of dry air in the pollutant
};

}  // namespace qm
