// A harness without the fuzzer: runs every kept input of the given folders and files once,
// through the harness's own checks, so that a fault the fuzzers once found shows again in a
// normal build. The harness is compiled with this main instead of libFuzzer's.
//
//   replay_<harness> [--repeat N] [--rate] [--watch] FOLDER|FILE...
//
// Exit status 0 when every input passed; a failed check or a sanitizer's report ends the process
// with the harness's message or the report, followed by the name of the input. 2 when an input
// cannot be read or no input was given. --repeat runs the whole set N times, --rate prints the
// inputs a second, --watch the process's open descriptors and resident memory after the first
// and the last round (what runs one after another in one process must not make grow).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// The sanitizers' runtime, when the harness is built with it.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

namespace fs = std::filesystem;

// The name of the input being run, for the message of a run that ends in it.
const char* g_current = "";

void say_current() {
    const char* const head = "replay: the input was ";
    for (const char* text : {head, g_current, "\n"}) {
        [[maybe_unused]] const ssize_t n = write(2, text, std::strlen(text));
    }
}

void on_abort(int sig) {
    say_current();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool read_input(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    long repeat = 1;
    bool rate = false;
    bool watch = false;
    std::vector<fs::path> paths;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--repeat") == 0 && k + 1 < argc) {
            repeat = std::strtol(argv[++k], nullptr, 10);
        } else if (std::strcmp(argv[k], "--rate") == 0) {
            rate = true;
        } else if (std::strcmp(argv[k], "--watch") == 0) {
            watch = true;
        } else if (fs::is_directory(argv[k])) {
            std::vector<fs::path> in_folder;
            for (const auto& e : fs::directory_iterator(argv[k])) {
                if (e.is_regular_file()) in_folder.push_back(e.path());
            }
            std::sort(in_folder.begin(), in_folder.end());
            paths.insert(paths.end(), in_folder.begin(), in_folder.end());
        } else {
            paths.emplace_back(argv[k]);
        }
    }
    if (paths.empty()) {
        std::fprintf(stderr, "replay: no input given\n");
        return 2;
    }
    std::vector<std::string> inputs(paths.size());
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (!read_input(paths[k], inputs[k])) {
            std::fprintf(stderr, "replay: cannot read %s\n", paths[k].c_str());
            return 2;
        }
    }
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(say_current);
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE}) std::signal(sig, on_abort);

    const auto start = std::chrono::steady_clock::now();
    int first_fds = 0;
    long first_kib = 0;
    for (long r = 0; r < repeat; ++r) {
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            g_current = paths[k].c_str();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(inputs[k].data()), inputs[k].size());
        }
        if (watch && r == 0) {
            first_fds = open_descriptors();
            first_kib = resident_kib();
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double runs = static_cast<double>(inputs.size()) * static_cast<double>(repeat);
    // Standard error: a harness may have standard output captured.
    std::fprintf(stderr, "replay: %zu inputs, %ld round(s), passed", inputs.size(), repeat);
    if (rate) std::fprintf(stderr, ", %.0f inputs/s", runs / took.count());
    std::fprintf(stderr, "\n");
    if (watch) {
        std::fprintf(stderr, "replay: after the first round %d descriptors, %ld KiB resident; after the last %d, %ld KiB\n",
                     first_fds, first_kib, open_descriptors(), resident_kib());
    }
    return 0;
}
