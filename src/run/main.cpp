// QUELMORA: one analysis per run; no arguments, no console input.
#include <csignal>

#include "run/qmmain.h"

int main() {
    // A file-size limit must make a write fail with EFBIG, so that the run ends through the
    // writer's failure path and says why, rather than being killed without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    qm::QMMAIN();
}
