// The layout of the input section of the report: the echo of the pollutant and output data
// blocks that the input check writes. The program writes it through these formats, and the tools
// read it back through the same ones.
#pragma once

#include "records/format.h"

namespace qm {

namespace echo {
constexpr Format kBanner = fmt("(2/TR1,128('=')/T35,'QUELMORA INPUT DATA'/TR1,128('=')/)");
constexpr Format kPollutant = fmt("(T2,70('-'),'> POLLUTANT data block: pollutant data'/' Pollutant composition:')");
constexpr Format kSpecies = fmt("(T24,I2,'. ',A12,T40,1P,G12.5,' % mole fraction')");
constexpr Format kTotal = fmt("(' Total of species fractions = ',1P,G12.5)");
constexpr Format kOutput = fmt(
    "(T2,70('-'),'> OUTPUT data block: output control'/"
    "' Minimum output temperature  MINTEMP = ',1P,G12.5,' Celsius'/"
    "' Maximum output temperature  MAXTEMP = ',1P,G12.5,' Celsius'/"
    "' Output step for temperature DIFTEMP = ',1P,G12.5,' Celsius')");
}  // namespace echo

}  // namespace qm
