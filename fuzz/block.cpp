// The keyword-block reader and the keyword parser: fuzzed RUNNAM.QMU content through QMINPT after
// a real start-up (QMINIT) of the analysis FZ, in a directory kept in memory. A second, plain
// reading of the block layout and the grammar runs beside it; the two must agree on how the
// parse ends (normally, with code 2, or in the record reader, and at which line), on every
// setting it fills (TITLE, NSPEC, the species list, the temperatures, INPERR), and on what
// reaches the console, the report and the error file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/memory_directory.h"
#include "harness.h"
#include "input/parser.h"
#include "oracle.h"
#include "parser_model.h"
#include "run/startup.h"

namespace {

bool same_real(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string file_or_none(const qm::MemoryDirectory& dir, const char* name) {
    const std::string* text = dir.file(name);
    return text != nullptr ? *text : "<none>";
}

const std::string kCode21 = " ERROR: number of compounds cannot be larger than 10\r\n";
const std::string kCode2 = " ERROR IN INPUT-KEYWORD SEQUENCE; PROGRAM TERMINATED\r\n";
const std::string kTermination =
    " ERROR: Premature end of QUELMORA run because of errors;\r\n"
    "        see listing of report file for list of errors\r\n";

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    fuzz::ParserModel model(data);
    model.parse();

    qm::MemoryDirectory dir;
    dir.put_file("KELDRA$$.TIT", "FZ\r\nPC \r\nFZ.QMD\r\n");
    dir.put_file("FZ.QMU", data);
    dir.put_file("FZ.QMD", "");
    int status = -1;  // -1: QMINPT returned
    std::int32_t inperr = 0;
    bool input_closed = false;
    qm::InputSettings s;
    {
        qm::Run run(qm::RunPlace{.memory = &dir});
        try {
            qm::QMINIT(run);
        } catch (...) {
            fuzz::fail("start-up ended the run", dir.console());
        }
        try {
            qm::QMINPT(run, inperr, s);
            input_closed = !run.in(qm::LUINP).is_open();
            run.end(qm::ExitStatus::Normal);
        } catch (const qm::RunEnded& e) {
            status = static_cast<int>(e.status);
        } catch (const qm::RecordFailure& failure) {
            status = static_cast<int>(run.fail(failure));
        }
    }
    const std::string& console = dir.console();
    const std::string report = file_or_none(dir, "FZ.QMR");
    const std::string errors = file_or_none(dir, "FZ.QME");

    const auto detail = [&] {
        return "status " + std::to_string(status) + " model end " + std::to_string(static_cast<int>(model.end)) +
               " model lines " + std::to_string(model.lines()) + "\nconsole: " + fuzz::shown(console) +
               "\nreport: " + fuzz::shown(report.substr(0, 400)) + "\nerror file: " + fuzz::shown(errors);
    };
    switch (model.end) {
        case fuzz::ParserModel::End::Normal:
            if (status != -1) fuzz::fail("the parse ended the run", detail());
            if (!input_closed) fuzz::fail("the input file is still connected", detail());
            if (inperr != model.inperr) fuzz::fail("INPERR differs", detail());
            if (!console.empty()) fuzz::fail("console output from a parse that returned", detail());
            if (report != repeated(kCode21, model.code21)) fuzz::fail("report differs", detail());
            if (errors != (model.code21 > 0 ? "" : "<none>")) fuzz::fail("error file differs", detail());
            break;
        case fuzz::ParserModel::End::Code2:
            if (status != 1) fuzz::fail("code 2 without exit status 1", detail());
            if (console !=
                " ERROR in input keyword sequence; keyword = " + model.blkkey + "\r\nError exit from QUELMORA.\r\n")
                fuzz::fail("console of code 2 differs", detail());
            if (report != repeated(kCode21, model.code21) + kCode2) fuzz::fail("report of code 2 differs", detail());
            if (errors != kTermination) fuzz::fail("error file of code 2 differs", detail());
            break;
        case fuzz::ParserModel::End::ReaderEnd:
        case fuzz::ParserModel::End::ReaderError: {
            // The reader's message is the console's one line.
            if (status != 2) fuzz::fail("a reader failure without exit status 2", detail());
            if (!console.ends_with("\r\n") || console.find("\r\n") != console.size() - 2)
                fuzz::fail("the console of a reader failure is not one line", detail());
            const std::string message = console.substr(0, console.size() - 2);
            const std::string want = model.end == fuzz::ParserModel::End::ReaderEnd
                                         ? " ERROR: end of file reading FZ.QMU after line " +
                                               std::to_string(model.lines()) + "; run terminated"
                                         : " ERROR: read error in FZ.QMU, line " + std::to_string(model.lines()) + ": ";
            if (message.compare(0, want.size(), want) != 0 ||
                (model.end == fuzz::ParserModel::End::ReaderEnd && message != want))
                fuzz::fail("the reader's failure message", fuzz::shown(message) + "\n" + detail());
            if (report != repeated(kCode21, model.code21)) fuzz::fail("report differs", detail());
            break;
        }
    }
    // What the parse filled, however it ended.
    if (s.NSPEC != model.nspec) fuzz::fail("NSPEC differs", std::to_string(s.NSPEC) + " " + detail());
    if (s.TITLE.view() != model.title) fuzz::fail("TITLE differs", fuzz::shown(s.TITLE.view()) + " " + detail());
    for (int k = 1; k <= 10; ++k) {
        if (s.SPNAME[k].view() != model.spname[k]) fuzz::fail("SPNAME differs", std::to_string(k) + " " + detail());
        if (!same_real(s.SPFRAC[k], model.spfrac[k]))
            fuzz::fail("SPFRAC differs", std::to_string(k) + " " + detail());
    }
    if (!same_real(s.MINTEMP, model.mintemp) || !same_real(s.MAXTEMP, model.maxtemp) ||
        !same_real(s.DIFTEMP, model.diftemp))
        fuzz::fail("temperatures differ", detail());
    return 0;
}
