// Linear least squares in extended precision, by Householder QR with the columns scaled to unit
// length first. Used for every fit of the generator; the fitted coefficients are rounded to the
// record's single precision only when they are written.
#pragma once

#include <vector>

namespace dbgen {

using Vec = std::vector<long double>;

// The x that minimises |A x - b| (A given row by row, every row of the same length n <= rows).
// Throws when A has a column of zeros or is singular to extended precision.
Vec least_squares(const std::vector<Vec>& A, const Vec& b);

}  // namespace dbgen
