// A whole run (QMMAIN) in a scratch directory, driven by fuzzed KELDRA$$.TIT, RUNNAM.QMU and
// database contents. One input holds the three files in this order, split by the separator
// below (a missing part is an empty file); the input file is written under the analysis name
// that the run-name file gives, the database as QUELMORA.QMD. An optional fourth part names
// output files that exist before the run: bit k of its first byte puts RUNNAM.EXT there for the
// k-th extension of QMR QME OVL TML VKL NDL BSL BTL, as a symbolic link to a file beside the
// scratch directory when bit k of its second byte is set, else as a file of its own.
//
// Every run must end with exit status 0, 1 or 2, leave no file connected, and say why on the
// console (the closing line, the error exit line, or the reader's or writer's message); it must
// create nothing but RUNNAM.EXT files of its own analysis in the scratch directory, change none
// of the files it started with, and leave the directory around the scratch directory as it was.
// The scratch directory is emptied after each input.
//
// Database paths with a '/' are not run: the path is free, and a path such as /dev/urandom
// would make an endless scan of a valid kind. A file-size limit holds during each run, since a
// temperature grid of millions of rows is valid input too; such runs end as write errors.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "oracle.h"
#include "run/qmmain.h"

namespace {

constexpr std::string_view kSeparator = "\n@@QM@@\n";
constexpr rlim_t kFileSizeLimit = 256 * 1024;
// Extensions of the files a run creates.
const char* const kOwnExtensions[] = {"QMR", "QME", "OVL", "TML", "VKL", "NDL", "BSL", "BTL"};

fuzz::Console g_console;
fuzz::fs::path g_base;     // around the scratch directory: must not change
fuzz::fs::path g_scratch;  // where each run happens

// What a directory holds, entry by entry: type, size, modification time, and content of
// regular files.
struct Entry {
    unsigned mode = 0;
    std::int64_t size = 0;
    std::int64_t mtime_ns = 0;
    std::string content;
    bool operator==(const Entry&) const = default;
};
using Listing = std::map<std::string, Entry>;

Listing list(const fuzz::fs::path& dir, bool contents, const char* skip = nullptr) {
    Listing out;
    std::error_code ec;
    for (const auto& e : fuzz::fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (skip != nullptr && name == skip) continue;
        struct stat st {};
        if (lstat(e.path().c_str(), &st) != 0) continue;
        Entry en;
        en.mode = st.st_mode;
        en.size = st.st_size;
        en.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        if (contents && S_ISREG(st.st_mode)) fuzz::read_file(e.path(), en.content);
        out[name] = en;
    }
    return out;
}

Listing g_base_listing;

// Record k (0-based) of a file as a read with A into `len` characters sees it; false when the
// file has no such readable record.
bool record(std::string_view file, std::size_t k, std::size_t len, std::string& out) {
    const auto lines = oracle::split_lines(file);
    if (k >= lines.size() || lines[k].too_long) return false;
    out = std::string(lines[k].text.substr(0, len));
    out.resize(len, ' ');
    return true;
}

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// The analysis name as file names use it; empty when the run cannot use it.
std::string analysis_name(std::string_view tit) {
    std::string runnam;
    if (!record(tit, 0, 8, runnam)) return "";
    const std::string name = trimmed(runnam);
    for (unsigned char c : name) {
        if (c < 32 || c == '/' || c == '\\') return "";
    }
    return name;
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::set_up_runs(g_console);
    g_base = fuzz::make_temp_dir("qm-fuzz-run");
    g_scratch = g_base / "run";
    fuzz::fs::create_directory(g_scratch);
    fuzz::write_file(g_base / "KELDRA$$.TIT", "OUTSIDE\r\nPC \r\nQUELMORA.QMD\r\n");
    fuzz::write_file(g_base / "OUTSIDE.QMU", "a file beside the scratch directory\r\n");
    g_base_listing = list(g_base, true, "run");
    std::atexit([] {
        std::error_code ec;
        fuzz::fs::remove_all(g_base, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    std::string_view parts[4];
    {
        std::string_view rest = data;
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = k < 3 ? rest.find(kSeparator) : std::string_view::npos;
            parts[k] = rest.substr(0, at);
            if (at == std::string_view::npos) break;
            rest = rest.substr(at + kSeparator.size());
        }
    }
    const std::string_view tit = parts[0], qmu = parts[1], qmd = parts[2], taken = parts[3];

    std::string dbpath;
    if (record(tit, 2, 255, dbpath)) {
        dbpath = trimmed(dbpath.substr(0, dbpath.find('\0')));
        if (dbpath.find('/') != std::string::npos) return -1;
    }
    const std::string name = analysis_name(tit);
    const fuzz::InDirectory in_scratch(g_scratch);

    fuzz::write_file("KELDRA$$.TIT", tit);
    if (!name.empty()) fuzz::write_file(name + ".QMU", qmu);
    fuzz::write_file("QUELMORA.QMD", qmd);
    if (!name.empty() && !taken.empty()) {
        const unsigned files = static_cast<unsigned char>(taken[0]);
        const unsigned links = taken.size() > 1 ? static_cast<unsigned char>(taken[1]) : 0u;
        for (unsigned k = 0; k < 8; ++k) {
            if ((files >> k & 1u) == 0) continue;
            const std::string out = name + "." + kOwnExtensions[k];
            if ((links >> k & 1u) != 0) {
                if (symlink((g_base / "OUTSIDE.QMU").c_str(), out.c_str()) != 0) fuzz::fail("symlink", out);
            } else {
                fuzz::write_file(out, "a file left by an earlier run\r\n");
            }
        }
    }
    const Listing before = list(g_scratch, true);

    int status = -1;
    bool left_open = false;
    {
        const fuzz::FileSizeLimit limit(kFileSizeLimit);
        qm::Run run;
        status = static_cast<int>(qm::QMMAIN(run));
        for (int lu = 12; lu <= 19; ++lu) left_open = left_open || run.out(lu).is_open();
        for (int lu : {11, 20, 99}) left_open = left_open || run.in(lu).is_open();
    }
    const std::string console = g_console.take();
    const Listing after = list(g_scratch, false);

    const auto detail = [&] {
        std::string d = "status " + std::to_string(status) + ", analysis \"" + fuzz::shown(name) + "\", database \"" +
                        fuzz::shown(dbpath) + "\"\nconsole: " + fuzz::shown(console.substr(0, 3000)) + "\nfiles:";
        for (const auto& [n, e] : after) d += " " + fuzz::shown(n);
        return d;
    };

    if (status < 0) fuzz::fail("the run returned", detail());
    if (status > 2) fuzz::fail("exit status outside {0, 1, 2}", detail());
    if (left_open) fuzz::fail("a file is still connected after the run", detail());
    switch (status) {
        case 0:
            if (!ends_with(console, " Normal end of QUELMORA run\r\n"))
                fuzz::fail("status 0 without the closing line", detail());
            break;
        case 1:
            if (!ends_with(console, "Error exit from QUELMORA.\r\n"))
                fuzz::fail("status 1 without the error exit line", detail());
            break;
        default: {
            // The reader's or the writer's message is the console's last line.
            const std::size_t from = console.rfind("\r\n", console.size() >= 2 ? console.size() - 3 : 0);
            const std::string message = console.substr(from == std::string::npos ? 0 : from + 2);
            if (!message.starts_with(" ERROR: ") || !ends_with(message, "; run terminated\r\n"))
                fuzz::fail("status 2 without the reader's or writer's message", fuzz::shown(message) + "\n" + detail());
            break;
        }
    }

    // The files the run started with are as they were; what it created is its own.
    static const std::set<std::string> kOwn(std::begin(kOwnExtensions), std::end(kOwnExtensions));
    for (const auto& [n, e] : before) {
        const auto it = after.find(n);
        if (it == after.end() || (it->second.mode & S_IFMT) != (e.mode & S_IFMT))
            fuzz::fail("a file there before the run was removed or replaced", n + " " + detail());
        if (S_ISLNK(e.mode)) {
            std::error_code ec;
            if (fuzz::fs::read_symlink(g_scratch / n, ec) != g_base / "OUTSIDE.QMU")
                fuzz::fail("a symbolic link there before the run was changed", n + " " + detail());
            continue;
        }
        std::string now;
        fuzz::read_file(g_scratch / n, now);
        if (now != e.content || it->second.mtime_ns != e.mtime_ns)
            fuzz::fail("a file there before the run was changed", n + " " + detail());
    }
    for (const auto& [n, e] : after) {
        if (before.count(n)) continue;
        const bool own = !name.empty() && n.size() == name.size() + 4 && n.compare(0, name.size(), name) == 0 &&
                         n[name.size()] == '.' && kOwn.count(n.substr(name.size() + 1));
        if (!own) fuzz::fail("the run created a file that is not its own", fuzz::shown(n) + " " + detail());
        if (!S_ISREG(e.mode)) fuzz::fail("the run created something other than a file", n + " " + detail());
    }
    if (status == 0) {
        if (after.count(name + ".QME") && !before.count(name + ".QME"))
            fuzz::fail("an error file after a normal end", detail());
        for (const char* ext : {".QMR", ".TML", ".NDL", ".BSL", ".BTL"}) {
            if (!after.count(name + ext)) fuzz::fail("a normal end without one of its files", ext + (" " + detail()));
        }
    }
    if (list(g_base, true, "run") != g_base_listing) fuzz::fail("the directory around the run changed", detail());

    fuzz::empty_dir(g_scratch);
    return 0;
}
