#include "build.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>

#include "database/checkgrid.h"
#include "database/record.h"
#include "equations.h"
#include "lsq.h"
#include "properties/correlations.h"

namespace dbgen {

Sources::Sources(const std::filesystem::path& d)
    : dir(d),
      eos_states(d, "ref_coolprop_states.tsv"),
      eos_sat(d, "ref_coolprop_sat_derived.tsv"),
      eos_cp0(d, "ref_coolprop_cp0_derived.tsv"),
      mathews(d, "critical_mathews1972.tsv"),
      pubchem(d, "mw_pubchem.tsv"),
      chemsep_const(d, "constants_chemsep.tsv"),
      tb_crc(d, "tb_crc.tsv"),
      tb_yaws(d, "tb_yaws.tsv"),
      iec(d, "flammability_iec60079-20-1.tsv"),
      cpl100(d, "cpl_perry_2-153_eq100.tsv"),
      cpl114(d, "cpl_perry_2-153_eq114.tsv"),
      cpl_cs(d, "cpl_chemsep.tsv"),
      cpig_cs(d, "cpig_chemsep.tsv"),
      cpig_poling(d, "cpig_poling.tsv"),
      hvap_perry(d, "hvap_perry_2-150_eq106.tsv"),
      hvap_cs(d, "hvap_chemsep.tsv"),
      rhol_perry(d, "rhol_perry_2-32_eq105.tsv"),
      rhol_cs(d, "rhol_chemsep.tsv"),
      psat_mcgarry(d, "psat_wagner36_mcgarry.tsv"),
      psat_perry(d, "psat_perry_2-8_eq101.tsv"),
      kg_perry(d, "kg_perry_2-314_eq102.tsv"),
      kg_cs(d, "kg_chemsep.tsv"),
      mug_perry(d, "mug_perry_2-312_eq102.tsv"),
      mug_cs(d, "mug_chemsep.tsv") {}

namespace {

using Curve = std::function<ld(ld)>;
using RecordCurve = std::function<float(float)>;

struct Range {
    ld lo, hi;
};

std::string range_text(Range r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f-%.2f", static_cast<double>(r.lo), static_cast<double>(r.hi));
    return buf;
}

// Points at which fits are made and errors measured: n + 1 temperatures spread evenly over the
// range, each rounded to single precision (the temperature the program would be given).
std::vector<float> grid(Range r, int n = 400) {
    std::vector<float> t;
    for (int i = 0; i <= n; ++i) {
        float T = static_cast<float>(r.lo + (r.hi - r.lo) * static_cast<ld>(i) / n);
        // Rounding must not carry an end point out of the range (past a source's own Tc).
        if (static_cast<ld>(T) > r.hi) T = std::nextafter(T, 0.0f);
        if (static_cast<ld>(T) < r.lo) T = std::nextafter(T, 1.0e30f);
        t.push_back(T);
    }
    return t;
}

// Largest |record / source - 1| over the range, per cent.
double max_error(Range r, const RecordCurve& rec, const Curve& src) {
    double worst = 0.0;
    for (const float T : grid(r)) {
        const ld y = src(static_cast<ld>(T));
        const ld e = std::fabs(static_cast<ld>(rec(T)) / y - 1.0L) * 100.0L;
        if (!(e == e)) return std::numeric_limits<double>::infinity();
        worst = std::max(worst, static_cast<double>(e));
    }
    return worst;
}

// Relative least squares: the coefficients x minimising sum ((basis . x) / y - 1)**2.
Vec relative_fit(const std::vector<Vec>& basis, const Vec& y) {
    std::vector<Vec> A = basis;
    Vec b(y.size(), 1.0L);
    for (std::size_t i = 0; i < A.size(); ++i)
        for (ld& a : A[i]) a /= y[i];
    return least_squares(A, b);
}

ld relative_sse(const std::vector<Vec>& basis, const Vec& y, const Vec& x) {
    ld s = 0.0L;
    for (std::size_t i = 0; i < basis.size(); ++i) {
        ld f = 0.0L;
        for (std::size_t j = 0; j < x.size(); ++j) f += basis[i][j] * x[j];
        const ld r = f / y[i] - 1.0L;
        s += r * r;
    }
    return s;
}

// A fit whose basis depends on one or two exponents: the best exponents on a coarse grid, then
// refined coordinate by coordinate with halving steps. Deterministic.
struct ExponentFit {
    std::vector<ld> e;
    Vec x;
    ld sse = std::numeric_limits<ld>::infinity();
};

// tau**e from a logarithm worked out once per point.
inline ld power_of(ld lntau, ld e) { return std::exp(e * lntau); }

ExponentFit exponent_fit(int nexp, const std::function<Vec(const std::vector<ld>&, ld, ld)>& basis, const Vec& tau,
                         const Vec& y) {
    Vec lntau;
    for (const ld t : tau) lntau.push_back(std::log(t));
    // The search runs on every fourth point; the coefficients of the exponents found are then
    // fitted on all of them.
    bool all_points = false;
    auto eval = [&](const std::vector<ld>& e) {
        ExponentFit f;
        f.e = e;
        // Two powers too close together make a difference quotient whose coefficients cancel
        // beyond what the record's seven or eight digits hold.
        if (nexp == 2 && e[1] < e[0] + 0.2L) return f;
        // Near Tc the heat of vaporisation falls as about tau**0.38; a smaller power would make it
        // drop almost vertically there.
        if (e[0] < 0.2L) return f;
        // Likewise a power close to the linear term of the high range.
        for (const ld x : e)
            if (std::fabs(x - 1.0L) < 0.2L) return f;
        std::vector<Vec> rows;
        Vec yy;
        for (std::size_t i = 0; i < tau.size(); i += all_points ? 1 : 4) {
            rows.push_back(basis(e, tau[i], lntau[i]));
            yy.push_back(y[i]);
        }
        const Vec& y = yy;
        try {
            f.x = relative_fit(rows, y);
        } catch (const std::runtime_error&) {
            return f;
        }
        f.sse = relative_sse(rows, y, f.x);
        if (!(f.sse == f.sse)) f.sse = std::numeric_limits<ld>::infinity();
        return f;
    };
    ExponentFit best;
    if (nexp == 1) {
        for (int i = 1; i <= 60; ++i) {
            ExponentFit f = eval({0.05L * i});
            if (f.sse < best.sse) best = f;
        }
    } else {
        for (int i = 1; i <= 40; ++i) {
            for (int j = 1; j <= 40; ++j) {
                const ld e1 = 0.05L * i;
                const ld e2 = e1 + 0.2L * j;
                ExponentFit f = eval({e1, e2});
                if (f.sse < best.sse) best = f;
            }
        }
    }
    if (best.e.empty()) throw std::runtime_error("exponent fit: no exponents give a solution");
    for (ld step = 0.05L; step > 1e-8L; step /= 2.0L) {
        bool moved = true;
        while (moved) {
            moved = false;
            for (int k = 0; k < nexp; ++k) {
                for (const ld sgn : {-1.0L, 1.0L}) {
                    std::vector<ld> e = best.e;
                    e[static_cast<std::size_t>(k)] += sgn * step;
                    ExponentFit f = eval(e);
                    if (f.sse < best.sse) {
                        best = f;
                        moved = true;
                    }
                }
            }
        }
    }
    all_points = true;
    return eval(best.e);
}

struct Builder {
    const Sources& s;
    const Compound& c;
    BuiltCompound out;

