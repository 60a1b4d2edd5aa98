// What the six link files share: the record groups they have in common, the per-compound
// SPECIES values, and the files a group goes to.
#pragma once

#include <initializer_list>
#include <string_view>

#include "records/format.h"
#include "records/item.h"

namespace qm {

// The units of the link files that a record group goes to, in order (the BRESKOL files take
// every group twice).
struct LinkFiles {
    int lu[2];
    int n;
};

// Creates link file RUNNAM.EXT on unit lu; a failure ends the run with code 105.
void open_link(int lu, std::string_view ext);
void close_link(const LinkFiles& files);

// One write statement to each file in turn.
void write_links(const LinkFiles& files, const Format& f, std::initializer_list<Item> items);

// Banner: "* ---... QUELMORA/<program> link file RUNNAM.EXT ---..." and the program line.
void write_banner(int lu, std::string_view program, std::string_view ext_literal);
// Species legend: its first seven records, the eighth and the ninth as each file has them.
void write_legend(const LinkFiles& files, int records);
// Title block: a rule, an empty record and the title.
void write_title(const LinkFiles& files);
// The WATERPOL record of the files with comments in column 24.
void write_waterpol(const LinkFiles& files);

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
SpeciesValues species_values(int i);

// Whether compound i has a SPECIES group: a positive fraction, water excepted.
bool has_species_group(int i);

// The pollutant holds HF: the HF thermodynamics model, THERMOD 2.
bool pollutant_has_hf();

}  // namespace qm
