#include "compounds.h"

namespace dbgen {

// Names: the compound's usual English name where it fits 12 characters (blanks as '_'), the
// formula for the small inorganic molecules whose names do not (HF being the name every run
// looks up), and a shortened name otherwise.
const std::vector<Compound>& compounds() {
    static const std::vector<Compound> list = {
        {"WATER", "water", "7732-18-5"},
        {"NITROGEN", "nitrogen", "7727-37-9"},
        {"OXYGEN", "oxygen", "7782-44-7"},
        {"HF", "hydrogen fluoride", "7664-39-3"},
        {"AMMONIA", "ammonia", "7664-41-7"},
        {"CHLORINE", "chlorine", "7782-50-5"},
        {"METHANE", "methane", "74-82-8"},
        {"ETHANE", "ethane", "74-84-0"},
        {"PROPANE", "propane", "74-98-6"},
        {"N-BUTANE", "n-butane", "106-97-8"},
        {"ISOBUTANE", "isobutane", "75-28-5"},
        {"ETHYLENE", "ethylene", "74-85-1"},
        {"PROPYLENE", "propylene", "115-07-1"},
        {"BUTADIENE", "1,3-butadiene", "106-99-0"},
        {"ACETYLENE", "acetylene", "74-86-2", true},
        {"HYDROGEN", "hydrogen", "1333-74-0"},
        {"CO", "carbon monoxide", "630-08-0"},
        {"CO2", "carbon dioxide", "124-38-9", true},
        {"H2S", "hydrogen sulfide", "7783-06-4"},
        {"SO2", "sulfur dioxide", "7446-09-5"},
        {"HCL", "hydrogen chloride", "7647-01-0"},
        {"HCN", "hydrogen cyanide", "74-90-8"},
        {"PHOSGENE", "phosgene", "75-44-5"},
        {"VINYL_CHLOR", "vinyl chloride", "75-01-4"},
        {"ETHYLENE_OX", "ethylene oxide", "75-21-8"},
        {"PROPYLENE_OX", "propylene oxide", "75-56-9"},
        {"BENZENE", "benzene", "71-43-2"},
        {"TOLUENE", "toluene", "108-88-3"},
        {"METHANOL", "methanol", "67-56-1"},
        {"ETHANOL", "ethanol", "64-17-5"},
        {"ACETONE", "acetone", "67-64-1"},
        {"ACRYLONITRIL", "acrylonitrile", "107-13-1"},
        {"ARGON", "argon", "7440-37-1"},
        {"N-HEXANE", "n-hexane", "110-54-3"},
        {"CYCLOHEXANE", "cyclohexane", "110-82-7"},
        {"STYRENE", "styrene", "100-42-5"},
        {"METHYL_CHLOR", "chloromethane", "74-87-3"},
        {"DIMETHYL_ETH", "dimethyl ether", "115-10-6"},
        {"METHYLAMINE", "methylamine", "74-89-5"},
        {"BROMINE", "bromine", "7726-95-6"},
    };
    return list;
}

}  // namespace dbgen
