// QUELMORA: one analysis per run; no arguments, no console input.
#include "run/qmmain.h"

int main() { qm::QMMAIN(); }