    Builder(const Sources& src, const Compound& comp) : s(src), c(comp) {
        out.compound = comp;
        out.group.name = comp.name;
        out.group.iclass = 0;
        for (int j = 1; j <= 52; ++j) out.group.prop[j] = store(0.0L);
    }

    void set(int entry, ld v) { out.group.prop[entry] = store(v); }
    float val(int entry) const { return out.group.prop[entry].value; }
    // The stored values of a coefficient group, as the program passes them.
    std::vector<float> coefs(int first, int n) const {
        std::vector<float> v;
        for (int j = 0; j < n; ++j) v.push_back(val(first + j));
        return v;
    }
    void note(const std::string& group, const std::string& source, const std::string& how, const std::string& range,
              double error = -1.0) {
        out.provenance.push_back({group, source, how, range, error});
    }
    float Tc() const { return val(qm::TCRIT); }
    // The lower end of the grid on which qmtool dbcheck looks for values that are not physical.
    float grid_low() const { return qm::CheckGrid::low(Tc()); }
    bool positive_below_tc(const std::function<float(float)>& f) const {
        for (int i = 0; i <= qm::CheckGrid::kSteps; ++i) {
            if (!(f(qm::CheckGrid::at(i, Tc())) > 0.0f)) return false;
        }
        return true;
    }
    float Pc() const { return val(qm::PCMPA); }

