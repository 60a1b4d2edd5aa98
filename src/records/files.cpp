#include "records/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Output files currently connected, so that the end of the process can flush them.
constexpr int kMaxOpen = 32;
OutputFile* g_open[kMaxOpen];
int g_open_count = 0;

void remember(OutputFile* f) {
    if (g_open_count < kMaxOpen) g_open[g_open_count++] = f;
}

void forget(OutputFile* f) {
    for (int k = 0; k < g_open_count; ++k) {
        if (g_open[k] == f) {
            g_open[k] = g_open[--g_open_count];
            return;
        }
    }
}

bool write_all(int fd, const char* p, std::size_t n, int& err) {
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

}  // namespace

void copy_name(char (&dst)[64], std::string_view src) {
    const std::size_t n = src.size() < sizeof dst - 1 ? src.size() : sizeof dst - 1;
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// ---------------------------------------------------------------------------------------------
// OutputFile

OutputFile::~OutputFile() {
    if (fd_ >= 0) close_quietly();
}

int OutputFile::create(const char* path, std::string_view shown_name) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    fd_ = fd;
    console_ = false;
    used_ = 0;
    error_ = 0;
    copy_name(name_, shown_name);
    remember(this);
    return 0;
}

void OutputFile::attach_console() {
    fd_ = 1;
    console_ = true;
    used_ = 0;
    copy_name(name_, "standard output");
    remember(this);
}

void OutputFile::put(const char* data, std::size_t len) {
    if (fd_ < 0) {
        char msg[160];
        std::snprintf(msg, sizeof msg, " ERROR: write on %s, which is not connected; run terminated",
                      name_[0] != '\0' ? name_ : "a unit");
        fail_run(msg);
    }
    if (len > kBuffer - used_) {
        flush();
        if (len > kBuffer) {
            int err = 0;
            if (!write_all(fd_, data, len, err)) fail(err);
            return;
        }
    }
    std::memcpy(buf_ + used_, data, len);
    used_ += len;
}

void OutputFile::put_record(const char* data, std::size_t len) {
    if (fd_ >= 0 && len + 2 <= kBuffer - used_) {
        std::memcpy(buf_ + used_, data, len);
        buf_[used_ + len] = '\r';
        buf_[used_ + len + 1] = '\n';
        used_ += len + 2;
        return;
    }
    put(data, len);
    put("\r\n", 2);
}

void OutputFile::put_raw(const char* data, std::size_t len) { put(data, len); }

bool OutputFile::drain() {
    if (used_ == 0 || fd_ < 0) return true;
    int err = 0;
    const bool ok = write_all(fd_, buf_, used_, err);
    used_ = 0;
    if (!ok) error_ = err;
    return ok;
}

void OutputFile::flush() {
    if (!drain()) fail(error_);
}

void OutputFile::close() {
    if (fd_ < 0) return;
    if (!close_quietly()) fail(error_);
}

bool OutputFile::close_quietly() {
    if (fd_ < 0) return true;
    bool ok = drain();
    if (!console_ && ::close(fd_) != 0 && ok) {
        error_ = errno;
        ok = false;
    }
    forget(this);
    fd_ = -1;
    return ok;
}

void OutputFile::fail(int err) {
    // Whatever is still buffered for this file cannot be written; the rest of the run's output
    // is flushed by the end of the process.
    used_ = 0;
    if (!console_ && fd_ >= 0) ::close(fd_);
    forget(this);
    fd_ = -1;
    char msg[160];
    std::snprintf(msg, sizeof msg, " ERROR: write error on %s (%s); run terminated", name_, std::strerror(err));
    fail_run(msg);
}

// ---------------------------------------------------------------------------------------------
// InputFile

InputFile::~InputFile() { close(); }

int InputFile::open(const char* path, std::string_view shown_name) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    fd_ = fd;
    memory_ = nullptr;
    at_eof_ = finished_ = skip_rest_ = false;
    line_no_ = 0;
    beg_ = end_ = 0;
    error_ = "";
    io_failed_ = false;
    copy_name(name_, shown_name);
    return 0;
}

void InputFile::open_memory(std::string_view data, std::string_view shown_name) {
    close();
    memory_ = data.data() ? data.data() : "";
    memory_size_ = data.size();
    at_eof_ = finished_ = skip_rest_ = false;
    line_no_ = 0;
    beg_ = end_ = 0;
    error_ = "";
    io_failed_ = false;
    copy_name(name_, shown_name);
}

void InputFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    memory_ = nullptr;
}

