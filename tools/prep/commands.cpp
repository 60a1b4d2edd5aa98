#include "commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

#include "aftermath.h"
#include "batch.h"
#include "blockfile.h"
#include "checks.h"
#include "dump.h"
#include "preflight.h"
#include "readable.h"
#include "records/files.h"
#include "run/runname.h"
#include "child.h"

namespace qmprep {

namespace fs = std::filesystem;

namespace {

// Exit statuses (the table of qmtool).
constexpr int kOk = 0;
constexpr int kErrors = 1;
constexpr int kCannot = 2;

// The extensions of the files a run of the analysis writes.
const char* const kOutputs[] = {"QMR", "QME", "OVL", "TML", "VKL", "NDL", "BSL", "BTL"};

bool read_text(const std::string& path, std::string& text, std::string& error) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) {
            error = "standard input cannot be read";
            return false;
        }
        return true;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = std::strerror(EISDIR);
        return false;
    }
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

std::set<std::string> files_here() {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(".", ec)) names.insert(e.path().filename().string());
    return names;
}

// The files of an earlier run are in the way: without --force, say which; with it, remove them.
bool clear_outputs(const std::string& runnam, bool force) {
    std::error_code ec;
    for (const char* ext : kOutputs) {
        const std::string out = runnam + "." + ext;
        if (!fs::exists(fs::symlink_status(out, ec))) continue;
        if (!force) {
            std::fprintf(stderr, "qmtool prep: %s is already here from an earlier run: use --force to replace the run's files\n",
                         out.c_str());
            return false;
        }
        if (!fs::is_regular_file(fs::symlink_status(out, ec)) || !fs::remove(out, ec)) {
            std::fprintf(stderr, "qmtool prep: %s cannot be removed\n", out.c_str());
            return false;
        }
    }
    return true;
}

// One analysis in the current directory.
int prepare(const PrepOptions& o, const std::string& file) {
    const std::string shown = file == "-" ? "<stdin>" : file;
    std::string runnam = o.name;
    if (runnam.empty()) {
        if (file == "-") {
            std::fprintf(stderr, "qmtool prep: reading standard input, the analysis needs a name: give it with --name\n");
            return kCannot;
        }
        runnam = fs::path(file).stem().string();
    }
    if (!name_allowed(runnam)) {
        std::fprintf(stderr, "qmtool prep: the analysis name '%s'%s must be 1 to 8 letters, digits, '_', '-' or '$'%s\n",
                     runnam.c_str(), o.name.empty() ? (" (the base name of " + file + ")").c_str() : "",
                     o.name.empty() ? "; --name gives another" : "");
        return kErrors;
    }
    std::string text, error;
    if (!read_text(file, text, error)) {
        std::fprintf(stderr, "qmtool prep: %s: %s\n", shown.c_str(), error.c_str());
        return kCannot;
    }
    std::error_code ec;
    const std::string dbpath = fs::absolute(o.db, ec).lexically_normal().string();
    if (dbpath.size() > 255) {
        std::fprintf(stderr, "qmtool prep: the database path %s is longer than the 255 characters KELDRA$$.TIT holds\n",
                     dbpath.c_str());
        return kCannot;
    }
    qmtool::Database db;
    if (!qmtool::load_database(dbpath, db, error)) {
        std::fprintf(stderr, "qmtool prep: the database %s\n", error.c_str());
        return kCannot;
    }

    Readable r = parse_readable(text);
    const DatabaseNames names = names_of(db);
    if (!r.has_errors()) check_analysis(r, &names);
    if (!r.has_errors()) check_run(r, db, o.force);
    std::stable_sort(r.diagnostics.begin(), r.diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line || (a.line == b.line && a.col < b.col); });
    for (const Diagnostic& d : r.diagnostics) std::fprintf(stderr, "%s\n", format_diagnostic(shown, d).c_str());
    if (r.has_errors()) return kErrors;

    const std::string qmu = runnam + ".QMU";
    if (!o.force && (fs::exists(fs::symlink_status(qmu, ec)) || fs::exists(fs::symlink_status(qm::runname::kFileName, ec)))) {
        std::fprintf(stderr,
                     "qmtool prep: %s or KELDRA$$.TIT is already here: a folder holds one analysis at a time; use "
                     "--force to replace them\n",
                     qmu.c_str());
        return kErrors;
    }
    if (o.run && !clear_outputs(runnam, o.force)) return kErrors;
    if (!write_new(qmu, o.force, [&](qm::OutputFile& out) { write_block_file(out, r); })) return kCannot;
    if (!write_new(qm::runname::kFileName, o.force,
                   [&](qm::OutputFile& out) { qm::write_run_name_file(out, runnam, dbpath); })) {
        return kCannot;
    }
    std::printf("qmtool prep: wrote %s and KELDRA$$.TIT (database %s)\n", qmu.c_str(), dbpath.c_str());
    if (!o.run) return kOk;

    EndedRun ended{runnam, fs::current_path(ec).string(), dbpath, 0, {}, files_here()};
    const Finished f = run_program({o.quelmora}, "", true, false);
    if (f.status == 127 && !f.start_error.empty()) {
        std::fprintf(stderr, "qmtool prep: cannot start %s: %s\n", o.quelmora.c_str(), f.start_error.c_str());
        return kCannot;
    }
    ended.status = f.status;
    ended.console = f.output;
    std::vector<std::string> made;
    for (const std::string& n : files_here()) {
        if (!ended.before.count(n)) made.push_back(n);
    }
    std::printf("qmtool prep: quelmora ended with exit status %d; files it wrote in %s:\n", f.status, ended.folder.c_str());
    for (const std::string& n : made) std::printf("  %s\n", n.c_str());
    if (f.status == 0) return kOk;
    std::fflush(stdout);
    for (const std::string& line : explain_run(ended)) std::fprintf(stderr, "qmtool prep: %s\n", line.c_str());
    return f.status == 2 ? kCannot : kErrors;
}

}  // namespace

bool name_allowed(const std::string& n) {
    if (n.empty() || n.size() > 8) return false;
    for (char c : n) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '$';
        if (!ok) return false;
    }
    return true;
}

int prep_command(const PrepOptions& options) {
    if (options.files.size() > 1) return run_batch(options);
    return prepare(options, options.files.at(0));
}

int dump_command(const std::string& file) {
    const Dump d = dump_block_file(file);
    std::fputs(d.text.c_str(), stdout);
    for (const std::string& n : d.notes) std::fprintf(stderr, "qmtool dump: %s: %s\n", file.c_str(), n.c_str());
    if (!d.error.empty()) {
        std::fprintf(stderr, "qmtool dump: %s\n", d.error.c_str());
        return d.text.empty() && d.notes.empty() ? kCannot : kErrors;
    }
    return d.notes.empty() ? kOk : kErrors;
}

}  // namespace qmprep