    void constants() {
        const std::string& cas = c.cas;
        if (s.eos_states.has(cas)) {
            set(qm::TCRIT, s.eos_states.num(cas, "Tc[K]"));
            set(qm::PCMPA, s.eos_states.num(cas, "pc[Pa]") / 1.0e6L);
            set(qm::VCRIT, 1000.0L / s.eos_states.num(cas, "rhoc[mol/m3]"));
            note("TCRIT, PCMPA, VCRIT", s.eos_states.file() + " (" + s.eos_states.text(cas, "eos_reference_key") + ")",
                 "copied; Pa / 1E6, VCRIT = 1000 / rhoc", "");
        } else {
            // Without a reference equation: ChemSep's constants, the critical temperatures with
            // which its correlations (and most of Perry's) were made; Mathews for HF.
            const Table* tables[] = {&s.chemsep_const, &s.mathews};
            const Table* t = nullptr;
            for (const Table* x : tables) {
                const int r = x->find(cas);
                if (r >= 0) {
                    t = x;
                    break;
                }
            }
            if (t == nullptr) throw std::runtime_error(c.name + ": no critical constants");
            set(qm::TCRIT, t->num(cas, "Tc[K]"));
            set(qm::PCMPA, t->num(cas, "Pc[Pa]") / 1.0e6L);
            if (t == &s.chemsep_const) {
                set(qm::VCRIT, t->num(cas, "Vc[m3/kmol]"));
                note("TCRIT, PCMPA, VCRIT", t->file(), "copied; Pa / 1E6", "");
            } else {
                set(qm::VCRIT, t->num(cas, "Vc[m3/mol]") * 1000.0L);
                note("TCRIT, PCMPA, VCRIT", t->file(), "copied; Pa / 1E6, m3/mol x 1000", "");
            }
        }
        if (s.pubchem.has(c.cas)) {
            set(qm::MMOL, s.pubchem.num(c.cas, "MW[g/mol]"));
            note("MMOL", s.pubchem.file(), "copied", "");
        } else {
            set(qm::MMOL, s.chemsep_const.num(c.cas, "MW[kg/kmol]"));
            note("MMOL", s.chemsep_const.file(), "copied (kg/kmol = g/mol)", "");
        }
        if (s.iec.has(c.cas)) {
            set(qm::FLLOW, s.iec.num(c.cas, "LFL[vol fraction in air]") * 100.0L);
            set(qm::FLUPP, s.iec.num(c.cas, "UFL[vol fraction in air]") * 100.0L);
            note("FLLOW, FLUPP", s.iec.file(), "copied; volume fraction x 100", "");
        } else {
            note("FLLOW, FLUPP", "-", "0: not flammable in air (no row in the flammability tables)", "");
        }
    }

    // VPPAR: the Wagner 3,6 parameters for the record's own TCRIT and PCMPA.
    void vapour_pressure() {
        const std::string& cas = c.cas;
        const float tc = Tc(), pc = Pc();
        Curve src;
        Range r;
        std::string file, how;
        bool copied = false;
        // McGarry's Wagner set is the record's form; it is taken when its own Tc lies within 1 %
        // and its Pc within 2 % of the record's (a refit then moves the curve only near Tc), else
        // the DIPPR equation of Perry's table, whose range ends at the DIPPR Tc.
        auto near = [](ld a, float b, ld tol) { return std::fabs(a / static_cast<ld>(b) - 1.0L) <= tol; };
        if (s.psat_mcgarry.has(cas) && near(s.psat_mcgarry.num(cas, "Tc[K]"), tc, 0.01L) &&
            near(s.psat_mcgarry.num(cas, "Pc[Pa]") / 1.0e6L, pc, 0.02L)) {
            const Table& t = s.psat_mcgarry;
            const ld tcm = t.num(cas, "Tc[K]"), pcm = t.num(cas, "Pc[Pa]") / 1.0e6L;
            const ld C[4] = {t.num(cas, "A[-]"), t.num(cas, "B[-]"), t.num(cas, "C[-]"), t.num(cas, "D[-]")};
            src = [=](ld T) { return wagner36(T, tcm, pcm, C); };
            file = t.file();
            if (store(tcm).value == tc && store(pcm).value == pc) {
                for (int k = 0; k < 4; ++k) set(qm::VPPAR + k, C[k]);
                r = {t.num(cas, "Tmin[K]"), tcm};
                how = "copied (the table's Tc and Pc are the record's)";
                copied = true;
            } else {
                r = {t.num(cas, "Tmin[K]"), std::min(tcm, static_cast<ld>(tc))};
                how = "refitted to the record's TCRIT and PCMPA";
            }
        } else {
            const Table& t = s.psat_perry;
            ld C[5];
            const char* cols[5] = {"C1[ln(Pa)]", "C2[K]", "C3[-]", "C4[K^-C5]", "C5[-]"};
            for (int k = 0; k < 5; ++k) C[k] = t.num(cas, cols[k]);
            src = [=](ld T) { return eq101(T, C) / 1.0e6L; };
            r = {t.num(cas, "Tmin[K]"), std::min(t.num(cas, "Tmax[K]"), static_cast<ld>(tc))};
            file = t.file() + " (eq 101)";
            how = "fitted with the record's TCRIT and PCMPA";
        }
        if (!copied) {
            // Linear in the four parameters: ln(P / Pc) Tr = A tau + B tau**1.5 + C tau**3 + D tau**6.
            std::vector<Vec> rows;
            Vec y;
            for (const float T : grid(r, 200)) {
                const ld Tr = static_cast<ld>(T) / static_cast<ld>(tc);
                const ld tau = 1.0L - Tr;
                if (tau <= 0.0L) continue;
                rows.push_back({tau / Tr, std::pow(tau, 1.5L) / Tr, tau * tau * tau / Tr, std::pow(tau, 6.0L) / Tr});
                y.push_back(std::log(src(static_cast<ld>(T)) / static_cast<ld>(pc)));
            }
            const Vec x = least_squares(rows, y);
            for (int k = 0; k < 4; ++k) set(qm::VPPAR + k, x[static_cast<std::size_t>(k)]);
        }
        const std::vector<float> C = coefs(qm::VPPAR, 4);
        const double err = max_error(r, [&](float T) { return qm::QMPSAT(T, tc, pc, C.data()); }, src);
        note("VPPAR", file, how, range_text(r), err);
        out.curves["VPPAR"] = {src, r.lo, r.hi, file};
    }

