#include "run/errors.h"

#include <cstring>

#include "records/writer.h"
#include "run/startup.h"
#include "run/state.h"
#include "run/units.h"

namespace qm {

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
constexpr Format FUNKNOWN = fmt("' ERROR: Unknown error number; bug in QMMAIN; contact KVX'");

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

void console_line(const char* text) {
    OutputFile& con = output_unit(LUCON);
    con.put_raw(text, std::strlen(text));
    con.put_raw("\r\n", 2);
}

// The error exit straight after a console message (codes 101 and 102).
[[noreturn]] void error_exit() {
    console_line("Error exit from QUELMORA.");
    end_process(1);
}

// The common end of every fatal code but 101 and 102.
[[noreturn]] void terminate_run() {
    write(LUERR, FPREMATURE, {});
    disconnect_unit(LUERR);
    disconnect_unit(LUREP);
    disconnect_unit(LUDB);
    error_exit();
}

}  // namespace

void QMERRS(int code, int& status) {
    int s = status;
    if (code != 101 && LUERR < 0) {
        LUERR = -LUERR;
        int ios = 0;
        QMOPEN(LUERR, RUNNAM, "QME", "NEW", ios);
        if (ios != 0) {
            code = 102;
            s = ios;
        }
    }
    switch (code) {
        case 1:
            write(LUREP, F1, {});
            terminate_run();
        case 2:
            write(LUREP, F2, {});
            terminate_run();
        case 101:
            write(LUCON, F101, {s});
            error_exit();
        case 102:
            write(LUCON, F102, {RUNNAM, s});
            error_exit();
        case 103:
            write(LUERR, F103, {RUNNAM, s});
            terminate_run();
        case 104:
            write(LUERR, F104, {RUNNAM, s});
            terminate_run();
        case 105:
            write(LUERR, F105, {RUNNAM, s});
            terminate_run();
        case 106:
            write(LUERR, F106, {s});
            terminate_run();
        case 107:
            write(LUERR, F107, {s});
            terminate_run();
        default:
            break;
    }
    if (code >= 11 && code <= 100) {
        status = 2;
        switch (code) {
            case 21: write(LUREP, F21, {10}); return;
            case 22: write(LUREP, F22, {}); return;
            case 23: write(LUREP, F23, {}); return;
            case 31: write(LUREP, F31, {}); return;
            case 32: write(LUREP, F32, {}); return;
            case 33: write(LUREP, F33, {}); return;
            default: break;
        }
    }
    write(LUREP, FUNKNOWN, {});
    terminate_run();
}

void normal_end() {
    console_line(" Normal end of QUELMORA run");
    end_process(0);
}

}  // namespace qm
