// What the harnesses share: the console captured in memory, scratch directories, and checks
// that abort with a message (libFuzzer keeps the input).
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "file_size_limit.h"
#include "records/files.h"

namespace fuzz {

namespace fs = std::filesystem;

// The directory the fuzzer was started in: libFuzzer writes its artifacts relative to it.
inline int g_home = -1;

[[noreturn]] inline void fail(const char* what, const std::string& detail = "") {
    if (g_home >= 0 && fchdir(g_home) != 0) std::perror("fchdir");
    std::fprintf(stderr, "\n==== harness check failed: %s\n%s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void check(bool ok, const char* what, const std::string& detail = "") {
    if (!ok) fail(what, detail);
}

// Printable form of a text for messages.
inline std::string shown(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        }
    }
    return out;
}

// Standard output goes to an in-memory file, so that the console of each run can be read back
// and the fuzzer's own terminal is not flooded; standard input reads nothing.
class Console {
public:
    void start() {
        fd_ = memfd_create("console", MFD_CLOEXEC);
        if (fd_ < 0) fail("memfd_create", std::strerror(errno));
        std::fflush(stdout);
        if (dup2(fd_, 1) < 0) fail("dup2 stdout", std::strerror(errno));
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) {
            dup2(null, 0);
            close(null);
        }
    }
    // Everything written since the last take; the console starts empty again.
    std::string take() {
        std::string out;
        const off_t end = lseek(1, 0, SEEK_CUR);
        if (end > 0) {
            out.resize(static_cast<std::size_t>(end));
            if (pread(fd_, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size())) fail("pread console");
        }
        if (ftruncate(fd_, 0) != 0 || lseek(1, 0, SEEK_SET) != 0) fail("reset console");
        return out;
    }

private:
    int fd_ = -1;
};

// Every process-wide setting of a harness that runs the program: the console, and the file-size
// limit's signal ignored (as the program's main does), so that a limit makes a write fail
// instead of killing the fuzzer.
inline void set_up_runs(Console& console) {
    g_home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::signal(SIGXFSZ, SIG_IGN);
    console.start();
}

// A soft file-size limit for the duration of one run: a run whose report would grow without
// bound (a temperature grid of millions of rows is valid input) ends as a write error instead.
using qmtest::FileSizeLimit;

// Whether a process has ended: there is no such process, or only its exit status is left.
inline bool gone(pid_t pid) {
    if (kill(pid, 0) != 0) return errno == ESRCH;
    std::string stat;
    char buf[512];
    const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) return false;
    stat.assign(buf, static_cast<std::size_t>(n));
    // pid (name) state ...: the name may hold blanks and parentheses, the state follows the last ')'.
    const std::size_t close_paren = stat.rfind(')');
    return close_paren != std::string::npos && close_paren + 2 < stat.size() && stat[close_paren + 2] == 'Z';
}

// A fresh directory under the temporary directory for the whole fuzzing process, named after
// the process, and removed when the process exits. A process that ends without exiting (a
// crash, a timeout, a fork job stopped by its parent) cannot remove its own: each new one first
// removes the directories of its prefix whose processes are gone.
inline fs::path make_temp_dir(const char* prefix) {
    const fs::path tmp = fs::temp_directory_path();
    const std::string stem = std::string(prefix) + "-";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(tmp, ec)) {
        const std::string name = e.path().filename().string();
        if (name.compare(0, stem.size(), stem) != 0) continue;
        const long pid = std::strtol(name.c_str() + stem.size(), nullptr, 10);
        if (pid > 0 && gone(static_cast<pid_t>(pid))) fs::remove_all(e.path(), ec);
    }
    std::string tmpl = (tmp / (stem + std::to_string(getpid()) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) fail("mkdtemp", std::strerror(errno));
    static std::vector<fs::path> made;
    if (made.empty()) {
        std::atexit([] {
            std::error_code ec;
            for (const fs::path& p : made) fs::remove_all(p, ec);
        });
    }
    made.push_back(tmpl);
    return tmpl;
}

// A file outside any directory, in memory, that is read and written through descriptors as
// files are: its path is /proc/self/fd/N, and every open of that path reads from the start.
class MemoryFile {
public:
    MemoryFile() {
        fd_ = memfd_create("text", MFD_CLOEXEC);
        if (fd_ < 0) fail("memfd_create", std::strerror(errno));
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    void set(std::string_view data) {
        if (ftruncate(fd_, 0) != 0) fail("ftruncate", std::strerror(errno));
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t k = pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(done));
            if (k <= 0) fail("pwrite", std::strerror(errno));
            done += static_cast<std::size_t>(k);
        }
    }
    const char* path() const { return path_.c_str(); }

private:
    int fd_ = -1;
    std::string path_;
};

inline void write_file(const fs::path& p, std::string_view data) {
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("create", p.string() + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t k = write(fd, data.data() + done, data.size() - done);
        if (k <= 0) fail("write", p.string());
        done += static_cast<std::size_t>(k);
    }
    close(fd);
}

inline bool read_file(const fs::path& p, std::string& out) {
    const int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[1 << 15];
    for (;;) {
        const ssize_t k = read(fd, buf, sizeof buf);
        if (k < 0) {
            close(fd);
            return false;
        }
        if (k == 0) break;
        out.append(buf, static_cast<std::size_t>(k));
    }
    close(fd);
    return true;
}

// The current directory moved to dir for the life of the object: libFuzzer itself works with
// paths relative to the directory it was started in, between inputs.
class InDirectory {
public:
    explicit InDirectory(const fs::path& dir) : back_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (back_ < 0 || chdir(dir.c_str()) != 0) fail("chdir", dir.string());
    }
    ~InDirectory() {
        if (fchdir(back_) != 0) fail("fchdir back");
        close(back_);
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    int back_;
};

// Removes every entry of dir, leaving dir itself.
inline void empty_dir(const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
}

}  // namespace fuzz
