// qmtool view: the page of an analysis (tools/view/).
#include <string>
#include <vector>

#include "commands.h"
#include "command.h"

namespace qmtool {

int run_view(int argc, char** argv) { return qmview::view_command(std::vector<std::string>(argv, argv + argc)); }

}  // namespace qmtool
