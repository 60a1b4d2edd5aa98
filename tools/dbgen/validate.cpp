#include "validate.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "database/record.h"
#include "properties/correlations.h"

namespace dbgen {

const char* const kPropertyNames[kProperties] = {"psat", "Hvap", "rhoL", "cp0"};

namespace {

struct Point {
    double T, dev;
};

Deviation summarise(const std::vector<Point>& pts) {
    Deviation out;
    out.points = static_cast<int>(pts.size());
    if (pts.empty()) return out;
    std::vector<double> d;
    for (const Point& p : pts) {
        d.push_back(p.dev);
        if (p.dev > out.max) {
            out.max = p.dev;
            out.max_at = p.T;
        }
    }
    std::sort(d.begin(), d.end());
    const std::size_t n = d.size();
    out.median = n % 2 == 1 ? d[n / 2] : 0.5 * (d[n / 2 - 1] + d[n / 2]);
    return out;
}

double percent(float calc, double ref) { return std::fabs(static_cast<double>(calc) / ref - 1.0) * 100.0; }

}  // namespace

std::vector<Validation> validate(const Sources& src, const std::vector<BuiltCompound>& built,
                                 const std::vector<ReadGroup>& records) {
    std::vector<Validation> out;
    for (const ReadGroup& g : records) {
        const BuiltCompound* b = nullptr;
        for (const BuiltCompound& x : built)
            if (x.compound.name == g.name) b = &x;
        if (b == nullptr) throw std::runtime_error("validate: " + g.name + " is not a compound of the generator");
        const std::string& cas = b->compound.cas;
        const float* P = g.group.PROP;
        const float tc = P[qm::TCRIT], pc = P[qm::PCMPA];
        auto psat = [&](float T) { return qm::QMPSAT(T, tc, pc, P + qm::VPPAR); };
        auto hvap = [&](float T) { return qm::QMHVAP(T, tc, P + qm::HVCOF) * 1000.0f; };  // J/mol
        auto rhol = [&](float T) { return qm::QMRHOL(T, tc, P + qm::RHLCOF); };
        auto cp0 = [&](float T) { return qm::QMPOL8(T, P + qm::CPVCOF); };

        Validation v;
        v.name = g.name;
        v.tboil_psat = (static_cast<double>(psat(P[qm::TBOIL])) / 0.101325 - 1.0) * 100.0;
        std::vector<Point> d[kProperties];
        if (src.eos_states.has(cas)) {
            v.eos = true;
            v.reference = src.eos_states.text(cas, "eos_reference_key");
            const double lo = 0.5 * static_cast<double>(tc) - 0.01, hi = 0.9 * static_cast<double>(tc) + 0.01;
            for (const int r : src.eos_sat.rows_of(cas)) {
                const double T = static_cast<double>(src.eos_sat.num(r, "T[K]"));
                if (T < lo || T > hi) continue;
                const float Tf = static_cast<float>(T);
                d[kPsat].push_back({T, percent(psat(Tf), static_cast<double>(src.eos_sat.num(r, "psat[Pa]")) / 1.0e6)});
                d[kHvap].push_back({T, percent(hvap(Tf), static_cast<double>(src.eos_sat.num(r, "Hvap[J/mol]")))});
                d[kRhol].push_back({T, percent(rhol(Tf), static_cast<double>(src.eos_sat.num(r, "rhoL_sat[kg/m3]")))});
            }
            for (const int r : src.eos_cp0.rows_of(cas)) {
                const double T = static_cast<double>(src.eos_cp0.num(r, "T[K]"));
                if (T < 200.0 - 1e-9 || T > 1000.0 + 1e-9) continue;
                d[kCp0].push_back({T, percent(cp0(static_cast<float>(T)), static_cast<double>(src.eos_cp0.num(r, "cp0[J/mol/K]")))});
            }
        } else {
            v.reference = "source correlations";
            const char* groups[kProperties] = {"VPPAR", "HVCOF", "RHLCOF", "CPVCOF"};
            for (int p = 0; p < kProperties; ++p) {
                const SourceCurve& c = b->curves.at(groups[p]);
                std::vector<float> temps;
                if (p == kCp0) {
                    for (int k = 2; k <= 10; ++k) temps.push_back(100.0f * static_cast<float>(k));
                } else {
                    for (int k = 5; k <= 9; ++k) temps.push_back(tc * 0.1f * static_cast<float>(k));
                }
                for (const float T : temps) {
                    const long double t = static_cast<long double>(T);
                    if (t < c.lo || t > c.hi) continue;
                    const double ref = static_cast<double>(c.f(t));
                    float calc = 0.0f;
                    switch (p) {
                        case kPsat: calc = psat(T); break;
                        case kHvap: calc = hvap(T) / 1000.0f; break;
                        case kRhol: calc = rhol(T); break;
                        default: calc = cp0(T); break;
                    }
                    d[p].push_back({static_cast<double>(T), percent(calc, ref)});
                }
            }
        }
        for (int p = 0; p < kProperties; ++p) v.dev[p] = summarise(d[p]);
        out.push_back(v);
    }
    return out;
}

const std::vector<Exception>& exceptions() {
    // Each a property where the published correlation the record was made from departs from the
    // reference equation of state by more than the aims; the record follows its source.
    static const std::vector<Exception> list = {
        {"HYDROGEN", kPsat, {1.5, 5.0,
            "McGarry's Wagner set (made with Tc 33.19 K) lies 0.7-2.1 % below the normal-hydrogen EOS between "
            "0.5 and 0.9 Tc; the refit to the EOS critical point keeps that"}},
        {"SO2", kPsat, {2.5, 5.0,
            "no Wagner set; Perry's DIPPR equation (and ChemSep's) lies 2-3.5 % above the 2016 EOS between "
            "0.7 and 0.9 Tc"}},
        {"HCL", kHvap, {1.0, 6.0,
            "ChemSep's equation 106 (and Perry's) departs from the EOS towards Tc: 5.5 % at 0.9 Tc"}},
        {"VINYL_CHLOR", kPsat, {1.0, 6.0,
            "the handbook correlations predate the 2022 EOS (Tc 425 K, Pc 5.60 MPa against 432 K in DIPPR and "
            "5.15 MPa in McGarry); Perry's equation is 5.8 % below the EOS at 212 K, the low end of its range"}},
        {"VINYL_CHLOR", kHvap, {2.0, 5.0,
            "ChemSep's equation 106, made with Tc 432 K, is 2 % off the 2022 EOS at the median, 4 % at 0.9 Tc"}},
        {"VINYL_CHLOR", kCp0, {1.0, 7.0,
            "ChemSep's equation 16 is 6 % high at 200 K, the lowest temperature of its range"}},
        {"METHANOL", kHvap, {1.5, 5.0,
            "ChemSep's equation 106 is 1.1 % off the EOS at the median and 4.3 % at 0.9 Tc"}},
        {"ACETONE", kHvap, {1.5, 8.0,
            "both published equation 106 sets depart from the EOS near Tc (ChemSep 7 %, Perry 10 % at 0.9 Tc)"}},
        {"METHYL_CHLOR", kPsat, {1.5, 5.0,
            "McGarry's Wagner set lies 0.6-1.6 % off the EOS"}},
        {"METHYL_CHLOR", kHvap, {1.0, 6.0,
            "ChemSep's equation 106 (and Perry's) is 5.4 % off the EOS at 0.9 Tc"}},
        {"DIMETHYL_ETH", kHvap, {1.5, 5.0,
            "ChemSep's equation 106 is 1.2 % off the EOS at the median, 3.8 % at 0.9 Tc"}},
        {"DIMETHYL_ETH", kCp0, {1.5, 5.0,
            "every published ideal-gas correlation (Poling, ChemSep's polynomial and equation 16) lies 1-1.4 % "
            "off the EOS"}},
    };
    return list;
}

Bound bound(const std::string& name, Property p) {
    for (const Exception& e : exceptions())
        if (e.name == name && e.property == p) return e.bound;
    return Bound{};
}

double tboil_bound(const std::string&) { return 2.0; }

}  // namespace dbgen
