#include "run/units.h"

#include <cstdio>

#include "records/writer.h"
#include "run/state.h"

namespace qm {

namespace {

// Output units 12..19 and the console; input units 11, 20 and 99.
OutputFile g_files[8];
OutputFile g_console;
InputFile g_inputs[3];

[[noreturn]] void no_such_unit(int lu) {
    char msg[80];
    std::snprintf(msg, sizeof msg, " ERROR: unit %d is not a unit of this program", lu);
    fail_run(msg);
}

int input_slot(int lu) {
    if (lu == 11) return 0;
    if (lu == 20) return 1;
    if (lu == 99) return 2;
    return -1;
}

}  // namespace

OutputFile& output_unit(int lu) {
    if (lu == LUCON) {
        if (!g_console.is_open()) g_console.attach_console();
        return g_console;
    }
    if (lu >= 12 && lu <= 19) return g_files[lu - 12];
    no_such_unit(lu);
}

InputFile& input_unit(int lu) {
    const int k = input_slot(lu);
    if (k < 0) no_such_unit(lu);
    return g_inputs[k];
}

int connect_unit(int lu, const char* path, bool old, std::string_view shown_name) {
    if (old) return input_unit(lu).open(path, shown_name);
    return output_unit(lu).create(path, shown_name);
}

void disconnect_unit(int lu) {
    if (input_slot(lu) >= 0) {
        input_unit(lu).close();
    } else if (lu >= 12 && lu <= 19) {
        output_unit(lu).close();
    }
}

void write(int lu, const Format& f, std::initializer_list<Item> items) { write(output_unit(lu), f, items); }

}  // namespace qm
