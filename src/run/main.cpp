// QUELMORA: one analysis per run, in the current directory; no arguments, no console input.
#include <sched.h>

#include <csignal>
#include <cstdlib>

#include "run/qmmain.h"

namespace {

// The threads that may compute the report's tables: the processors this process may run on,
// at most QUELMORA_THREADS when that is set to a whole number of 1 or more.
int threads_to_use() {
    cpu_set_t cpus;
    int n = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    if (const char* limit = std::getenv("QUELMORA_THREADS")) {
        char* end = nullptr;
        const long k = std::strtol(limit, &end, 10);
        if (end != limit && *end == '\0' && k >= 1 && k < n) n = static_cast<int>(k);
    }
    return n > 0 ? n : 1;
}

}  // namespace

int main() {
    // A file-size limit must make a write fail with EFBIG, so that the run ends through the
    // writer's failure path and says why, rather than being killed without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    qm::RunSettings settings;
    settings.threads = threads_to_use();
    qm::Run run({}, settings);
    return static_cast<int>(qm::QMMAIN(run));
}
