// The subcommands that make an analysis input from a readable file and show one in that form.
#include <string>
#include <vector>

#include "commands.h"
#include "database.h"
#include "prep/commands.h"

namespace qmtool {

namespace {

std::vector<std::string> arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace

int run_prep(int argc, char** argv) {
    return qmprep::prep_command(arguments(argc, argv), default_database(), QM_QUELMORA);
}

int run_dump(int argc, char** argv) { return qmprep::dump_command(arguments(argc, argv)); }

}  // namespace qmtool
