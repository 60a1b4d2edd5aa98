// The readable analysis input: its parser and checks, the block file made from it, and the
// readable form of a block file.
#include <gtest/gtest.h>

#include <algorithm>

#include "blockfile.h"
#include "checks.h"
#include "dump.h"
#include "readable.h"
#include "records/writer.h"
#include "support.h"

namespace {

using namespace qmtest;
using qmprep::Diagnostic;


std::string block_text(const qmprep::Readable& r) {
    qm::StringSink sink;
    qmprep::write_block_file(sink, r);
    return sink.text;
}

// The readable form of a block file, as QUELMORA reads it.
qmprep::Dump dump_text(const std::string& qmu) {
    TempDir tmp;
    write_file(tmp / "A.QMU", qmu);
    return qmprep::dump_block_file((tmp / "A.QMU").string());
}

std::string first_error(const qmprep::Readable& r) {
    for (const Diagnostic& d : r.diagnostics) {
        if (!d.warning) return qmprep::format_diagnostic("in", d);
    }
    return "";
}

qmprep::DatabaseNames test_names() {
    TempDir tmp;
    write_file(tmp / "DB", test_database());
    qmprep::DatabaseNames names = qmprep::read_database_names((tmp / "DB").string());
    names.path = "DB";  // as the messages show it
    return names;
}

// Readable text -> block file -> the readable form QUELMORA's reading of it gives: the same
// analysis, comments and layout aside.
TEST(Prep, RoundTripThroughTheBlockFile) {
    const qmprep::Readable r = qmprep::parse_readable(kTypicalReadable);
    ASSERT_TRUE(r.diagnostics.empty()) << first_error(r);
    const qmprep::Dump d = dump_text(block_text(r));
    EXPECT_EQ(d.error, "");
    EXPECT_TRUE(d.notes.empty());
    EXPECT_EQ(d.text,
              "TITLE Release of ammonia from a storage tank\nPOLLUTAN\n   SPECIES = AMMONIA, 90\n"
              "   SPECIES = WATER, 10\nENDLEV\nOUTPUT\n   MINTEMP = -50\n   MAXTEMP = 150\n   DIFTEMP = 10\n"
              "ENDLEV\nLAST\n");
}

// The block file itself: titles cut into 12-character items, look-ahead keywords, counts, and
// values with a decimal point that read back as the very float.
TEST(Prep, BlockFileLayout) {
    const qmprep::Readable r =
        qmprep::parse_readable("TITLE Thirteen chars\nPOLLUTAN\n SPECIES = PROPANE, 99.95\n SPECIES = WATER, 0.05\n");
    const std::string qmu = block_text(r);
    EXPECT_EQ(qmu,
              "TITLE\r\n         0         1         2\r\nV\r\nV\r\nThirteen cha\r\nrs          \r\n"
              " 0.000000000E+00 0.000000000E+00\r\nPOLLUTAN\r\n         0\r\n"
              "POLLUTAN\r\n         0         0         0\r\nSPECIES\r\n         0\r\n"
              "SPECIES\r\n         0         2         2\r\nV\r\nV\r\nV\r\nV\r\nPROPANE     \r\n            \r\n"
              "WATER       \r\n            \r\n"
              " 0.000000000E+00  99.9499969     0.000000000E+00 5.000000075E-02\r\nLAST\r\n         0\r\n"
              "LAST\r\n         0         0         0\r\n\r\n         0\r\n");
    const qmprep::Dump d = dump_text(qmu);
    EXPECT_NE(d.text.find("SPECIES = PROPANE, 99.95\n"), std::string::npos) << d.text;
    EXPECT_NE(d.text.find("SPECIES = WATER, 0.05\n"), std::string::npos) << d.text;
}

// Block file -> readable form -> block file, for the inputs of the whole-program cases: the
// second readable form equals the first, so nothing QUELMORA reads was lost on the way.
TEST(Prep, RoundTripFromBlockFiles) {
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(QM_CASES)) {
        if (e.path().extension() != ".QMU") continue;
        const qmprep::Dump first = dump_text(read_file(e.path()));
        if (!first.error.empty() || !first.notes.empty()) continue;  // not expressible, flagged
        const qmprep::Readable again = qmprep::parse_readable(first.text);
        ASSERT_FALSE(again.has_errors()) << e.path() << "\n" << first_error(again);
        const qmprep::Dump second = dump_text(block_text(again));
        EXPECT_EQ(second.text, first.text) << e.path();
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

// What the readable form cannot say is flagged, not dropped silently.
TEST(Dump, FlagsWhatTheReadableFormCannotExpress) {
    Block species = species_block({{"PROPANE", 100.0f}});
    species.rows[0][1].flag = 'B';
    Block min = value_block("MINTEMP", 5.0f);
    min.rows[0][0].flag = 'B';
    const std::string qmu = block_file({keyword_block("POLLUTAN"), species, keyword_block("OUTPUT"), min,
                                        value_block("MINTEMP", 7.0f), keyword_block("LAST")});
    const qmprep::Dump d = dump_text(qmu);
    ASSERT_EQ(d.notes.size(), 2u) << d.text;
    EXPECT_NE(d.notes[0].find("flagged B"), std::string::npos);
    EXPECT_NE(d.notes[1].find("MINTEMP is flagged B"), std::string::npos);
    EXPECT_NE(d.text.find("SPECIES = PROPANE, 0\n"), std::string::npos) << d.text;
    EXPECT_NE(d.text.find("MINTEMP = 7\n"), std::string::npos) << d.text;

    std::string announced = block_file({keyword_block("OUTPUT"), value_block("MINTEMP", 1.0f), keyword_block("LAST")});
    announced.replace(announced.find("MINTEMP\r\n         0         1"), 7, "XXXXXXX");
    const qmprep::Dump a = dump_text(announced);
    ASSERT_EQ(a.notes.size(), 1u);
    EXPECT_NE(a.notes[0].find("reads it as MINTEMP"), std::string::npos);

    const qmprep::Dump cut = dump_text(block_file({keyword_block("OUTPUT")}, "MINTEMP"));
    EXPECT_NE(cut.error.find("end of file"), std::string::npos) << cut.error;
}

// Every mistake of the user, with its line and column and a plain message.
struct UserError {
    const char* name;
    const char* text;
    const char* message;  // the first error, as "in:LINE:COL: error: ..."
};

class PrepErrors : public ::testing::TestWithParam<UserError> {};

TEST_P(PrepErrors, CaughtWithItsPosition) {
    qmprep::Readable r = qmprep::parse_readable(GetParam().text);
    const qmprep::DatabaseNames names = test_names();
    if (!r.has_errors()) qmprep::check_analysis(r, &names);
    std::stable_sort(r.diagnostics.begin(), r.diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    EXPECT_EQ(first_error(r), GetParam().message);
}

const char* const kOut = "OUTPUT\n MINTEMP = 0\n MAXTEMP = 100\n";

INSTANTIATE_TEST_SUITE_P(
    Table, PrepErrors,
    ::testing::Values(
        UserError{"UnknownKeyword", "POLLUTAN\n SPECIES = PROPANE, 100\nOUTPUTS\n",
                  "in:3:1: error: unknown keyword 'OUTPUTS'"},
        UserError{"LowerCaseKeyword", "pollutan\n", "in:1:1: error: unknown keyword 'pollutan': keywords are upper case (POLLUTAN)"},
        UserError{"UnknownAssignment", "OUTPUT\n  MINTMP = 3\n", "in:2:3: error: unknown keyword 'MINTMP'"},
        UserError{"SpeciesOutOfPlace", "OUTPUT\n SPECIES = PROPANE, 100\n",
                  "in:2:2: error: SPECIES out of place: it belongs in a POLLUTAN group"},
        UserError{"OutputValueOutOfPlace", "POLLUTAN\n SPECIES = PROPANE, 100\n MAXTEMP = 5\n",
                  "in:3:2: error: MAXTEMP out of place: it belongs in an OUTPUT group"},
        UserError{"IndentedBlockKeyword", "POLLUTAN\n SPECIES = PROPANE, 100\n  ENDLEV\n",
                  "in:3:3: error: the block keyword ENDLEV must stand in column 1"},
        UserError{"EndlevAtTopLevel", "ENDLEV\n", "in:1:1: error: ENDLEV without a POLLUTAN or OUTPUT group to end"},
        UserError{"NameTooLong", "POLLUTAN\n SPECIES = ETHYLENE_OXIDES, 100\n",
                  "in:2:12: error: the species name 'ETHYLENE_OXIDES' is longer than 12 characters"},
        UserError{"NameMissing", "POLLUTAN\n SPECIES = , 100\n", "in:2:12: error: the species name is missing"},
        UserError{"NoComma", "POLLUTAN\n SPECIES = PROPANE 100\n",
                  "in:2:12: error: SPECIES needs a name, a comma and a mole percentage"},
        UserError{"BadNumber", "POLLUTAN\n SPECIES = PROPANE, 1OO\n", "in:2:21: error: '1OO' is not a number"},
        UserError{"BadTemperature", "OUTPUT\n MINTEMP = -5 C\n", "in:2:12: error: '-5 C' is not a number"},
        UserError{"MissingNumber", "OUTPUT\n DIFTEMP =\n", "in:2:11: error: a number is missing"},
        UserError{"ElevenSpecies",
                  "POLLUTAN\n SPECIES = A, 10\n SPECIES = B, 10\n SPECIES = C, 10\n SPECIES = D, 10\n"
                  " SPECIES = E, 10\n SPECIES = F, 10\n SPECIES = G, 10\n SPECIES = H, 10\n SPECIES = I, 10\n"
                  " SPECIES = J, 5\n SPECIES = K, 5\n",
                  "in:12:2: error: more than 10 species in the pollutant"},
        UserError{"FractionsShort", "POLLUTAN\n SPECIES = PROPANE, 99.8\n",
                  "in:1:1: error: the positive species fractions add up to 99.8 %, not 100 % (QUELMORA accepts 99.9 "
                  "to 100.1)"},
        UserError{"FractionsOver", "POLLUTAN\n SPECIES = PROPANE, 90\n SPECIES = WATER, 10.2\n",
                  "in:1:1: error: the positive species fractions add up to 100.2 %, not 100 % (QUELMORA accepts "
                  "99.9 to 100.1)"},
        UserError{"NoPollutant", "OUTPUT\n MINTEMP = 0\n", "in: error: no POLLUTAN group: the pollutant has no species"},
        UserError{"ReversedRange", "POLLUTAN\n SPECIES = PROPANE, 100\nOUTPUT\n MINTEMP = 100\n MAXTEMP = 50\n",
                  "in:5:12: error: MINTEMP 100 lies above MAXTEMP 50"},
        UserError{"ZeroStep", "POLLUTAN\n SPECIES = PROPANE, 100\nOUTPUT\n DIFTEMP = 0\n",
                  "in:4:12: error: DIFTEMP must not be zero"},
        UserError{"TinyStep", "POLLUTAN\n SPECIES = PROPANE, 100\nOUTPUT\n DIFTEMP = 1E-9\n",
                  "in:4:12: error: DIFTEMP is too small for the temperature range"},
        UserError{"StepLostAtTop", "POLLUTAN\n SPECIES = PROPANE, 100\nOUTPUT\n MINTEMP = 20\n MAXTEMP = 20.0001\n DIFTEMP = 1E-5\n",
                  "in:6:12: error: DIFTEMP is too small for the temperature range"},
        UserError{"NotInDatabase", "POLLUTAN\n SPECIES = PROPENE, 100\n",
                  "in:2:12: error: species PROPENE is not in the database DB; closest names it holds: PROPANE"},
        UserError{"LowerCaseNotInDatabase", "POLLUTAN\n SPECIES = water, 100\n",
                  "in:2:12: error: species water is not in the database DB; closest names it holds: WATER"},
        UserError{"TextAfterLast", "POLLUTAN\n SPECIES = PROPANE, 100\nLAST\nOUTPUT\n",
                  "in:4:1: error: text after the end of the input (LAST or PROJECT)"},
        UserError{"Tab", "POLLUTAN\n\tSPECIES = PROPANE, 100\n", "in:2:1: error: a tab: use blanks"}),
    [](const auto& info) { return std::string(info.param.name); });

// The database path of the messages is the test's own: shown as DB above.
TEST(Prep, WarningsDoNotStopIt) {
    qmprep::Readable r = qmprep::parse_readable(
        "TITLE " + std::string(60, 'x') + "\nPOLLUTAN\n SPECIES = PROPANE, 50\n SPECIES = PROPANE, 50\n" + kOut);
    const qmprep::DatabaseNames names = test_names();
    qmprep::check_analysis(r, &names);
    EXPECT_FALSE(r.has_errors()) << first_error(r);
    ASSERT_EQ(r.diagnostics.size(), 2u);
    EXPECT_EQ(qmprep::format_diagnostic("in", r.diagnostics[0]),
              "in:1:57: warning: the title is cut to its first 50 characters");
    EXPECT_EQ(qmprep::format_diagnostic("in", r.diagnostics[1]),
              "in:4:12: warning: species PROPANE is given twice (also on line 3); both entries are kept");
    EXPECT_EQ(r.blocks[0].title, std::string(50, 'x'));
}

TEST(Prep, DatabaseNamesSkipHeadingsAndNeedWholeGroups) {
    const qmprep::DatabaseNames names = test_names();
    EXPECT_EQ(names.names, (std::vector<std::string>{"WATER", "NITROGEN", "OXYGEN", "HF", "AMMONIA", "METHANE",
                                                     "PROPANE", "CHLORINE"}));
    EXPECT_EQ(qmprep::closest_names("METHAN", names.names), std::vector<std::string>{"METHANE"});
    EXPECT_EQ(qmprep::closest_names("hf", names.names)[0], "HF");
}

}  // namespace
