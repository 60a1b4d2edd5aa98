// Units: the numbered connections through which every file of the run is written or read.
#pragma once

#include "records/files.h"
#include "records/format.h"
#include "records/item.h"
#include "records/reader.h"

namespace qm {

// The file connected for writing to unit lu; unit 6 is the console.
OutputFile& output_unit(int lu);
// The file connected for reading to unit lu.
InputFile& input_unit(int lu);

// Connects unit lu to the file at `path`: status OLD opens an existing file for reading, status
// NEW creates a new one. 0, or the system's error number.
int connect_unit(int lu, const char* path, bool old, std::string_view shown_name);

// Disconnects unit lu; nothing when it is not connected.
void disconnect_unit(int lu);

// A write statement on a unit.
void write(int lu, const Format& f, std::initializer_list<Item> items);

}  // namespace qm
