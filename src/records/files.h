// The file layer under the record writer and reader: sequential text files, the console, and
// the end of the process.
#pragma once

#include <cstddef>
#include <string_view>

namespace qm {

// Where the records of a write statement go.
class RecordSink {
public:
    // One complete record: its characters; the sink adds the record end.
    virtual void put_record(const char* data, std::size_t len) = 0;

protected:
    ~RecordSink() = default;
};

// A text file written record by record, each record ended by carriage return and line feed.
// Output is buffered; every failure of the file layer ends the run as a write error.
class OutputFile final : public RecordSink {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates a new, empty file. Never truncates or follows an existing name (file, directory or
    // symbolic link): 0 on success, else the system's error number.
    int create(const char* path, std::string_view shown_name);
    // Standard output.
    void attach_console();

    bool is_open() const { return fd_ >= 0; }
    bool is_console() const { return console_; }
    void put_record(const char* data, std::size_t len) override;
    // Characters written as they are, without a record end of their own.
    void put_raw(const char* data, std::size_t len);
    void flush();
    // Flushes and disconnects; a failure ends the run as a write error. Nothing when not open.
    void close();
    // Flushes and disconnects without ending the run; false when the file layer failed.
    bool close_quietly();

private:
    void put(const char* data, std::size_t len);
    [[noreturn]] void fail(int err);
    bool drain();

    static constexpr std::size_t kBuffer = 1 << 16;
    int fd_ = -1;
    bool console_ = false;
    int error_ = 0;
    std::size_t used_ = 0;
    char name_[64] = {};
    char buf_[kBuffer];
};

// A text file read line by line under the line rules of the record reader: a line ends at a line
// feed (a carriage return just before it is dropped), a last line needs no line feed, and a
// Ctrl-Z ends the data, what stands before it on its line being the last line.
class InputFile {
public:
    static constexpr std::size_t kMaxLine = 1024;

    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens an existing file for reading from its first line: 0, or the system's error number
    // (a directory gives EISDIR).
    int open(const char* path, std::string_view shown_name);
    // Reads from memory instead of a file (tests, tools).
    void open_memory(std::string_view data, std::string_view shown_name);
    void close();
    bool is_open() const { return fd_ >= 0 || memory_ != nullptr; }

    enum Outcome { kLine = 0, kEnd = -1, kError = 1 };
    // The next line, valid until the next call.
    Outcome next_line(std::string_view& line);

    const char* name() const { return name_; }
    long line_number() const { return line_no_; }
    // What went wrong at the last kError.
    const char* error_text() const { return error_; }

private:
    bool fill();
    Outcome deliver(const char* p, std::size_t len, std::string_view& line);
    Outcome too_long();

    int fd_ = -1;
    const char* memory_ = nullptr;
    std::size_t memory_size_ = 0;
    bool at_eof_ = false;    // nothing more to fetch from the file
    bool finished_ = false;  // the data has ended (end of file or Ctrl-Z)
    bool skip_rest_ = false; // an over-long line is still being skipped
    bool io_failed_ = false; // the file layer failed: the data ends in an error
    long line_no_ = 0;
    std::size_t beg_ = 0;
    std::size_t end_ = 0;
    const char* error_ = "";
    char error_buf_[96] = {};
    char name_[64] = {};
    char buf_[1 << 16];
};

// Ends the process: every output file still connected is flushed and closed first. A failure
// while flushing turns the exit status into 2.
[[noreturn]] void end_process(int status);

// Where a run ends instead of the end of the process, for harnesses that run the program many
// times in one process (the fuzzers): the hook is called with the exit status after every file
// has been closed, and must not return (it throws or jumps back to the harness). Null: the
// process ends.
// With a hook set, the reader's and the writer's failure messages are kept for
// last_failure_message() instead of going to the console.
using RunEndHook = void (*)(int status);
void set_run_end_hook(RunEndHook hook);
const char* last_failure_message();

// The writer's and the reader's own failure: a console message, then the process ends with
// status 2 (files written so far stay as they are).
[[noreturn]] void fail_run(std::string_view message);

// Keeps a short copy of a file name for messages.
void copy_name(char (&dst)[64], std::string_view src);

}  // namespace qm
