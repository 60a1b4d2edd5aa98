// The subcommands `prep` and `dump` of qmtool.
#pragma once

#include <string>
#include <vector>

namespace qmprep {

// qmtool prep FILE [--db PATH] [--run] [--force]: RUNNAM.QMU and KELDRA$$.TIT in the current
// directory from a readable input file. Exit status 0, 1 on a user error, 2 on an internal
// failure. `default_db` is the database written when --db is not given; `quelmora` the
// program that --run starts.
int prep_command(const std::vector<std::string>& args, const std::string& default_db, const std::string& quelmora);

// qmtool dump FILE.QMU: the block file in the readable form on standard output; what the
// readable form cannot express is flagged. 0, 1 when something was flagged or the file cannot
// be read to its end, 2 when it cannot be opened.
int dump_command(const std::vector<std::string>& args);

extern const char* const kPrepUsage;
extern const char* const kDumpUsage;

}  // namespace qmprep
