// qmtool compounds [PATH]: the compounds of a database, in file order, with molecular mass,
// normal boiling point and critical temperature. Records that cannot be read are reported on the
// error output (exit status 1); the table lists every group that could be read.
#include <cstdio>
#include <string>

#include "commands.h"
#include "database.h"
#include "database/record.h"

namespace qmtool {

int run_compounds(int argc, char** argv) {
    std::string path;
    int status = kOk;
    if (!path_argument(argc, argv, "compounds",
                       "Lists the compounds of the database at PATH, in file order, with molecular mass,\n"
                       "normal boiling point and critical temperature.\n",
                       path, status)) {
        return status;
    }
    Database db;
    std::string error;
    if (!load_database(path, db, error)) {
        std::fprintf(stderr, "qmtool compounds: %s\n", error.c_str());
        return kFailed;
    }
    std::printf("%-12s  %12s  %10s  %10s\n", "Name", "MMOL g/mol", "TBOIL K", "TCRIT K");
    for (const Compound& c : db.compounds)
        std::printf("%-12s  %12.6g  %10.6g  %10.6g\n", c.name.c_str(), static_cast<double>(c.group.PROP[qm::MMOL]),
                    static_cast<double>(c.group.PROP[qm::TBOIL]), static_cast<double>(c.group.PROP[qm::TCRIT]));
    std::printf("%zu compounds in %s\n", db.compounds.size(), path.c_str());
    for (const Finding& f : db.findings)
        std::fprintf(stderr, "qmtool compounds: %s: %s%s\n", place_text(f).c_str(),
                     f.compound.empty() ? "" : (f.compound + ": ").c_str(), f.text.c_str());
    return db.findings.empty() ? kOk : kFound;
}

}  // namespace qmtool
