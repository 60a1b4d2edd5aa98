// The unit numbers through which a run reaches its files.
#pragma once

namespace qm {

constexpr int LUCON = 6;   // the console (standard output); also the default unit
constexpr int LUINP = 11;  // input file RUNNAM.QMU
constexpr int LUREP = 12;  // report file RUNNAM.QMR
constexpr int LUERR = 13;  // error file RUNNAM.QME, connected at the first error report
constexpr int LUOVL = 14;  // ORVANTEKS link file RUNNAM.OVL
constexpr int LUVKL = 15;  // VOSKA link file RUNNAM.VKL
constexpr int LUBSL = 16;  // BRESKOL-S link file RUNNAM.BSL
constexpr int LUBTL = 17;  // BRESKOL-T link file RUNNAM.BTL
constexpr int LUTML = 18;  // TALMIRE link file RUNNAM.TML
constexpr int LUNDL = 19;  // NIDRA link file RUNNAM.NDL
constexpr int LUDB = 20;   // compound database DBPATH
constexpr int LUTIT = 99;  // run-name file KELDRA$$.TIT, during start-up only

}  // namespace qm
