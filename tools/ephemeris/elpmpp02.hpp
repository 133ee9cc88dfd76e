// ELP/MPP02 lunar theory data (DE405 fit) for the kernel generator.
#pragma once

#include <cstddef>

namespace lineatlas::gen {

// A·sin(φ0 + φ1 T + φ2 T² + φ3 T³ + φ4 T⁴), T in Julian centuries of TDB from J2000.
struct ElpTerm {
  double a, p0, p1, p2, p3, p4;
};
struct ElpSeriesPart {
  const ElpTerm* terms;
  std::size_t count;
};
// Per coordinate (longitude ″, latitude ″, distance km): the series multiplied by T^0 … T^3.
struct ElpSeries {
  ElpSeriesPart power[4];
};
extern const double kElpW1[5];   // mean longitude polynomial, rad
extern const ElpSeries kElp[3];  // V, U, r

}  // namespace lineatlas::gen
