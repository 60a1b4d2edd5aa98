// Start-up of a run and the connection of its files.
#pragma once

#include <string_view>

#include "records/text.h"

namespace qm {

// Start values, the run's date and time, the run-name file, and the connection of the input
// file, the report and the database. Ends the run through QMERRS on a failed connection.
void QMINIT();

// Connects unit lu to the file NAME.EXT of the current directory: NAME from its first to its
// last non-blank character, then ".", then EXT. STATUS "OLD" opens an existing file, "NEW"
// creates a new one. IOS receives 0 or the system's error number; a name that is blank or
// whose used part holds '/', '\' or a control character is refused with 22, so that no name
// can lead a file out of the current directory.
void QMOPEN(int lu, const Text<8>& name, std::string_view ext, std::string_view status, int& ios);

// The machine-type code that decides how files are connected: "PC " connects them by name.
void QMMACH(Text<3>& code);

// The run date DD/MM/YY and time HH:MM:SS from the system's local clock.
void QMDATE(Text<8>& date, Text<8>& time);

}  // namespace qm
