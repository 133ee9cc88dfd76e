// Birth-time uncertainty bands: for a moment known to ±N minutes, every angular line (MC, IC,
// ASC, DSC of each body) widens into the band of all the places it passes over the interval
// [t − N, t + N].
//
// A band is held row by row: at each latitude the longitudes from its west to its east edge.
// MC and IC bands are the meridian span of the interval. ASC and DSC bands are found per row
// from the body's rising (setting) longitude λ(t) = α − θ ∓ H0(φ, δ): sampled over the
// interval, refined where the extremes fall between samples or where the body turns
// circumpolar, and rows are added where the edges bend until straight segments between rows
// stay within 0.02° of the envelope. The same band is also given as rings split at the
// antimeridian, ready for a globe or GeoJSON.
#pragma once

#include <string>
#include <vector>

#include "astro/planets.hpp"
#include "lines/records.hpp"

namespace lineatlas {

// One latitude row of a band. west ≤ east; both are continuous longitudes of the whole band
// (they may leave −180..180 by the band's width); east − west ≤ 360.
struct BandRow {
  double lat = 0.0;
  double west = 0.0;
  double east = 0.0;
  bool operator==(const BandRow&) const = default;
};
constexpr auto describe(RecordTag<BandRow>) {
  return record("BandRow", field("lat", &BandRow::lat), field("west", &BandRow::west), field("east", &BandRow::east));
}

// A closed ring of a band's outline within −180..180: up the west edge, down the east edge
// (clockwise seen from above, as the globe's polygons take them).
struct BandRing {
  std::vector<GlobePoint> points;
  bool operator==(const BandRing&) const = default;
};
constexpr auto describe(RecordTag<BandRing>) { return record("BandRing", field("points", &BandRing::points)); }

struct UncertaintyBandResult {
  std::string planet;
  std::string line_type;  // "MC", "IC", "ASC", "DSC"
  std::string color;
  std::vector<BandRow> rows;    // latitude ascending
  std::vector<BandRing> rings;  // the rows' outline, split at the antimeridian
  bool operator==(const UncertaintyBandResult&) const = default;
};
constexpr auto describe(RecordTag<UncertaintyBandResult>) {
  using R = UncertaintyBandResult;
  return record("UncertaintyBandResult", field("planet", &R::planet), field("line_type", &R::line_type),
                field("color", &R::color), field("rows", &R::rows), field("rings", &R::rings));
}

struct UncertaintyBandsResult {
  double julian_date = 0.0;          // UTC, the middle of the interval
  double uncertainty_minutes = 0.0;  // N of ±N
  std::vector<UncertaintyBandResult> bands;  // body order, MC, IC, ASC, DSC each
};
constexpr auto describe(RecordTag<UncertaintyBandsResult>) {
  using R = UncertaintyBandsResult;
  return record("UncertaintyBandsResult", field("julian_date", &R::julian_date),
                field("uncertainty_minutes", &R::uncertainty_minutes), field("bands", &R::bands));
}

// The widest uncertainty taken: ±12 h already sweeps every meridian.
inline constexpr double kMaxUncertaintyMinutes = 720.0;

// One body's apparent place and the sidereal time at evenly spaced moments of the interval,
// the first at −N and the last at +N; at least three.
struct BandNodes {
  double minutes = 0.0;  // N
  std::vector<double> right_ascension;  // rad
  std::vector<double> declination;      // rad
  std::vector<double> sidereal_time;    // rad
};

// The four bands of one body from its nodes (minutes > 0).
std::vector<UncertaintyBandResult> calculate_body_bands(Planet planet, const BandNodes& nodes);

// Every band of the moment jd_utc ± minutes. Throws std::invalid_argument unless
// 0 < minutes ≤ kMaxUncertaintyMinutes.
UncertaintyBandsResult calculate_uncertainty_bands(double jd_utc, double minutes);

// Spacing of the nodes the driver computes positions at (the places between are interpolated).
inline constexpr double kBandNodeMinutes = 20.0;

namespace lines_detail {
// The outline of rows (latitude ascending, west ≤ east, continuous longitudes) as rings within
// −180..180: cut at every ±180 + k·360 the edges cross, one ring per connected piece.
std::vector<BandRing> band_rings(const std::vector<BandRow>& rows);
}  // namespace lines_detail

}  // namespace lineatlas
