// qmtool --version: the version of QUELMORA that qmtool belongs to, and the build of the database
// it uses by default.
#pragma once

#include <cstdio>

namespace qmtool {

void print_version(std::FILE* out);

}  // namespace qmtool
