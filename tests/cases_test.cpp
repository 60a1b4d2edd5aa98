// Whole-program cases: every folder of tests/cases holds input/ (the files a run starts with)
// and expected/ (the files the run creates, console.txt with its whole console output and
// exit-status.txt). Each case runs the built program in a fresh directory and compares the
// exit status, the console and every created file byte for byte; the date and time of the
// report header are left out. Adding a case is adding a folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace {

using namespace qmtest;

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(QM_CASES)) {
        if (e.is_directory() && fs::exists(e.path() / "input")) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Case : public ::testing::TestWithParam<std::string> {};

TEST_P(Case, MatchesExpectedFiles) {
    const fs::path src = fs::path(QM_CASES) / GetParam();
    TempDir tmp;
    const fs::path run = tmp / "run";
    fs::copy(src / "input", run, fs::copy_options::recursive);
    const auto before = list_files(run);
    const RunResult r = run_program(run);

    auto expected = list_files(src / "expected");
    const std::string want_console = expected["console.txt"];
    const int want_status = std::stoi(expected["exit-status.txt"]);
    expected.erase("console.txt");
    expected.erase("exit-status.txt");

    EXPECT_EQ(r.status, want_status);
    EXPECT_EQ(r.console, want_console);
    std::map<std::string, std::string> created;
    for (auto& [name, data] : list_files(run)) {
        if (!before.count(name)) created[name] = data;
    }
    std::vector<std::string> got_names, want_names;
    for (auto& [n, d] : created) got_names.push_back(n);
    for (auto& [n, d] : expected) want_names.push_back(n);
    ASSERT_EQ(got_names, want_names);
    for (auto& [name, data] : expected) {
        const bool report = name.size() > 4 && name.substr(name.size() - 4) == ".QMR";
        EXPECT_EQ(report ? blank_report_date(created[name]) : created[name], report ? blank_report_date(data) : data)
            << "file " << name;
    }
    // The input files are left as they were.
    for (auto& [name, data] : before) EXPECT_EQ(read_file(run / name), data) << "input " << name;
}

INSTANTIATE_TEST_SUITE_P(Folders, Case, ::testing::ValuesIn(case_names()),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return n;
                         });

}  // namespace
