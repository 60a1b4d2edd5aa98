// Starting a program in a folder and collecting what it writes.
#pragma once

#include <string>
#include <vector>

namespace qmprep {

struct Finished {
    int status = -1;      // the exit status; 128 + the signal that ended it; 127 when it could not start
    std::string output;   // standard output (and standard error, when asked), as written
    std::string errors;   // standard error, when kept apart
    std::string start_error;  // why it could not start
};

// Runs argv[0] with the arguments argv in `folder` (the current directory when empty), without
// standard input. Its standard output is collected and, with `echo`, copied to ours as it comes;
// its standard error is collected apart with `keep_errors`, else it goes to ours.
Finished run_program(const std::vector<std::string>& argv, const std::string& folder, bool echo, bool keep_errors);

}  // namespace qmprep