// Moves the unread part to the front and reads more; false at the end of the file or on a
// failure of the file layer (error_ set).
bool InputFile::fill() {
    if (memory_ != nullptr) {
        // Memory input is served in place: the whole text is the buffer.
        at_eof_ = true;
        return false;
    }
    if (beg_ > 0) {
        std::memmove(buf_, buf_ + beg_, end_ - beg_);
        end_ -= beg_;
        beg_ = 0;
    }
    for (;;) {
        const ssize_t k = ::read(fd_, buf_ + end_, sizeof buf_ - end_);
        if (k > 0) {
            end_ += static_cast<std::size_t>(k);
            return true;
        }
        if (k == 0) {
            at_eof_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        std::snprintf(error_buf_, sizeof error_buf_, "%s", std::strerror(errno));
        error_ = error_buf_;
        io_failed_ = true;
        at_eof_ = true;
        return false;
    }
}

InputFile::Outcome InputFile::deliver(const char* p, std::size_t len, std::string_view& line) {
    ++line_no_;
    if (len > kMaxLine) return too_long();
    line = std::string_view(p, len);
    return kLine;
}

InputFile::Outcome InputFile::too_long() {
    std::snprintf(error_buf_, sizeof error_buf_, "line %ld is longer than %zu characters", line_no_, kMaxLine);
    error_ = error_buf_;
    return kError;
}

InputFile::Outcome InputFile::next_line(std::string_view& line) {
    if (finished_) return kEnd;
    for (;;) {
        const char* base = memory_ != nullptr ? memory_ : buf_;
        if (memory_ != nullptr) end_ = memory_size_;
        const char* p = base + beg_;
        const std::size_t avail = end_ - beg_;
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', avail));
        const std::size_t upto = lf != nullptr ? static_cast<std::size_t>(lf - p) : avail;
        const char* ctrlz = static_cast<const char*>(std::memchr(p, 0x1a, upto));
        if (skip_rest_) {
            // The tail of an over-long line, dropped up to its end.
            if (ctrlz != nullptr) {
                finished_ = true;
                return kEnd;
            }
            beg_ = lf != nullptr ? beg_ + upto + 1 : end_;
            if (lf != nullptr) {
                skip_rest_ = false;
            } else if (at_eof_ || !fill()) {
                finished_ = true;
                return io_failed_ ? kError : kEnd;
            }
            continue;
        }
        if (ctrlz != nullptr) {
            finished_ = true;
            return deliver(p, static_cast<std::size_t>(ctrlz - p), line);
        }
        if (lf != nullptr) {
            std::size_t len = upto;
            if (len > 0 && p[len - 1] == '\r') --len;
            beg_ += upto + 1;
            return deliver(p, len, line);
        }
        // No line end in the buffer. A line that already holds more than the longest record and
        // its carriage return is an error; the next call skips its rest.
        if (avail > kMaxLine + 1) {
            ++line_no_;
            skip_rest_ = true;
            beg_ = end_;
            return too_long();
        }
        if (!at_eof_ && fill()) continue;
        // The data ends here: what is left is the last line.
        finished_ = true;
        if (io_failed_) return kError;
        if (end_ == beg_) return kEnd;
        p = base + beg_;
        const std::size_t len = end_ - beg_;
        beg_ = end_;
        return deliver(p, len, line);
    }
}

// ---------------------------------------------------------------------------------------------
// End of the process

namespace {
RunEndHook g_run_end_hook = nullptr;
bool g_failing = false;  // a failure is being reported

[[noreturn]] void leave(int status) {
    g_failing = false;
    if (g_run_end_hook != nullptr) g_run_end_hook(status);
    std::_Exit(status);
}
}  // namespace

void set_run_end_hook(RunEndHook hook) { g_run_end_hook = hook; }

namespace {
char g_last_failure[512] = "";
}  // namespace

const char* last_failure_message() { return g_last_failure; }

void end_process(int status) {
    // Files first: a file that cannot be written out ends the run as a write error, with its
    // message. The console last, so that every message stands before the end.
    for (int k = g_open_count - 1; k >= 0; --k) {
        if (k < g_open_count && !g_open[k]->is_console()) g_open[k]->close();
    }
    bool ok = true;
    while (g_open_count > 0) ok = g_open[g_open_count - 1]->close_quietly() && ok;
    if (!ok && status != 2) status = 2;
    leave(status);
}

void fail_run(std::string_view message) {
    if (g_failing) leave(2);  // a failure while reporting a failure
    g_failing = true;
    // Everything written so far goes out first, the console's earlier lines included.
    while (g_open_count > 0) g_open[g_open_count - 1]->close_quietly();
    if (g_run_end_hook != nullptr) {
        const std::size_t n = message.size() < sizeof g_last_failure - 1 ? message.size() : sizeof g_last_failure - 1;
        std::memcpy(g_last_failure, message.data(), n);
        g_last_failure[n] = '\0';
        leave(2);
    }
    int err = 0;
    write_all(1, message.data(), message.size(), err);
    write_all(1, "\r\n", 2, err);
    leave(2);
}

}  // namespace qm