    float psat_ratio(float T) const {
        const std::vector<float> C = coefs(qm::VPPAR, 4);
        return qm::QMPSAT(T, Tc(), Pc(), C.data()) / 0.101325f;
    }

    // TBOIL: of the published normal boiling points, the one at which the record's vapour
    // pressure comes closest to one atmosphere.
    void boiling_point() {
        const std::string& cas = c.cas;
        if (c.sublimes) {
            // The liquid's vapour-pressure curve, extrapolated below the triple point, reaches one
            // atmosphere at a temperature the tables do not give: solved for here.
            float lo = 0.3f * Tc(), hi = Tc();
            for (int i = 0; i < 200; ++i) {
                const float mid = 0.5f * (lo + hi);
                if (psat_ratio(mid) < 1.0f) lo = mid; else hi = mid;
            }
            set(qm::TBOIL, std::round(static_cast<ld>(lo) * 100.0L) / 100.0L);
            note("TBOIL", "VPPAR", "solved: VPPAR gives 1 atm (the solid sublimes at 1 atm; " + s.tb_yaws.file() +
                 " gives the sublimation point " + s.tb_yaws.text(cas, "Tb[K]") + " K)", "");
            return;
        }
        struct Candidate {
            std::string file;
            ld T;
        };
        std::vector<Candidate> cands;
        auto add = [&](const Table& t, const char* col, const std::string& label) {
            const int r = t.find(cas);
            if (r >= 0 && !t.empty(r, col)) cands.push_back({label, t.num(r, col)});
        };
        add(s.tb_crc, "inorganic_table_Tb[K]", s.tb_crc.file() + " (inorganic)");
        add(s.tb_crc, "organic_table_Tb[K]", s.tb_crc.file() + " (organic)");
        add(s.tb_yaws, "Tb[K]", s.tb_yaws.file());
        add(s.chemsep_const, "Tb[K]", s.chemsep_const.file());
        if (cands.empty()) throw std::runtime_error(c.name + ": no boiling point");
        std::size_t best = 0;
        double bestdev = 1e30;
        for (std::size_t i = 0; i < cands.size(); ++i) {
            const double dev = std::fabs(static_cast<double>(psat_ratio(store(cands[i].T).value)) - 1.0);
            if (dev < bestdev) {
                bestdev = dev;
                best = i;
            }
        }
        set(qm::TBOIL, cands[best].T);
        std::string others;
        for (std::size_t i = 0; i < cands.size(); ++i) {
            if (i == best) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s%.3Lf", others.empty() ? "" : ", ", cands[i].T);
            others += buf;
        }
        note("TBOIL", cands[best].file, "copied; closest to the 1-atm point of VPPAR among " +
             std::to_string(cands.size()) + " published values" + (others.empty() ? "" : " (others " + others + ")"), "");
    }

    // A polynomial of degree <= maxdeg in T fitted to a curve (relative least squares, in T/1000
    // for the conditioning): the lowest degree whose largest error, measured on the stored
    // coefficients, is under 0.1 %, else the best degree.
    std::vector<ld> poly_fit(const Curve& src, Range r, int maxdeg, double& err, int& degree,
                             const std::function<double(const std::vector<ld>&)>& measure) {
        std::vector<ld> best;
        double best_err = 1e30;
        for (int deg = 0; deg <= maxdeg; ++deg) {
            std::vector<Vec> rows;
            Vec y;
            for (const float T : grid(r, 200)) {
                const ld x = static_cast<ld>(T) / 1000.0L;
                Vec row;
                ld p = 1.0L;
                for (int k = 0; k <= deg; ++k) {
                    row.push_back(p);
                    p *= x;
                }
                rows.push_back(row);
                y.push_back(src(static_cast<ld>(T)));
            }
            const Vec x = relative_fit(rows, y);
            // Back to T in kelvin: c_k (T/1000)**k = (c_k / 1000**k) T**k.
            std::vector<ld> C(static_cast<std::size_t>(maxdeg + 1), 0.0L);
            ld scale = 1.0L;
            for (int k = 0; k <= deg; ++k) {
                C[static_cast<std::size_t>(k)] = x[static_cast<std::size_t>(k)] / scale;
                scale *= 1000.0L;
            }
            const double e = measure(C);
            if (std::getenv("DBGEN_DEBUG"))
                std::fprintf(stderr, "  %s polynomial of degree %d: %.4f %%\n", c.name.c_str(), deg, e);
            if (e < best_err) {
                best_err = e;
                best = C;
                degree = deg;
            }
            if (best_err < 0.1) break;
        }
        err = best_err;
        return best;
    }

