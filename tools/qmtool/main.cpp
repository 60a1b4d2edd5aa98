// qmtool: companion command of QUELMORA for the compound database and the analysis input.
//
//     qmtool --help | --version | COMMAND [ARGUMENTS]
//
// Exit status: 0 when all is well, 1 when a command finds problems, 2 when qmtool itself fails.
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "database.h"

namespace {

using qmtool::Command;

// Every subcommand; a new one is a file of its own and a line here.
const Command kCommands[] = {
    {"dbcheck", "dbcheck [PATH]", "check a compound database for what would make QUELMORA fail or print nonsense",
     qmtool::run_dbcheck},
    {"compounds", "compounds [PATH]", "list the compounds of a database with molecular mass, boiling and critical point",
     qmtool::run_compounds},
    {"prep", "prep FILE [OPTIONS]", "make RUNNAM.QMU and KELDRA$$.TIT here from a readable input file",
     qmtool::run_prep},
    {"dump", "dump FILE.QMU", "show a keyword-block input file in the readable form", qmtool::run_dump},
    {"view", "view [RUNNAM|FILE.QMR]", "write a web page of an analysis: its properties as charts", qmtool::run_view},
};

void help(std::FILE* out) {
    std::fprintf(out, "usage: qmtool --help | --version | COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Command& c : kCommands) std::fprintf(out, "  %-18s %s\n", c.usage, c.summary);
    std::fprintf(out,
                 "\nPATH defaults to the database shipped with QUELMORA:\n  %s\n"
                 "\nexit status: 0 all is well, 1 problems found (prep: a mistake in the input), 2 qmtool\n"
                 "failed (bad arguments, a file that cannot be opened)\n",
                 qmtool::default_database().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        help(stderr);
        return qmtool::kFailed;
    }
    const char* a = argv[1];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
        help(stdout);
        return qmtool::kOk;
    }
    if (std::strcmp(a, "--version") == 0) {
        std::printf("qmtool 2.7\n");
        return qmtool::kOk;
    }
    for (const Command& c : kCommands)
        if (std::strcmp(a, c.name) == 0) return c.run(argc - 2, argv + 2);
    std::fprintf(stderr, "qmtool: unknown command %s\n", a);
    help(stderr);
    return qmtool::kFailed;
}
