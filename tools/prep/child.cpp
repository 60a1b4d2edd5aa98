#include "child.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace qmprep {

namespace {

// Reads both pipes to their ends (either may be -1).
void drain(int out, int err, bool echo, Finished& f) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    char buf[1 << 14];
    int open = (out >= 0) + (err >= 0);
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            const ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
                continue;
            }
            (k == 0 ? f.output : f.errors).append(buf, static_cast<std::size_t>(n));
            if (k == 0 && echo) {
                std::fwrite(buf, 1, static_cast<std::size_t>(n), stdout);
                std::fflush(stdout);
            }
        }
    }
}

}  // namespace

Finished run_program(const std::vector<std::string>& argv, const std::string& folder, bool echo, bool keep_errors) {
    Finished f;
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || (keep_errors && pipe2(err, O_CLOEXEC) != 0)) {
        f.status = 127;
        f.start_error = std::strerror(errno);
        return f;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (keep_errors) posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (keep_errors) close(err[1]);
    if (rc != 0) {
        close(out[0]);
        if (keep_errors) close(err[0]);
        f.status = 127;
        f.start_error = std::strerror(rc);
        return f;
    }
    drain(out[0], keep_errors ? err[0] : -1, echo, f);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return f;
}

}  // namespace qmprep
