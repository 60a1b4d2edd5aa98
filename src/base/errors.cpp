#include "base/errors.h"

#include "records/writer.h"

namespace qm {

namespace errors_detail {

namespace {

// Messages to the report.
constexpr Format F1 = fmt("' ERRORS IN INPUT-DATA FILE; PROGRAM TERMINATED'");
constexpr Format F2 = fmt("' ERROR IN INPUT-KEYWORD SEQUENCE; PROGRAM TERMINATED'");
constexpr Format F21 = fmt("' ERROR: number of compounds cannot be larger than',I3");
constexpr Format F22 = fmt(
    "' ERROR: One of above species is not in the database.'/'        The database includes the following "
    "compound:'/'        DRY_AIR (special species: 79%N2, 21%O2)'");
constexpr Format F23 = fmt("' ERROR: sum of specified species fractions must be 100%'");
constexpr Format F31 = fmt("' ERROR: MAXTEMP must be larger than MINTEMP'");
constexpr Format F32 = fmt("' ERROR: DIFTEMP must not be zero'");
constexpr Format F33 = fmt("' ERROR: DIFTEMP too small for the temperature range'");

// Messages to the console.
constexpr Format F101 = fmt(
    "' ERROR: file KELDRA$$.TIT containing name of analysis',' cannot be opened;'/' error number IOSTAT =',I4,'; "
    "run terminated'");
constexpr Format F102 = fmt("' ERROR: ',A8,'.QME error file cannot be opened;',' error number IOSTAT =',I4");

// Messages to the error file.
constexpr Format F103 = fmt("' ERROR: ',A8,'.QMU input file cannot be opened;',' error number IOSTAT =',I4");
constexpr Format F104 = fmt("' ERROR: ',A8,'.QMR report file cannot be opened;',' error number IOSTAT =',I4");
constexpr Format F105 = fmt("' ERROR: ',A8,'One of the link files cannot be opened;',' error number IOSTAT =',I4");
constexpr Format F106 = fmt("' ERROR: QUELMORA.QMD data base file cannot be opened;',' error number IOSTAT =',I4");
constexpr Format F107 = fmt("' ERROR: QUELMORA.QMD data base file is invalid;',' error number =',I4");
constexpr Format FPREMATURE = fmt(
    "' ERROR: Premature end of QUELMORA run because of errors;'/'        see listing of report file for list of "
    "errors'");

// The error exit straight after a console message (codes 101 and 102), and after the common end
// of the other fatal codes.
[[noreturn]] void error_exit(Run& run) {
    console_line(run, "Error exit from QUELMORA.");
    throw RunEnded{run.end(ExitStatus::ErrorExit)};
}

// The common end of every fatal code but 101 and 102.
[[noreturn]] void terminate_run(Run& run) {
    write<FPREMATURE>(run.out(LUERR));
    run.disconnect(LUERR);
    run.disconnect(LUREP);
    run.disconnect(LUDB);
    error_exit(run);
}

// The first error of a run (other than 101) connects the error file, once. 0, or the status of
// the failed connection, which makes the error code 102.
std::int32_t connect_error_file(Run& run) {
    if (run.error_file_connected) return 0;
    run.error_file_connected = true;
    std::int32_t ios = 0;
    QMOPEN(run, LUERR, run.RUNNAM, "QME", "NEW", ios);
    return ios;
}

[[noreturn]] void error_file_fails(Run& run, std::int32_t ios) {
    write<F102>(run.out(LUCON), run.RUNNAM, ios);
    error_exit(run);
}

}  // namespace

void input_error(Run& run, ErrorCode code) {
    if (const std::int32_t ios = connect_error_file(run); ios != 0) error_file_fails(run, ios);
    OutputFile& rep = run.out(LUREP);
    switch (code) {
        case ErrorCode::TooManySpecies: write<F21>(rep, 10); return;
        case ErrorCode::NotInDatabase: write<F22>(rep); return;
        case ErrorCode::FractionSum: write<F23>(rep); return;
        case ErrorCode::RangeReversed: write<F31>(rep); return;
        case ErrorCode::StepZero: write<F32>(rep); return;
        case ErrorCode::StepTooSmall: write<F33>(rep); return;
        default: fail_record(" ERROR: an input error without a message of its own");
    }
}

void fatal_error(Run& run, ErrorCode code, std::int32_t IOS) {
    if (code != ErrorCode::RunNameFile) {
        if (const std::int32_t ios = connect_error_file(run); ios != 0) error_file_fails(run, ios);
    }
    switch (code) {
        case ErrorCode::InputErrors: write<F1>(run.out(LUREP)); break;
        case ErrorCode::KeywordSequence: write<F2>(run.out(LUREP)); break;
        case ErrorCode::RunNameFile:
            write<F101>(run.out(LUCON), IOS);
            error_exit(run);
        case ErrorCode::ErrorFile: error_file_fails(run, IOS);
        case ErrorCode::InputFile: write<F103>(run.out(LUERR), run.RUNNAM, IOS); break;
        case ErrorCode::ReportFile: write<F104>(run.out(LUERR), run.RUNNAM, IOS); break;
        case ErrorCode::LinkFile: write<F105>(run.out(LUERR), run.RUNNAM, IOS); break;
        case ErrorCode::DatabaseFile: write<F106>(run.out(LUERR), IOS); break;
        case ErrorCode::DatabaseInvalid: write<F107>(run.out(LUERR), IOS); break;
        default: fail_record(" ERROR: an input error reported as fatal");
    }
    terminate_run(run);
}

}  // namespace errors_detail

}  // namespace qm
