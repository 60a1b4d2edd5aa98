// Batch runs: several analyses, each in a folder of its own, several at once; one of them
// failing; the table at the end; a progress line on a terminal.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>

#include "support.h"

namespace {

using namespace qmtest;

const char* const kBad = "POLLUTAN\n SPECIES = AMONIA, 100\nENDLEV\nLAST\n";

void inputs(const fs::path& dir) {
    for (const char* n : {"A", "B", "C"}) write_file(dir / (std::string(n) + ".QIN"), kTypicalReadable);
    write_file(dir / "BAD.QIN", kBad);
}

TEST(QmtoolBatch, EachAnalysisInItsFolderOneFailing) {
    TempDir tmp;
    inputs(tmp.path());
    const ToolResult r = run_qmtool(tmp.path(), {"prep", "--run", "-j", "2", "A.QIN", "B.QIN", "BAD.QIN", "C.QIN"});
    EXPECT_EQ(r.status, 1) << "one analysis failed";
    // Not a terminal: a plain line as each analysis ends, in the order they end.
    std::vector<std::string> ended;
    for (std::size_t at = 0; (at = r.out.find("] ", at)) != std::string::npos; ++at) {
        const std::size_t colon = r.out.find(':', at);
        ended.push_back(r.out.substr(at + 2, colon - at - 2));
    }
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(ended, (std::vector<std::string>{"A", "B", "BAD", "C"})) << r.out;
    const std::string bad_error = "BAD.QIN:2:12: error: species AMONIA is not in the database " +
                                  installed_database().string() + "; closest names it holds: AMMONIA";
    // The table, in the order of the command line, and the messages of the one that failed.
    EXPECT_NE(r.out.find("\nanalysis  how it ended\n"
                         "A/        ended normally\n"
                         "B/        ended normally\n"
                         "BAD/      failed: " + bad_error + "\n"
                         "C/        ended normally\n"
                         "4 analyses: 3 ended normally, 1 failed\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "\n== BAD (BAD.QIN):\n" + bad_error + "\n");

    // Each folder holds its analysis, the same as one prep --run makes.
    for (const std::string n : {"A", "B", "C"}) {
        SCOPED_TRACE(n);
        const fs::path single = tmp / ("single-" + n);
        fs::create_directory(single);
        write_file(single / (n + ".QIN"), kTypicalReadable);
        ASSERT_EQ(run_qmtool(single, {"prep", n + ".QIN", "--run"}).status, 0);
        auto want = list_files(single);
        want.erase(n + ".QIN");
        auto got = list_files(tmp / n);
        ASSERT_EQ(names_of(got), names_of(want));
        want[n + ".QMR"] = blank_report_date(want[n + ".QMR"]);
        got[n + ".QMR"] = blank_report_date(got[n + ".QMR"]);
        EXPECT_EQ(got, want);
    }
    EXPECT_TRUE(fs::is_empty(tmp / "BAD"));

    // Again: the files of the runs are in the way.
    const ToolResult again = run_qmtool(tmp.path(), {"prep", "--run", "A.QIN", "B.QIN"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.out.find("A/        failed: A.QMU or KELDRA$$.TIT is already here"), std::string::npos) << again.out;
    EXPECT_EQ(run_qmtool(tmp.path(), {"prep", "--run", "--force", "A.QIN", "B.QIN"}).status, 0);
}

TEST(QmtoolBatch, WhatCannotStart) {
    TempDir tmp;
    inputs(tmp.path());
    fs::create_directory(tmp / "x");
    write_file(tmp / "x" / "A.QIN", kTypicalReadable);
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"prep", "A.QIN", "x/A.QIN"}, "A.QIN and x/A.QIN are both analysis A: each needs a folder of its own"},
        {{"prep", "A.QIN", "-"}, "standard input cannot be one of several analyses"},
        {{"prep", "A.QIN", "B.QIN", "--name", "Z"}, "--name names one analysis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const ToolResult r = run_qmtool(tmp.path(), c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(tmp / "A")) << "nothing started";
    }
    // A folder's place taken by a link: that analysis fails, the others run.
    fs::create_directory_symlink(tmp / "x", tmp / "A");
    const ToolResult r = run_qmtool(tmp.path(), {"prep", "A.QIN", "B.QIN"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("A/        failed: " + (tmp / "A").string() + " is there and is not a folder"), std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::exists(tmp / "B" / "B.QMU"));
    EXPECT_FALSE(fs::exists(tmp / "x" / "A.QMU"));
}

// On a terminal: one progress line, rewritten as analyses end.
TEST(QmtoolBatch, ProgressLineOnATerminal) {
    TempDir tmp;
    inputs(tmp.path());
    const std::string cmd = "cd '" + tmp.path().string() + "' && script -qec \"env -u QUELMORA_DB '" +
                            std::string(QM_QMTOOL) + "' prep --run A.QIN BAD.QIN\" /dev/null >out.txt 2>&1 </dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    const std::string out = read_file(tmp / "out.txt");
    EXPECT_NE(out.find("\r\033[K[0/2] 0 ended normally, 0 failed, 2 running"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\033[K[2/2] 1 ended normally, 1 failed, 0 running\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("] A: "), std::string::npos) << "no plain lines: " << out;
}

}  // namespace
