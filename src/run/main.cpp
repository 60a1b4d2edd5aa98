// QUELMORA: one analysis per run, in the current directory; no console input. The arguments
// --help and --version print what they say and end the program; any other argument is ignored.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/constants.h"
#include "run/qmmain.h"

namespace {

// The bound QUELMORA_THREADS sets on the threads that compute the report's tables, when it is a
// whole number of 1 or more; else none.
int thread_limit() {
    const char* limit = std::getenv("QUELMORA_THREADS");
    if (limit == nullptr) return 0;
    char* end = nullptr;
    const long k = std::strtol(limit, &end, 10);
    return end != limit && *end == '\0' && k >= 1 && k <= 1024 ? static_cast<int>(k) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "usage: quelmora\n"
            "Runs the analysis of the current folder: reads KELDRA$$.TIT (the analysis name RUNNAM, a\n"
            "second record, the database path), RUNNAM.QMU and the database, and writes the report\n"
            "RUNNAM.QMR, the link files and, after an error, RUNNAM.QME. Output files are created new:\n"
            "files of an earlier run of the analysis stop the run.\n"
            "\n"
            "'qmtool prep FILE --run' makes RUNNAM.QMU and KELDRA$$.TIT from a readable input file and\n"
            "runs quelmora; 'qmtool --help' tells more. See also quelmora(1) and qmtool(1).\n"
            "\n"
            "exit status: 0 normal end; 1 error exit (the reason is in RUNNAM.QME or the report);\n"
            "2 a file could not be read or written to its end\n");
        return 0;
    }
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
        std::printf("QUELMORA %s\n", qm::kVersion);
        return 0;
    }
    // A file-size limit must make a write fail with EFBIG, so that the run ends through the
    // writer's failure path and says why, rather than being killed without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    qm::RunSettings settings;
    settings.threads = 0;  // the processors the process may run on, counted when a table is long
    settings.thread_limit = thread_limit();
    qm::Run run({}, settings);
    return static_cast<int>(qm::QMMAIN(run));
}
