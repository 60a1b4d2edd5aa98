#include "commands.h"
#include "locate.h"
#include "options.h"

namespace qmtool {

bool path_argument(int argc, char** argv, const char* name, const char* description, std::string& path, int& status) {
    const CommandHelp help{name, "[PATH]", description,
                           {{"db", 0, "PATH", "the database (the same as PATH; default: QUELMORA_DB, else the installed one)"}}};
    Arguments args;
    if (!parse_arguments(help, argc, argv, args, status)) return false;
    if (args.operands.size() + (args.has("db") ? 1 : 0) > 1) {
        status = usage_error(help, "one database only");
        return false;
    }
    path = !args.operands.empty() ? args.operands[0] : args.value("db", default_database());
    return true;
}

}  // namespace qmtool
