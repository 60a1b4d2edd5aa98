// What the six link files share: what they carry, the record groups they have in common, the
// per-compound SPECIES values, and the files a group goes to.
#pragma once

#include <string_view>

#include "base/identity.h"
#include "base/run.h"
#include "database/table.h"
#include "properties/drypollutant.h"
#include "records/writer.h"

namespace qm {

// What the link files carry to the downstream programs.
struct LinkSource {
    const RunIdentity& id;  // RUNNAM names the files and is printed in their banners
    const Text<50>& TITLE;
    const CompoundTable& table;
    const DryPollutant& dry;
};

// The link files that a record group goes to, in order (the BRESKOL files take every group
// twice).
struct LinkFiles {
    OutputFile* file[2];
    int n;
};

// Creates link file RUNNAM.EXT on unit lu; a failure ends the run with code 105.
OutputFile& open_link(Run& run, const LinkSource& src, int lu, std::string_view ext);

// One write statement to each file in turn.
template <const Format& F, class... Items>
void write_links(const LinkFiles& files, const Items&... items) {
    for (int k = 0; k < files.n; ++k) write<F>(*files.file[k], items...);
}

// Banner: "* ---... QUELMORA/<program> link file RUNNAM.EXT ---..." and the program line.
void write_banner(OutputFile& f, const LinkSource& src, std::string_view program, std::string_view ext_literal);
// Species legend: its first seven records, the eighth and the ninth as each file has them.
void write_legend(const LinkFiles& files, int records);
// Title block: a rule, an empty record and the title.
void write_title(const LinkFiles& files, const LinkSource& src);
// The WATERPOL record of the files with comments in column 24.
void write_waterpol(const LinkFiles& files, const LinkSource& src);

// The values of a compound's SPECIES group, at the liquid reference temperature TAVE (the
// mean of the boiling point and the lower of 293.15 K and the critical temperature) and at
// 20 C.
struct SpeciesValues {
    float TAVE;
    float CPVAP;
    float CPLIQ;
    float HVAP;
    float TCRIT;
    float PCRIT;
    float VPPAR[4];
    float MMOL;
    float RHOLIQ;
    float TBOIL;
    float VISVAP;
};
SpeciesValues species_values(const CompoundTable& table, int i);

// Whether compound i has a SPECIES group: a positive fraction, water excepted.
bool has_species_group(const CompoundTable& table, int i);

// The pollutant holds HF: the HF thermodynamics model, THERMOD 2.
bool pollutant_has_hf(const CompoundTable& table);

}  // namespace qm
