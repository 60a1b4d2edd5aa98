// Building the compound records from the source tables.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compounds.h"
#include "qmdfile.h"
#include "tsv.h"

namespace dbgen {

// Every source table the generator reads, from data/sources.
struct Sources {
    explicit Sources(const std::filesystem::path& dir);
    std::filesystem::path dir;
    Table eos_states, eos_sat, eos_cp0;
    Table mathews;
    Table pubchem, chemsep_const;
    Table tb_crc, tb_yaws;
    Table iec;
    Table cpl100, cpl114, cpl_cs;
    Table cpig_cs, cpig_poling;
    Table hvap_perry, hvap_cs;
    Table rhol_perry, rhol_cs;
    Table psat_mcgarry, psat_perry;
    Table kg_perry, kg_cs, mug_perry, mug_cs;
};

// Where one entry or coefficient group of a record comes from.
struct Provenance {
    std::string group;   // TCRIT,PCMPA,VCRIT / MMOL / TBOIL / FLLOW,FLUPP / CPLCOF / ...
    std::string source;  // the table file, with the equation
    std::string how;     // "copied", "copied, x 100", "fitted: ...", ...
    std::string range;   // valid range of the source or range of the fit, K; "" when none
    double error = -1.0; // largest relative error of the stored group against its source over
                         // the range, per cent; < 0 when not a fit
};

// The published correlation a coefficient group was made from, over its range, in the unit of
// the program's correlation (MPa, kJ/mol, kg/m3, J/(mol K)).
struct SourceCurve {
    std::function<long double(long double)> f;
    long double lo = 0.0L, hi = 0.0L;
    std::string label;
};

struct BuiltCompound {
    Compound compound;
    Group group;
    std::vector<Provenance> provenance;
    std::map<std::string, SourceCurve> curves;  // by group: VPPAR, HVCOF, RHLCOF, CPVCOF
};

// Builds every compound of compounds(), in order. Throws on missing data.
std::vector<BuiltCompound> build_all(const Sources& src);

// The database file of the built compounds.
std::string database_file(const std::vector<BuiltCompound>& built);

}  // namespace dbgen
