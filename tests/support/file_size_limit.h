// A soft file-size limit for this process while it lives, shared by the tests and the fuzz
// harnesses. Its signal is ignored, as the program's main ignores it, so that a write beyond the
// limit fails with an error instead of ending the process.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace qmtest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Set here, after start-up: libFuzzer installs a handler of its own for the signal.
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit r = saved_;
        r.rlim_cur = bytes < saved_.rlim_max ? bytes : saved_.rlim_max;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*saved_handler_)(int) = SIG_DFL;
};

}  // namespace qmtest