    void liquid_heat_capacity() {
        const std::string& cas = c.cas;
        if (s.cpl100.has(cas)) {
            const Table& t = s.cpl100;
            const char* cols[5] = {"C1[J/kmol/K]", "C2[J/kmol/K^2]", "C3[J/kmol/K^3]", "C4[J/kmol/K^4]",
                                   "C5[J/kmol/K^5]"};
            ld C[5];
            for (int k = 0; k < 5; ++k) {
                C[k] = t.num(cas, cols[k]);
                set(qm::CPLCOF + k, C[k]);
            }
            const Range r{t.num(cas, "Tmin[K]"), t.num(cas, "Tmax[K]")};
            const std::vector<float> F = coefs(qm::CPLCOF, 5);
            if (positive_below_tc([&](float T) { return qm::QMPOL5(T, F.data()); })) {
                const double err = max_error(r, [&](float T) { return qm::QMPOL5(T, F.data()); },
                                             [&](ld T) { return eq_poly(T, C, 5); });
                note("CPLCOF", t.file() + " (eq 100)", "copied", range_text(r), err);
                return;
            }
        }
        Curve src;
        Range r;
        std::string file, how = "fitted: a polynomial";
        if (s.cpl100.has(cas)) {
            // Perry's polynomial turns negative between the lower end of the check grid and Tc
            // (carbon dioxide: its cubic for 220-290 K falls below 0 under 190 K, and TBOIL, the
            // 1-atm point of the liquid curve, lies at 185 K). ChemSep's equation 16 stays near
            // its low-temperature value when extrapolated; it is fitted from the grid's lower end.
            const Table& t = s.cpl_cs;
            const ld C[5] = {t.num(cas, "A"), t.num(cas, "B"), t.num(cas, "C"), t.num(cas, "D"), t.num(cas, "E")};
            src = [=](ld T) { return eq16(T, C); };
            r = {static_cast<ld>(grid_low()), t.num(cas, "Tmax[K]")};
            file = t.file() + " (eq 16)";
            how = "fitted to equation 16 extrapolated below its range (" + t.text(cas, "Tmin[K]") + "-" +
                  t.text(cas, "Tmax[K]") + " K), because " + s.cpl100.file() +
                  "'s polynomial is negative below 190 K: a polynomial";
        } else if (s.cpl114.has(cas)) {
            const Table& t = s.cpl114;
            const ld tc = t.num(cas, "Tc_from_Perry_2-150[K]");
            const ld C[4] = {t.num(cas, "C1[(J/kmol/K)^0.5]"), t.num(cas, "C2[J/kmol/K]"),
                             t.num(cas, "C3[(J/kmol/K)^0.5]"), t.num(cas, "C4[(J/kmol/K)^0.5]")};
            src = [=](ld T) { return eq114(T, tc, C); };
            // Equation 114 rises without bound at its Tc; a polynomial follows it to 0.9 Tc.
            r = {t.num(cas, "Tmin[K]"), std::min(t.num(cas, "Tmax[K]"), 0.9L * tc)};
            file = t.file() + " (eq 114)";
        } else {
            const Table& t = s.cpl_cs;
            const ld C[5] = {t.num(cas, "A"), t.num(cas, "B"), t.num(cas, "C"), t.num(cas, "D"), t.num(cas, "E")};
            src = [=](ld T) { return eq16(T, C); };
            r = {t.num(cas, "Tmin[K]"), t.num(cas, "Tmax[K]")};
            file = t.file() + " (eq 16)";
        }
        double err = 0.0;
        int degree = 0;
        const std::vector<ld> C = poly_fit(src, r, 4, err, degree, [&](const std::vector<ld>& P) {
            float F[5];
            for (int k = 0; k < 5; ++k) F[k] = store(P[static_cast<std::size_t>(k)]).value;
            return max_error(r, [&](float T) { return qm::QMPOL5(T, F); }, src);
        });
        for (int k = 0; k < 5; ++k) set(qm::CPLCOF + k, C[static_cast<std::size_t>(k)]);
        if (!positive_below_tc([&](float T) { return qm::QMPOL5(T, coefs(qm::CPLCOF, 5).data()); }))
            throw std::runtime_error("the liquid heat capacity is not positive below TCRIT");
        note("CPLCOF", file, how + " of degree " + std::to_string(degree), range_text(r), err);
    }

