// The keyword-block input file that QUELMORA reads (RUNNAM.QMU) and its run-name file, written
// through the project's record writer.
#pragma once

#include <string>

#include "readable.h"
#include "records/files.h"

namespace qmprep {

// Every block in order: keyword, counts, the flag, text and value sections, the look-ahead
// keyword of the block that follows, and the trailing record. Values are written with a
// decimal point and ten significant digits, so that QUELMORA reads back the very float.
void write_block_file(qm::RecordSink& out, const Readable& r);

// KELDRA$$.TIT: the analysis name, the machine code "PC " and the database path.
void write_run_name_file(qm::RecordSink& out, const std::string& runnam, const std::string& dbpath);

}  // namespace qmprep
