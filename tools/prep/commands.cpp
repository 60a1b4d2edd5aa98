#include "commands.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "blockfile.h"
#include "checks.h"
#include "dump.h"
#include "readable.h"
#include "records/files.h"
#include "run/runname.h"

namespace qmprep {

namespace fs = std::filesystem;

const char* const kPrepUsage =
    "usage: qmtool prep FILE [--db PATH] [--run] [--force]\n"
    "  Reads the readable input FILE and writes RUNNAM.QMU and KELDRA$$.TIT in the current\n"
    "  directory, RUNNAM being FILE's base name (1 to 8 letters, digits, '_', '-' or '$').\n"
    "  --db PATH  the compound database named in KELDRA$$.TIT (default: the shipped one)\n"
    "  --run      then run quelmora here and list the files it wrote\n"
    "  --force    replace RUNNAM.QMU, KELDRA$$.TIT and the output files of an earlier run\n";

const char* const kDumpUsage =
    "usage: qmtool dump FILE.QMU\n"
    "  Prints a keyword-block input file in the readable form, as QUELMORA reads it, and flags\n"
    "  with '* NOTE:' lines what the readable form cannot express.\n";

namespace {

// The extensions of the files a run of the analysis writes.
const char* const kOutputs[] = {"QMR", "QME", "OVL", "TML", "VKL", "NDL", "BSL", "BTL"};

bool name_allowed(const std::string& n) {
    if (n.empty() || n.size() > 8) return false;
    for (char c : n) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '$';
        if (!ok) return false;
    }
    return true;
}

bool read_text(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Creates `path` new (replacing an existing file only with force) and writes it.
template <class Fill>
bool write_new(const std::string& path, bool force, Fill fill) {
    if (force) {
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(path, ec))) fs::remove(path, ec);
    }
    qm::OutputFile out;
    const int err = out.create(AT_FDCWD, path.c_str(), path);
    if (err != 0) {
        std::fprintf(stderr, "qmtool prep: %s: %s%s\n", path.c_str(), std::strerror(err),
                     err == EEXIST ? " (use --force to replace it)" : "");
        return false;
    }
    try {
        fill(out);
        out.close();
    } catch (const qm::RecordFailure& f) {
        // The writer's own message, as QUELMORA gives it.
        std::printf("%s\r\n", f.message);
        return false;
    }
    return true;
}

