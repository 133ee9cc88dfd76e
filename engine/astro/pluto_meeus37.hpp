// Pluto by the Meeus chapter 37 series (table 37.A): heliocentric ecliptic coordinates,
// equinox J2000, valid 1885–2099.
#pragma once

namespace lineatlas {

struct PlutoLbr {
  double lon;  // rad, [0, 2π)
  double lat;  // rad
  double r;    // AU (from the table's radius-vector columns)
};

PlutoLbr pluto_meeus37(double jd_tt);

}  // namespace lineatlas
