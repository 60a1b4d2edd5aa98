// A keyword-block input file shown in the readable form: what QUELMORA takes from it, block by
// block, following the look-ahead keywords exactly as it does.
#pragma once

#include <string>
#include <vector>

namespace qmprep {

struct Dump {
    std::string text;                // the readable form
    std::vector<std::string> notes;  // what the readable form cannot express, by block-file line
    std::string error;               // the file cannot be read to its end
};

Dump dump_block_file(const std::string& path);

}  // namespace qmprep
