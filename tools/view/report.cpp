#include "report.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "input/echo.h"
#include "records/text.h"
#include "report/layout.h"
#include "report/output.h"

namespace qmview {

namespace {

namespace R = qm::report;
namespace E = qm::echo;

template <std::size_t N>
std::string trimmed(const qm::Text<N>& t) {
    return std::string(t.trimmed());
}

bool read_header(StatementReader& in, Header& h) {
    qm::Text<8> version, date, runnam;
    qm::Text<5> time;
    qm::Text<50> title;
    if (!in.read(R::kProgram, {version}, "the first line of a QUELMORA report (' QMMAIN ... QUELMORA PROGRAM')") ||
        !in.read(R::kDate, {date, runnam, time}, "the date line of the report's page header") ||
        !in.read(R::kRule, {}, "the rule of the page header") ||
        !in.read(R::kTitle, {title}, "the title line of the page header") ||
        !in.read(R::kRule, {}, "the rule of the page header"))
        return false;
    h = {trimmed(version), trimmed(date), trimmed(runnam), trimmed(time), trimmed(title)};
    return true;
}

bool read_input_section(StatementReader& in, Report& r) {
    if (!in.read(E::kBanner, {}, "the banner of the input section") ||
        !in.read(E::kPollutant, {}, "the heading of the pollutant data block"))
        return false;
    for (;;) {
        std::int32_t k = 0;
        qm::Text<12> name;
        float percent = 0.0f;
        if (!in.matches(E::kSpecies, {k, name, percent})) break;
        if (!in.read(E::kSpecies, {k, name, percent}, "a species line")) return false;
        r.species.push_back({k, trimmed(name), percent});
    }
    return in.read(E::kOutput, {r.MINTEMP, r.MAXTEMP, r.DIFTEMP},
                   "the echo of the output data block (a report of a run that stopped on an input error has "
                   "its messages here)");
}

// The table of compound `expected`; `before` says what may stand before its heading.
bool read_table(StatementReader& in, PropertyTable& t, const std::string& expected, const std::string& before) {
    qm::Text<12> name;
    t.heading_line = in.at();
    if (!in.read(R::kTableHeading, {name}, before + "the heading of the table of " + expected)) return false;
    t.compound = trimmed(name);
    if (t.compound != expected)
        return in.fail(t.heading_line + 3, "the table of " + t.compound + " stands where the constant properties "
                                               "give " + expected);
    t.first_row = in.at();
    float v[kColumns];
    for (;;) {
        bool full = true;
        if (in.at_end()) break;
        if (!in.matches(R::kFullRow, {qm::Target(v, kColumns)})) {
            if (!in.matches(R::kShortRow, {qm::Target(v, kVapourColumns)})) break;
            full = false;
        }
        const std::size_t line = in.at();
        const bool ok = full ? in.read(R::kFullRow, {qm::Target(v, kColumns)}, "a row of the table of " + expected)
                             : in.read(R::kShortRow, {qm::Target(v, kVapourColumns)}, "a row of the table of " + expected);
        if (!ok) return false;
        if (!full)
            for (int c = kVapourColumns; c < kColumns; ++c) v[c] = std::numeric_limits<float>::quiet_NaN();
        const std::size_t n = t.rows();
        if (n > 0 && !(v[0] >= t.column[0][n - 1]))
            return in.fail(line, "the temperature goes down from the row before: not a table as QUELMORA writes it");
        for (int c = 0; c < kColumns; ++c) t.column[c].push_back(v[c]);
        t.full.push_back(full ? 1 : 0);
    }
    return true;
}

// The rows a table has on the grid of the input's temperatures: one a grid temperature (the one
// at 0 K left out), and one at the boiling point and one at the critical temperature where these
// fall inside a step. The echo prints the temperatures to five or six digits, so that the count
// may be off by one or a few rows in a long grid.
void expected_rows(const Report& r, long& least, long& most) {
    const qm::Grid g = qm::temperature_grid(r.MINTEMP, r.MAXTEMP, r.DIFTEMP);
    const long n = g.NSTEP < 0 ? 0 : static_cast<long>(std::min<std::int64_t>(g.NSTEP + 1, 1L << 40));
    const long slack = 1 + static_cast<long>(static_cast<double>(n) * 2e-5);
    least = n - 1 - slack;
    most = n + 2 + slack;
}

}  // namespace

bool read_report(const Lines& lines, Report& r, std::string& error) {
    r = Report{};
    r.path = lines.name();
    StatementReader in(lines);
    auto failed = [&] {
        error = in.error();
        return false;
    };
    if (!read_header(in, r.header) || !read_input_section(in, r)) return failed();
    if (in.at_end()) {
        in.fail(in.at(), "expected the output section: the run stopped before it (see its error file RUNNAM.QME)");
        return failed();
    }
    if (!in.read(R::kBanner, {}, "the banner of the output section (a run that stopped on an error has its "
                                 "message here)") ||
        !in.read(R::kSummary, {r.dry_air_percent, r.water_percent}, "the shares of dry air and water"))
        return failed();
    r.dry_line = in.at();
    if (!in.read(R::kDry, {r.CPGAS, r.MMGAS, r.HEATGR}, "the dry-pollutant properties")) return failed();
    if (in.matches(R::kFlammability, {r.upper_percent, r.lower_percent})) {
        r.flammability = true;
        if (!in.read(R::kFlammability, {r.upper_percent, r.lower_percent}, "the flammability limits")) return failed();
    }
    if (!in.read(R::kConstantHeading, {}, "the heading of the constant properties")) return failed();
    for (;;) {
        ConstantRow c;
        qm::Text<12> name;
        float v[7];
        if (!in.matches(R::kConstantRow, {name, qm::Target(v, 7)})) break;
        c.line = in.at();
        if (!in.read(R::kConstantRow, {name, qm::Target(v, 7)}, "a row of the constant properties")) return failed();
        c.name = trimmed(name);
        c.tcrit_c = v[0];
        c.pcrit_atm = v[1];
        c.vcrit = v[2];
        c.mmol = v[3];
        c.tboil_c = v[4];
        c.fllow = v[5];
        c.flupp = v[6];
        r.constants.push_back(c);
    }
    if (r.constants.empty()) {
        in.fail(in.at(), "expected a row of the constant properties");
        return failed();
    }
    long least = 0, most = 0;
    expected_rows(r, least, most);
    std::string before;
    for (const ConstantRow& c : r.constants) {
        PropertyTable t;
        if (!read_table(in, t, c.name, before)) return failed();
        before = "a row of the table of " + c.name + " or ";
        const long n = static_cast<long>(t.rows());
        if (n < least || n > most) {
            in.fail(t.first_row + t.rows(),
                    "the table of " + t.compound + " has " + std::to_string(n) + " rows where the grid of MINTEMP, "
                    "MAXTEMP and DIFTEMP gives " + std::to_string(least) + " to " + std::to_string(most) +
                    (n < least ? ": the report is cut short or was edited" : ": the report was edited"));
            return failed();
        }
        r.tables.push_back(std::move(t));
    }
    if (!in.at_end()) {
        in.fail(in.at(), "expected " + before + "the end of the report");
        return failed();
    }
    return true;
}

}  // namespace qmview
