// QUELMORA: one analysis per run, in the current directory; no arguments, no console input.
#include <csignal>

#include "run/qmmain.h"

int main() {
    // A file-size limit must make a write fail with EFBIG, so that the run ends through the
    // writer's failure path and says why, rather than being killed without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    qm::Run run;
    return static_cast<int>(qm::QMMAIN(run));
}