    void vapour_heat_capacity() {
        const std::string& cas = c.cas;
        // Poling's polynomial is the record's form and is copied, except where the source notes
        // list it as wrong: sulfur dioxide (6 % high over 100-500 K) and cyclohexane (10 % low at
        // 200 K, below the range where such polynomials hold).
        const bool poling_wrong = cas == "7446-09-5" || cas == "110-82-7";
        if (s.cpig_poling.has(cas) && !poling_wrong) {
            const Table& t = s.cpig_poling;
            const char* cols[5] = {"a0[-]", "a1[1/K]", "a2[1/K^2]", "a3[1/K^3]", "a4[1/K^4]"};
            ld C[5];
            for (int k = 0; k < 5; ++k) {
                C[k] = t.num(cas, cols[k]) * kR;
                set(qm::CPVCOF + k, C[k]);
            }
            const int row = t.find(cas);
            const bool ranged = !t.empty(row, "Tmin[K]");
            // A constant (argon's 2.5 R) comes without a range; its error is measured over 50-1000 K.
            const Range r{ranged ? t.num(row, "Tmin[K]") : 50.0L, ranged ? t.num(row, "Tmax[K]") : 1000.0L};
            const std::vector<float> F = coefs(qm::CPVCOF, 8);
            const double err = max_error(r, [&](float T) { return qm::QMPOL8(T, F.data()); },
                                         [&](ld T) { return eq_poly(T, C, 5); });
            note("CPVCOF", t.file(), "copied; Cp/R x R (R = 8.314462618 J/(mol K))", ranged ? range_text(r) : "any",
                 err);
            out.curves["CPVCOF"] = {[=](ld T) { return eq_poly(T, C, 5); }, r.lo, r.hi, t.file()};
            return;
        }
        // Otherwise ChemSep's equation 16, fitted by a plain polynomial (C7 = C8 = 0) over
        // 100-1000 K: like the copied ones it stays near C1 at the lowest temperatures of a report
        // (the default table starts at -273 C), where C7/T and C8/T**2 would run away.
        const Table& t = s.cpig_cs;
        const ld C[5] = {t.num(cas, "A"), t.num(cas, "B"), t.num(cas, "C"), t.num(cas, "D"), t.num(cas, "E")};
        const Curve src = [=](ld T) { return eq16(T, C) / 1000.0L; };
        const Range r{std::max(t.num(cas, "Tmin[K]"), 100.0L), std::min(t.num(cas, "Tmax[K]"), 1000.0L)};
        double err = 0.0;
        int degree = 0;
        const std::vector<ld> P = poly_fit(src, r, 5, err, degree, [&](const std::vector<ld>& Q) {
            float F[8] = {};
            for (int k = 0; k < 6; ++k) F[k] = store(Q[static_cast<std::size_t>(k)]).value;
            return max_error(r, [&](float T) { return qm::QMPOL8(T, F); }, src);
        });
        for (int k = 0; k < 6; ++k) set(qm::CPVCOF + k, P[static_cast<std::size_t>(k)]);
        note("CPVCOF", t.file() + " (eq 16)", "fitted: a polynomial of degree " + std::to_string(degree) +
             "; J/kmol / 1000", range_text(r), err);
        out.curves["CPVCOF"] = {src, r.lo, r.hi, t.file() + " (eq 16)"};
    }

