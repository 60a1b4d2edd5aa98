// qmtool view: writes the page of an analysis, and on request its charts as SVG files.
#pragma once

#include <string>
#include <vector>

namespace qmview {

// The command with the arguments after "view"; returns the exit status: 0 the page was
// written, 1 the report or a link file was refused or a file is already there (nothing is
// written then), 2 bad arguments or a file that cannot be read or written.
int view_command(const std::vector<std::string>& args);

extern const char* const kViewUsage;

}  // namespace qmview
