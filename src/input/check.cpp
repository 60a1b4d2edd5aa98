#include "input/check.h"

#include <cmath>
#include <cstdint>

#include "database/dbscan.h"
#include "run/errors.h"
#include "run/state.h"
#include "run/units.h"

namespace qm {

namespace {

constexpr Format kBanner = fmt("(2/TR1,128('=')/T35,'QUELMORA INPUT DATA'/TR1,128('=')/)");
constexpr Format kPollutant = fmt("(T2,70('-'),'> POLLUTANT data block: pollutant data'/' Pollutant composition:')");
constexpr Format kSpecies = fmt("(T24,I2,'. ',A12,T40,1P,G12.5,' % mole fraction')");
constexpr Format kTotal = fmt("(' Total of species fractions = ',1P,G12.5)");
constexpr Format kOutput = fmt(
    "(T2,70('-'),'> OUTPUT data block: output control'/"
    "' Minimum output temperature  MINTEMP = ',1P,G12.5,' Celsius'/"
    "' Maximum output temperature  MAXTEMP = ',1P,G12.5,' Celsius'/"
    "' Output step for temperature DIFTEMP = ',1P,G12.5,' Celsius')");

// The species entries that the list holds: a count above 10 has been reported by the parser.
int stored_species() {
    if (NSPEC < 0) return 0;
    return NSPEC > MAXSPC ? MAXSPC : static_cast<int>(NSPEC);
}

void echo_species() {
    write(LUREP, kBanner, {});
    write(LUREP, kPollutant, {});
    for (int k = 1; k <= stored_species(); ++k) write(LUREP, kSpecies, {k, SPNAME[k], SPFRAC[k]});
}

void mark_special(int i) {
    if (CNAME[i] == "WATER") {
        IWATER = i;
    } else if (CNAME[i] == "NITROGEN") {
        INITRO = i;
    } else if (CNAME[i] == "OXYGEN") {
        IOXYG = i;
    } else if (CNAME[i] == "HF") {
        IHF = i;
    }
}

void append_if_missing(std::int32_t& index, const char* name) {
    if (index != 0) return;
    ++NCOMP;
    CNAME[NCOMP].assign(name);
    index = NCOMP;
}

// Every species but DRY_AIR in input order, then the special compounds not named.
void build_table() {
    for (int k = 1; k <= stored_species(); ++k) {
        if (SPNAME[k] == "DRY_AIR") continue;
        ++NCOMP;
        CNAME[NCOMP] = SPNAME[k];
        XMOLE[NCOMP] = SPFRAC[k] / 100.0f;
        mark_special(NCOMP);
    }
    append_if_missing(IWATER, "WATER");
    append_if_missing(INITRO, "NITROGEN");
    append_if_missing(IOXYG, "OXYGEN");
    append_if_missing(IHF, "HF");
}

// The total of the positive fractions; each positive DRY_AIR fraction goes to nitrogen and
// oxygen.
float share_dry_air() {
    float total = 0.0f;
    DRYAIR = 0.0f;
    for (int k = 1; k <= stored_species(); ++k) {
        const float f = SPFRAC[k] / 100.0f;
        if (!(f > 0.0f)) continue;
        total = total + f;
        if (SPNAME[k] == "DRY_AIR") {
            DRYAIR = DRYAIR + f;
            XMOLE[INITRO] = XMOLE[INITRO] + 0.79f * f;
            XMOLE[IOXYG] = XMOLE[IOXYG] + 0.21f * f;
        }
    }
    return total;
}

// The report's temperature grid counts steps of DIFTEMP: each quotient must be a finite number
// of steps that a 32-bit count holds.
bool countable(float q) { return std::isfinite(q) && std::fabs(q) < 2147483648.0f; }

void check_temperatures(int& INPERR) {
    if (MINTEMP > MAXTEMP) QMERRS(31, INPERR);
    if (DIFTEMP == 0.0f) {
        QMERRS(32, INPERR);
    } else if (!countable(273.15f / DIFTEMP) || !countable(MINTEMP / DIFTEMP) || !countable(MAXTEMP / DIFTEMP) ||
               !countable((MAXTEMP - MINTEMP) / DIFTEMP)) {
        QMERRS(33, INPERR);
    }
}

}  // namespace

void QMCHEK(int& INPERR) {
    echo_species();
    build_table();

    std::int32_t ISTAT = 0;
    QMDBAS(ISTAT);
    if (ISTAT == 1) QMERRS(22, INPERR);
    if (ISTAT == 2) QMERRS(107, ISTAT);

    const float total = share_dry_air();
    if (total < 0.999f || total > 1.001f) {
        write(LUREP, kTotal, {total});
        QMERRS(23, INPERR);
    }

    write(LUREP, kOutput, {MINTEMP, MAXTEMP, DIFTEMP});
    check_temperatures(INPERR);

    if (INPERR != 0) {
        int none = 0;
        QMERRS(1, none);
    }
}

}  // namespace qm