// Runs quelmora in the current directory; its console goes to ours.
int run_quelmora(const std::string& quelmora) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The quelmora built beside qmtool, else the one on the PATH.
        execl(quelmora.c_str(), quelmora.c_str(), static_cast<char*>(nullptr));
        execlp("quelmora", "quelmora", static_cast<char*>(nullptr));
        std::fprintf(stderr, "qmtool prep: cannot start %s or quelmora on the PATH: %s\n", quelmora.c_str(),
                     std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::set<std::string> files_here() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

int prep_command(const std::vector<std::string>& args, const std::string& default_db, const std::string& quelmora) {
    std::string file;
    std::string db = default_db;
    bool run = false;
    bool force = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--db" && k + 1 < args.size()) {
            db = args[++k];
        } else if (a == "--run") {
            run = true;
        } else if (a == "--force") {
            force = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kPrepUsage, stdout);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "qmtool prep: unknown option %s\n%s", a.c_str(), kPrepUsage);
            return 1;
        } else if (file.empty()) {
            file = a;
        } else {
            std::fprintf(stderr, "qmtool prep: one input file only\n%s", kPrepUsage);
            return 1;
        }
    }
    if (file.empty()) {
        std::fputs(kPrepUsage, stderr);
        return 1;
    }
    const std::string runnam = fs::path(file).stem().string();
    if (!name_allowed(runnam)) {
        std::fprintf(stderr,
                     "qmtool prep: the analysis name '%s' (the base name of %s) must be 1 to 8 letters, digits, "
                     "'_', '-' or '$'\n",
                     runnam.c_str(), file.c_str());
        return 1;
    }
    std::string text, error;
    if (!read_text(file, text, error)) {
        std::fprintf(stderr, "qmtool prep: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    std::error_code ec;
    const std::string dbpath = fs::absolute(db, ec).lexically_normal().string();
    if (dbpath.size() > 255) {
        std::fprintf(stderr, "qmtool prep: the database path %s is longer than 255 characters\n", dbpath.c_str());
        return 1;
    }

    Readable r = parse_readable(text);
    const DatabaseNames names = read_database_names(dbpath);
    if (!r.has_errors()) check_analysis(r, &names);
    std::stable_sort(r.diagnostics.begin(), r.diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line || (a.line == b.line && a.col < b.col); });
    for (const Diagnostic& d : r.diagnostics) std::fprintf(stderr, "%s\n", format_diagnostic(file, d).c_str());
    if (r.has_errors()) return 1;

    const std::string qmu = runnam + ".QMU";
    if (!force && (fs::exists(fs::symlink_status(qmu, ec)) || fs::exists(fs::symlink_status("KELDRA$$.TIT", ec)))) {
        std::fprintf(stderr, "qmtool prep: %s or KELDRA$$.TIT is already here (use --force to replace them)\n",
                     qmu.c_str());
        return 1;
    }
    if (run) {
        for (const char* ext : kOutputs) {
            const std::string out = runnam + "." + ext;
            if (!fs::exists(fs::symlink_status(out, ec))) continue;
            if (!force) {
                std::fprintf(stderr, "qmtool prep: %s is here from an earlier run (use --force to replace it)\n",
                             out.c_str());
                return 1;
            }
            if (!fs::is_regular_file(fs::symlink_status(out, ec)) || !fs::remove(out, ec)) {
                std::fprintf(stderr, "qmtool prep: %s cannot be removed\n", out.c_str());
                return 1;
            }
        }
    }
    if (!write_new(qmu, force, [&](qm::OutputFile& out) { write_block_file(out, r); })) return 2;
    if (!write_new("KELDRA$$.TIT", force, [&](qm::OutputFile& out) { qm::write_run_name_file(out, runnam, dbpath); })) {
        return 2;
    }
    std::printf("qmtool prep: wrote %s and KELDRA$$.TIT (database %s)\n", qmu.c_str(), dbpath.c_str());
    if (!run) return 0;

    const std::set<std::string> before = files_here();
    const int status = run_quelmora(quelmora);
    if (status == 127) return 2;
    std::vector<std::string> made;
    for (const std::string& n : files_here()) {
        if (!before.count(n)) made.push_back(n);
    }
    const fs::path here = fs::current_path(ec);
    std::printf("qmtool prep: quelmora ended with exit status %d; files it wrote in %s:\n", status,
                here.string().c_str());
    for (const std::string& n : made) std::printf("  %s\n", n.c_str());
    if (status == 0) {
        std::printf("qmtool prep: to see the analysis as a web page of charts, run: qmtool view %s\n", runnam.c_str());
        return 0;
    }
    if (status == 1) {
        std::printf("qmtool prep: the run stopped on an error: see %s.QME and %s.QMR\n", runnam.c_str(),
                    runnam.c_str());
        return 1;
    }
    return 2;
}

int dump_command(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kDumpUsage, args.size() == 1 ? stdout : stderr);
        return args.size() == 1 ? 0 : 1;
    }
    const Dump d = dump_block_file(args[0]);
    std::fputs(d.text.c_str(), stdout);
    for (const std::string& n : d.notes) std::fprintf(stderr, "qmtool dump: %s: %s\n", args[0].c_str(), n.c_str());
    if (!d.error.empty()) {
        std::fprintf(stderr, "qmtool dump: %s\n", d.error.c_str());
        return d.text.empty() && d.notes.empty() ? 2 : 1;
    }
    return d.notes.empty() ? 0 : 1;
}

}  // namespace qmprep
