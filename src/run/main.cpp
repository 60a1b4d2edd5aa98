// QUELMORA: one analysis per run, in the current directory; no arguments, no console input.
#include <csignal>
#include <cstdlib>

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

int main() {
    // A file-size limit must make a write fail with EFBIG, so that the run ends through the
    // writer's failure path and says why, rather than being killed without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    qm::RunSettings settings;
    settings.threads = 0;  // the processors the process may run on, counted when a table is long
    settings.thread_limit = thread_limit();
    qm::Run run({}, settings);
    return static_cast<int>(qm::QMMAIN(run));
}
