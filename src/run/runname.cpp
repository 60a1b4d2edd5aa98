#include "run/runname.h"

#include "records/writer.h"

namespace qm {

void write_run_name_file(RecordSink& out, std::string_view runnam, std::string_view dbpath) {
    write<runname::kRecord>(out, runnam);
    write<runname::kRecord>(out, "PC ");
    write<runname::kRecord>(out, dbpath);
}

}  // namespace qm
