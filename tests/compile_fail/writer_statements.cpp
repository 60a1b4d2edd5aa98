// Write statements that must not compile, one for each check the writer makes when a statement
// is compiled; CASE selects one (0: a good statement, which must compile). Built by
// tests/compile_fail/check.py.
#include "records/writer.h"

namespace {

constexpr qm::Format kG = qm::fmt("1P,G11.4");
constexpr qm::Format kI = qm::fmt("I5");
constexpr qm::Format kA = qm::fmt("A8");
constexpr qm::Format kLiteral = qm::fmt("'TEXT'");
constexpr qm::Format kPast = qm::fmt("T1021,I5");
constexpr qm::Format kE = qm::fmt("E13.5");
constexpr qm::Format kInternal = qm::fmt("I2.2/I2.2");

}  // namespace

void statement(qm::RecordSink& out) {
#if CASE == 0
    write<kG>(out, 1.0f);
    write<kI>(out, 1);
    write<kA>(out, "NAME");
#elif CASE == 1
    write<kG>(out, 1);
#elif CASE == 2
    write<kI>(out, 1.0f);
#elif CASE == 3
    write<kA>(out, 2.0f);
#elif CASE == 4
    write<kLiteral>(out, 1);
#elif CASE == 5
    write<kPast>(out, 1);
#elif CASE == 6
    write<kG>(out, 1.0);
#elif CASE == 7
    write<kE>(out, 1.0f);
#elif CASE == 8
    char date[8];
    qm::write_internal<kInternal>(date, 8, 1, 2);
#elif CASE == 9
    static constexpr qm::Format kBad = qm::fmt("I");
    write<kBad>(out, 1);
#endif
}
