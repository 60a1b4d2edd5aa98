// The subcommands of qmtool. Each lives in a file of its own and is entered through the table of
// main.cpp: a name, a line of usage, a summary and the function that runs it with the arguments
// after the name. A subcommand returns the exit status: 0 all is well, 1 it found problems,
// 2 it could not do its work (bad arguments, a file that cannot be opened).
#pragma once

#include <string>

namespace qmtool {

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(int argc, char** argv);
};

int run_dbcheck(int argc, char** argv);
int run_compounds(int argc, char** argv);
int run_prep(int argc, char** argv);
int run_dump(int argc, char** argv);
int run_view(int argc, char** argv);

// Exit statuses.
constexpr int kOk = 0;
constexpr int kFound = 1;
constexpr int kFailed = 2;

// The arguments of a command that takes an optional database path: true with the path (the
// shipped database when none is given); false with the status to exit with (--help, or a usage
// error already reported).
bool path_argument(int argc, char** argv, const char* usage, std::string& path, int& status);

}  // namespace qmtool