    void heat_of_vaporisation() {
        const std::string& cas = c.cas;
        const float tc = Tc();
        // One range only: both switch temperatures at -273.15 C (0 K) send every T > 0 to the
        // high range C7 tau**C8 + C9 tau**C10 + C11 tau.
        set(qm::HVCOF + 0, -273.15L);
        set(qm::HVCOF + 5, -273.15L);
        ld C[5] = {0, 0, 0, 0, 0};
        ld tcs;
        Range r;
        std::string file, unit;
        // ChemSep's equation 106 carries the full temperature-dependent exponent (five
        // coefficients) and follows the reference data closer to Tc than Perry's table, which
        // gives most compounds as A tau**B; Perry's is taken where ChemSep has no row (HF).
        if (!s.hvap_cs.has(cas)) {
            const Table& t = s.hvap_perry;
            tcs = t.num(cas, "Tc[K]");
            C[0] = t.num(cas, "C1[J/mol]") / 1000.0L;
            C[1] = t.num(cas, "C2[-]");
            C[2] = t.num(cas, "C3[-]");
            C[3] = t.num(cas, "C4[-]");
            r = {t.num(cas, "Tmin[K]"), t.num(cas, "Tmax[K]")};
            file = t.file() + " (eq 106)";
            unit = "J/mol / 1000";
        } else {
            const Table& t = s.hvap_cs;
            tcs = t.num(cas, "Tc_chemsep[K]");
            C[0] = t.num(cas, "A") / 1.0e6L;
            C[1] = t.num(cas, "B");
            C[2] = t.num(cas, "C");
            C[3] = t.num(cas, "D");
            C[4] = t.num(cas, "E");
            r = {t.num(cas, "Tmin[K]"), t.num(cas, "Tmax[K]")};
            file = t.file() + " (eq 106)";
            unit = "J/kmol / 1E6";
        }
        const Curve src = [=](ld T) { return eq106(T, tcs, C); };
        out.curves["HVCOF"] = {src, r.lo, r.hi, file};
        auto measure = [&](Range rr) {
            const std::vector<float> F = coefs(qm::HVCOF, 17);
            return max_error(rr, [&](float T) { return qm::QMHVAP(T, tc, F.data()); }, src);
        };
        if (C[2] == 0.0L && C[3] == 0.0L && C[4] == 0.0L && store(tcs).value == tc) {
            set(qm::HVCOF + 6, C[0]);
            set(qm::HVCOF + 7, C[1]);
            r.hi = std::min(r.hi, 0.999L * tcs);
            note("HVCOF", file, "copied: C7 = C1 (" + unit + "), C8 = C2, high range only", range_text(r), measure(r));
            return;
        }
        // Fitted below 0.98 of the lower of the two critical temperatures: both curves fall to 0
        // at their own Tc, so the relative difference above says little.
        r.hi = std::min(r.hi, 0.98L * std::min(tcs, static_cast<ld>(tc)));
        Vec tau, y;
        for (const float T : grid(r, 200)) {
            tau.push_back(1.0L - static_cast<ld>(T) / static_cast<ld>(tc));
            y.push_back(src(static_cast<ld>(T)));
        }
        struct Stage {
            const char* what;
            int nexp;
            std::function<Vec(const std::vector<ld>&, ld, ld)> basis;
        };
        const Stage stages[] = {
            {"C7 tau**C8", 1, [](const std::vector<ld>& e, ld, ld lt) { return Vec{power_of(lt, e[0])}; }},
            {"C7 tau**C8 + C11 tau", 1,
             [](const std::vector<ld>& e, ld t, ld lt) { return Vec{power_of(lt, e[0]), t}; }},
            {"C7 tau**C8 + C9 tau**C10 + C11 tau", 2,
             [](const std::vector<ld>& e, ld t, ld lt) { return Vec{power_of(lt, e[0]), power_of(lt, e[1]), t}; }},
        };
        double best_err = 1e30;
        std::vector<ld> best(5, 0.0L);
        std::string best_what;
        for (const Stage& st : stages) {
            const ExponentFit f = exponent_fit(st.nexp, st.basis, tau, y);
            std::vector<ld> H(5, 0.0L);  // C7..C11
            H[0] = f.x[0];
            H[1] = f.e[0];
            if (st.nexp == 1 && f.x.size() == 2) H[4] = f.x[1];
            if (st.nexp == 2) {
                H[2] = f.x[1];
                H[3] = f.e[1];
                H[4] = f.x[2];
            }
            for (int k = 0; k < 5; ++k) set(qm::HVCOF + 6 + k, H[static_cast<std::size_t>(k)]);
            const double e = measure(r);
            if (std::getenv("DBGEN_DEBUG"))
                std::fprintf(stderr, "  %s hvap %s: %.4f %% [%Lg %Lg %Lg %Lg %Lg]\n", c.name.c_str(), st.what, e, H[0], H[1], H[2], H[3], H[4]);
            if (e < best_err) {
                best_err = e;
                best = H;
                best_what = st.what;
            }
            if (best_err < 0.1) break;
        }
        for (int k = 0; k < 5; ++k) set(qm::HVCOF + 6 + k, best[static_cast<std::size_t>(k)]);
        note("HVCOF", file, "fitted: high range " + best_what + "; " + unit, range_text(r), measure(r));
    }

