#include <cstdio>
#include <cstring>

#include "commands.h"
#include "database.h"

namespace qmtool {

bool path_argument(int argc, char** argv, const char* usage, std::string& path, int& status) {
    path = default_database();
    bool have = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: qmtool %s\nPATH defaults to %s\n", usage, default_database().c_str());
            status = kOk;
            return false;
        }
        if (have || (argv[i][0] == '-' && argv[i][1] != '\0')) {
            std::fprintf(stderr, "qmtool: unexpected argument %s\nusage: qmtool %s\n", argv[i], usage);
            status = kFailed;
            return false;
        }
        path = argv[i];
        have = true;
    }
    return true;
}

}  // namespace qmtool
