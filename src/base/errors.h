// Error reporting by numeric code, and the end of a run after an error.
//
// Every error the program detects is reported by QMERRS with its code. The code says what the
// second argument means:
//   - a non-fatal input error (codes 11 to 100): QMERRS<code>(run, INPERR) writes the message to
//     the report, sets the run's input-error flag INPERR to 2 and returns, so that every input
//     error of a run is listed;
//   - every other code: QMERRS<code>(run, IOS) writes the message, IOS being the status it
//     shows (none show it for codes 1 and 2), and ends the run: it throws RunEnded, which
//     QMMAIN turns into the run's exit status.
#pragma once

#include <cstdint>

#include "base/run.h"

namespace qm {

enum class ErrorCode : std::int32_t {
    InputErrors = 1,       // input errors were reported: the run stops after the input check
    KeywordSequence = 2,   // a top-level keyword that is not valid there
    TooManySpecies = 21,   // more than 10 species entries
    NotInDatabase = 22,    // a compound of the table is not in the database
    FractionSum = 23,      // the positive species fractions do not add up to 100 %
    RangeReversed = 31,    // MINTEMP above MAXTEMP
    StepZero = 32,         // DIFTEMP of 0
    StepTooSmall = 33,     // DIFTEMP too small for the temperature range
    RunNameFile = 101,     // KELDRA$$.TIT cannot be connected
    ErrorFile = 102,       // RUNNAM.QME cannot be connected
    InputFile = 103,       // RUNNAM.QMU cannot be connected
    ReportFile = 104,      // RUNNAM.QMR cannot be connected
    LinkFile = 105,        // a link file cannot be connected
    DatabaseFile = 106,    // the database cannot be connected
    DatabaseInvalid = 107, // a record of the database cannot be read
};

constexpr bool is_input_error(ErrorCode code) {
    const auto c = static_cast<std::int32_t>(code);
    return c >= 11 && c <= 100;
}

// A run that has ended after an error: thrown by QMERRS once every file is closed.
struct RunEnded {
    ExitStatus status;
};

namespace errors_detail {
void input_error(Run& run, ErrorCode code);
[[noreturn]] void fatal_error(Run& run, ErrorCode code, std::int32_t IOS);
}  // namespace errors_detail

template <ErrorCode CODE>
    requires(is_input_error(CODE))
void QMERRS(Run& run, std::int32_t& INPERR) {
    errors_detail::input_error(run, CODE);
    INPERR = 2;
}

template <ErrorCode CODE>
    requires(!is_input_error(CODE))
[[noreturn]] void QMERRS(Run& run, std::int32_t IOS = 0) {
    errors_detail::fatal_error(run, CODE, IOS);
}

}  // namespace qm