    void liquid_density() {
        const std::string& cas = c.cas;
        const float tc = Tc();
        const ld mw = static_cast<ld>(val(qm::MMOL));
        Curve src;
        Range r;
        std::string file, unit;
        if (s.rhol_perry.has(cas)) {
            const Table& t = s.rhol_perry;
            const ld C[4] = {t.num(cas, "C1[mol/m3]"), t.num(cas, "C2[-]"), t.num(cas, "C3[K]"), t.num(cas, "C4[-]")};
            src = [=](ld T) { return eq105(T, C) * mw / 1000.0L; };
            r = {t.num(cas, "Tmin[K]"), std::min(t.num(cas, "Tmax[K]"), C[2])};
            file = t.file() + " (eq 105)";
            unit = "mol/m3 x MMOL / 1000";
        } else {
            const Table& t = s.rhol_cs;
            const int eqno = static_cast<int>(t.num(cas, "eqno"));
            if (eqno == 105) {
                const ld C[4] = {t.num(cas, "A"), t.num(cas, "B"), t.num(cas, "C"), t.num(cas, "D")};
                src = [=](ld T) { return eq105(T, C) * mw; };
                r = {t.num(cas, "Tmin[K]"), std::min(t.num(cas, "Tmax[K]"), C[2])};
            } else {
                const ld C[5] = {t.num(cas, "A"), t.num(cas, "B"), t.num(cas, "C"), t.num(cas, "D"), t.num(cas, "E")};
                const ld tcs = t.num(cas, "Tc_chemsep[K]");
                src = [=](ld T) { return eq106(T, tcs, C) * mw; };
                r = {t.num(cas, "Tmin[K]"), std::min(t.num(cas, "Tmax[K]"), tcs)};
            }
            file = t.file() + " (eq " + std::to_string(eqno) + ")";
            unit = "kmol/m3 x MMOL";
        }
        r.hi = std::min(r.hi, 0.98L * static_cast<ld>(tc));
        std::vector<Vec> rows;
        Vec y;
        for (const float T : grid(r, 200)) {
            const ld tau = 1.0L - static_cast<ld>(T) / static_cast<ld>(tc);
            rows.push_back({1.0L, std::cbrt(tau), tau});
            y.push_back(src(static_cast<ld>(T)));
        }
        const Vec x = relative_fit(rows, y);
        set(qm::RHLCOF, x[0]);
        set(qm::RHLCOF + 1, x[1] / x[0]);
        set(qm::RHLCOF + 2, x[2] / x[0]);
        const std::vector<float> F = coefs(qm::RHLCOF, 3);
        const double err = max_error(r, [&](float T) { return qm::QMRHOL(T, tc, F.data()); }, src);
        note("RHLCOF", file, "fitted; " + unit, range_text(r), err);
        out.curves["RHLCOF"] = {src, r.lo, r.hi, file};
    }

    void transport(int first, const Table& perry, const Table& cs, const char* group) {
        const std::string& cas = c.cas;
        const bool p = perry.has(cas);
        const Table& t = p ? perry : cs;
        ld C[4];
        if (p) {
            // The viscosity and conductivity tables differ only in the unit of C1.
            const std::string c1 = &perry == &s.mug_perry ? "C1[Pa.s.K^-C2]" : "C1[W/m/K.K^-C2]";
            C[0] = t.num(cas, c1);
            C[1] = t.num(cas, "C2[-]");
            C[2] = t.num(cas, "C3[K]");
            C[3] = t.num(cas, "C4[K^2]");
        } else {
            C[0] = t.num(cas, "A");
            C[1] = t.num(cas, "B");
            C[2] = t.num(cas, "C");
            C[3] = t.num(cas, "D");
        }
        for (int k = 0; k < 4; ++k) set(first + k, C[k]);
        const Range r{t.num(cas, "Tmin[K]"), t.num(cas, "Tmax[K]")};
        const std::vector<float> F = coefs(first, 4);
        const bool viscosity = first == qm::VISCOF;
        const double err = max_error(
            r, [&](float T) { return viscosity ? qm::QMVISV(T, F.data()) : qm::QMCNDV(T, F.data()); },
            [&](ld T) { return eq102(T, C); });
        note(group, t.file() + " (eq 102)", "copied", range_text(r), err);
    }
};

}  // namespace

std::vector<BuiltCompound> build_all(const Sources& src) {
    std::vector<BuiltCompound> all;
    for (const Compound& c : compounds()) {
        Builder b(src, c);
        const char* step = "critical constants";
        try {
            b.constants();
            step = "VPPAR";
            b.vapour_pressure();
            step = "TBOIL";
            b.boiling_point();
            step = "CPLCOF";
            b.liquid_heat_capacity();
            step = "CPVCOF";
            b.vapour_heat_capacity();
            step = "HVCOF";
            b.heat_of_vaporisation();
            step = "RHLCOF";
            b.liquid_density();
            step = "CNDCOF";
            b.transport(qm::CNDCOF, src.kg_perry, src.kg_cs, "CNDCOF");
            step = "VISCOF";
            b.transport(qm::VISCOF, src.mug_perry, src.mug_cs, "VISCOF");
        } catch (const std::exception& e) {
            throw std::runtime_error(c.name + " " + step + ": " + e.what());
        }
        all.push_back(b.out);
    }
    return all;
}

std::string database_file(const std::vector<BuiltCompound>& built) {
    std::vector<Group> groups;
    for (const BuiltCompound& b : built) groups.push_back(b.group);
    const std::vector<std::string> headings = {
        "QUELMORA compound database, " + std::to_string(groups.size()) +
            " compounds, built by tools/dbgen from the tables in data/sources; see data/README.md",
        "Records: name (A12), aerosol class (I2; 0, not interpreted), 52 values (5E13.5) in the record's units",
    };
    return database_text(headings, groups);
}

}  // namespace dbgen
