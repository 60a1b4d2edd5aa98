#include "run/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "input/block.h"
#include "records/reader.h"
#include "records/writer.h"
#include "run/errors.h"
#include "run/state.h"
#include "run/units.h"

namespace qm {

namespace {

// Unit connection with the platform's own file name, for a machine that does not connect by
// name.
void platform_name(int lu, char (&path)[32]) { std::snprintf(path, sizeof path, "fort.%d", lu); }

void start_values() {
    NCOMP = 0;
    IWATER = INITRO = IOXYG = IHF = 0;
    for (int i = 1; i <= MAXCMP; ++i) {
        CNAME[i].clear();
        ICLASS[i] = 0;
        for (int j = 1; j <= NPROP; ++j) PROP[i][j] = 0.0f;
        XMOLE[i] = 0.0f;
    }
    NSPEC = 0;
    for (int k = 1; k <= MAXSPC; ++k) {
        SPNAME[k].clear();
        SPFRAC[k] = 0.0f;
    }
    MINTEMP = -273.0f;
    MAXTEMP = 300.0f;
    DIFTEMP = 20.0f;
    VERSN.assign("2.7");
    TITLE.clear();
    clear_block();
}

}  // namespace

void QMMACH(Text<3>& code) { code.assign("PC "); }

void QMDATE(Text<8>& date, Text<8>& time) {
    static constexpr Format kDate = fmt("I2.2,'/',I2.2,'/',I2.2");
    static constexpr Format kTime = fmt("I2.2,':',I2.2,':',I2.2");
    // One reading of the clock serves both, so that date and time belong together.
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    write_internal(date.data(), 8, kDate, {t.tm_mday, t.tm_mon + 1, (t.tm_year + 1900) % 100});
    write_internal(time.data(), 8, kTime, {t.tm_hour, t.tm_min, t.tm_sec});
}

void QMOPEN(int lu, const Text<8>& name, std::string_view ext, std::string_view status, int& ios) {
    int first = 0;
    int last = 7;
    while (first < 8 && name.c[first] == ' ') ++first;
    while (last >= first && name.c[last] == ' ') --last;
    if (first > last) {
        ios = EINVAL;
        return;
    }
    for (int k = first; k <= last; ++k) {
        const unsigned char ch = static_cast<unsigned char>(name.c[k]);
        if (ch < 32 || ch == '/' || ch == '\\') {
            ios = EINVAL;
            return;
        }
    }
    char file[16];
    const int n = last - first + 1;
    std::memcpy(file, name.c + first, static_cast<std::size_t>(n));
    file[n] = '.';
    std::memcpy(file + n + 1, ext.data(), 3);
    file[n + 4] = '\0';
    Text<3> code;
    QMMACH(code);
    char path[32];
    if (code == "PC ") {
        std::memcpy(path, file, sizeof file);
    } else {
        platform_name(lu, path);
    }
    ios = connect_unit(lu, path, status == "OLD", file);
}

void QMINIT() {
    static constexpr Format kWhole = fmt("A");
    start_values();
    QMDATE(RDATE, RTIME);
    LUINP = 11;
    LUREP = 12;
    LUERR = -13;
    LUOVL = 14;
    LUVKL = 15;
    LUBSL = 16;
    LUBTL = 17;
    LUTML = 18;
    LUNDL = 19;
    LUDB = 20;

    int ios = 0;
    QMOPEN(LUTIT, Text<8>("KELDRA$$"), "TIT", "OLD", ios);
    if (ios != 0) QMERRS(101, ios);
    InputFile& tit = input_unit(LUTIT);
    read(tit, kWhole, {RUNNAM});
    read(tit, kWhole, {MACHIN});
    read(tit, kWhole, {DBPATH});
    disconnect_unit(LUTIT);

    QMOPEN(LUINP, RUNNAM, "QMU", "OLD", ios);
    if (ios != 0) QMERRS(103, ios);
    QMOPEN(LUREP, RUNNAM, "QMR", "NEW", ios);
    if (ios != 0) QMERRS(104, ios);

    // The database path is free: DBPATH without its leading and trailing blanks. The system
    // sees it up to its first NUL.
    Text<3> code;
    QMMACH(code);
    const std::string_view full = DBPATH.view();
    std::size_t b = 0;
    std::size_t e = full.size();
    while (b < e && full[b] == ' ') ++b;
    while (e > b && full[e - 1] == ' ') --e;
    char path[256];
    std::memcpy(path, full.data() + b, e - b);
    path[e - b] = '\0';
    if (code != "PC ") {
        char platform[32];
        platform_name(LUDB, platform);
        std::snprintf(path, sizeof path, "%s", platform);
    }
    ios = path[0] == '\0' ? ENOENT : connect_unit(LUDB, path, true, path);
    if (ios != 0) QMERRS(106, ios);
}

}  // namespace qm
