// A real JPL kernel dropped into the engine: an excerpt of DE430 around 2015-03-02 (bodies 1–10
// relative to the solar-system barycentre, the Moon and the Earth relative to the Earth–Moon
// barycentre; the Earth and the Moon cover JD 2457080.5–2457088.5, the outer planets longer).
//
// The positions the engine computes with it are compared with an independent reading of the
// same file: the test parses the DAF directory itself, evaluates the Chebyshev series as
// Σ c_k cos(k·acos s) (not the engine's recurrence), follows the centres and iterates light
// time to convergence. That gives the geocentric astrometric J2000 direction; the engine's
// apparent-place reduction then takes both the independent vector and the engine's own through
// the same steps, so the comparison isolates the kernel reading (what this file adds).
//
// Kernels are added to the engine for good, so this is a program of its own, and its cases run
// in order inside one test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "astro/earth_orientation.hpp"
#include "astro/ephemeris.hpp"
#include "astro/planets.hpp"
#include "astro/position_pipeline.hpp"
#include "sky_helpers.hpp"

namespace lineatlas {
namespace {

constexpr double kMas = kArcsecToRad / 1000.0;
const std::string kFile = std::string(LINEATLAS_TEST_DATA) + "/de430-2015-03-02.bsp";

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- The independent reading: a minimal DAF directory walk and plain Chebyshev sums. ----

class IndependentDe {
 public:
  explicit IndependentDe(std::vector<std::uint8_t> b) : b_(std::move(b)) {
    // File record: ND at byte 8, NI at 12, FWARD at 76 (this file is little-endian, as the host).
    EXPECT_EQ(i32(8), 2);
    EXPECT_EQ(i32(12), 6);
    for (std::int32_t rec = i32(76); rec != 0;) {
      const std::size_t at = static_cast<std::size_t>(rec - 1) * 1024;
      const int nsum = static_cast<int>(f64(at + 16));
      for (int k = 0; k < nsum; ++k) {
        const std::size_t s = at + 24 + 40 * static_cast<std::size_t>(k);
        Seg seg{f64(s), f64(s + 8), i32(s + 16), i32(s + 20), i32(s + 28), i32(s + 32), i32(s + 36)};
        EXPECT_EQ(seg.type, 2);
        segs_.push_back(seg);
      }
      rec = static_cast<std::int32_t>(f64(at));
    }
  }

  // Target relative to its centre as written in the file.
  Vec3 raw(std::int32_t target, double et) const {
    for (const Seg& s : segs_) {
      if (s.target != target || et < s.start || et > s.end) continue;
      const double init = word(s.last - 3), intlen = word(s.last - 2);
      const int rsize = static_cast<int>(word(s.last - 1)), n = static_cast<int>(word(s.last));
      int rec = static_cast<int>(std::floor((et - init) / intlen));
      rec = std::min(std::max(rec, 0), n - 1);
      const std::int64_t base = s.first + static_cast<std::int64_t>(rec) * rsize;
      const double mid = word(base), radius = word(base + 1);
      const double theta = std::acos(std::clamp((et - mid) / radius, -1.0, 1.0));
      const int ncoef = (rsize - 2) / 3;
      double axis[3];
      for (int a = 0; a < 3; ++a) {
        double sum = 0;
        for (int k = 0; k < ncoef; ++k) sum += word(base + 2 + a * ncoef + k) * std::cos(k * theta);
        axis[a] = sum;
      }
      return {axis[0], axis[1], axis[2]};
    }
    ADD_FAILURE() << "no segment for " << target << " at ET " << et;
    return {};
  }

  // Relative to the solar-system barycentre, through the centres the file names.
  Vec3 ssb(std::int32_t body, double et) const {
    if (body == 0) return {};
    for (const Seg& s : segs_)
      if (s.target == body && et >= s.start && et <= s.end) return plus(raw(body, et), ssb(s.centre, et));
    ADD_FAILURE() << "no segment for " << body;
    return {};
  }

  // Geocentric astrometric vector (light time iterated to convergence), at a TT Julian date.
  Vec3 geocentric(Planet p, double jd) const {
    const double et = (jd - 2451545.0) * 86400.0;
    static const std::map<Planet, std::int32_t> kId = {
        {Planet::Sun, 10},    {Planet::Moon, 301},    {Planet::Mercury, 1}, {Planet::Venus, 2},
        {Planet::Mars, 4},    {Planet::Jupiter, 5},   {Planet::Saturn, 6},  {Planet::Uranus, 7},
        {Planet::Neptune, 8}, {Planet::Pluto, 9}};
    const Vec3 earth = ssb(399, et);
    double tau = 0;
    Vec3 g{};
    for (int i = 0; i < 20; ++i) {
      g = minus(ssb(kId.at(p), et - tau * 86400.0), earth);
      tau = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z) / kAuKm / kLightAuPerDay;
    }
    return g;
  }

 private:
  struct Seg {
    double start, end;
    std::int32_t target, centre, type, first, last;
  };
  static Vec3 plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  static Vec3 minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  std::int32_t i32(std::size_t at) const {
    std::int32_t v;
    std::memcpy(&v, b_.data() + at, 4);
    return v;
  }
  double f64(std::size_t at) const {
    double v;
    std::memcpy(&v, b_.data() + at, 8);
    return v;
  }
  double word(std::int64_t n) const { return f64(static_cast<std::size_t>(n - 1) * 8); }

  std::vector<std::uint8_t> b_;
  std::vector<Seg> segs_;
};

// ---- Helpers. ----

using test::Instant;
using test::at_tt;
using test::separation;

// The pipeline's apparent place of a geocentric J2000 vector (its kernel path).
PlanetaryPosition apparent(Planet p, const Vec3& v, const Instant& in) {
  const double r = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const ApparentPlace a =
      precess_and_compute_ecliptic(std::atan2(v.y, v.x), std::asin(v.z / r), in.jd_tt, in.eps, in.nut, true);
  return {p, a.ra, a.dec, a.ecliptic_longitude * kRadToDeg};
}

using Sky = std::vector<PlanetaryPosition>;
Sky sky(const Instant& in) {
  Sky out;
  for (int p = 0; p < kPlanetCount; ++p)
    out.push_back(calculate_planetary_position_tt(static_cast<Planet>(p), in.jd_tt, in.eps, in.nut));
  return out;
}

void expect_same_sky(const Sky& a, const Sky& b, const char* what) {
  for (int p = 0; p < kPlanetCount; ++p) {
    EXPECT_EQ(a[p].right_ascension, b[p].right_ascension) << what << " " << planet_to_string(a[p].planet);
    EXPECT_EQ(a[p].declination, b[p].declination) << what << " " << planet_to_string(a[p].planet);
    EXPECT_EQ(a[p].ecliptic_longitude, b[p].ecliptic_longitude) << what << " " << planet_to_string(a[p].planet);
  }
}

// Damaged copies of the file.
std::vector<std::vector<std::uint8_t>> damaged_copies(const std::vector<std::uint8_t>& good) {
  const auto patch = [&](std::size_t at, const void* v, std::size_t n) {
    std::vector<std::uint8_t> b = good;
    std::memcpy(b.data() + at, v, n);
    return b;
  };
  const std::int32_t three = 3, beyond = 999999;
  const double moved = 1.0e9;
  return {
      std::vector<std::uint8_t>(good.begin(), good.begin() + 9000),               // cut in the last segment
      std::vector<std::uint8_t>(good.begin(), good.end() - 1),                    // one byte short
      std::vector<std::uint8_t>(good.begin(), good.begin() + 3000),               // cut before the summaries
      patch(0, "DAF/PCK ", 8),                                                    // another file kind
      patch(8, &three, 4),                                                        // ND
      patch(3 * 1024 + 24 + 36, &beyond, 4),                                      // a summary's last word
      patch((641 - 1) * 8, &moved, 8),                                            // Mercury's record MID
  };
}

// ---- The test. ----

TEST(JplKernel, DropsInReadsAsJplWroteItAndFallsBackOutsideIt) {
  const std::vector<std::uint8_t> bytes = read_bytes(kFile);
  ASSERT_EQ(bytes.size(), 9376u);
  const IndependentDe de(bytes);
  const double dates[] = {2457081.0, 2457083.25, 2457086.5, 2457088.0};
  const double outside = 2457070.5;  // before every segment of the file
  const double partly = 2457095.0;   // Mars … Pluto covered, the Earth and the Moon not

  // The embedded kernels' answers before the file is added.
  std::vector<Sky> embedded;
  for (double d : dates) embedded.push_back(sky(at_tt(d)));
  const Sky embedded_outside = sky(at_tt(outside)), embedded_partly = sky(at_tt(partly));

  // 1. Damaged copies are refused with their reason; nothing changes.
  int copy = 0;
  for (const auto& bad : damaged_copies(bytes)) {
    SCOPED_TRACE("damaged copy " + std::to_string(copy++));
    std::string why;
    EXPECT_FALSE(init_spk_bytes(bad, {}, &why));
    EXPECT_NE(why.find("planets: not a usable SPK kernel: "), std::string::npos) << why;
    EXPECT_NE(why.find("the embedded kernels stay in use"), std::string::npos) << why;
  }
  EXPECT_TRUE(added_spk_kernels().empty());
  expect_same_sky(sky(at_tt(dates[0])), embedded[0], "after refusals");
  EXPECT_EQ(position_source_tt(Planet::Mars, dates[0]), "embedded");

  // 2. The real file drops in.
  std::string why;
  ASSERT_TRUE(init_spk_bytes(bytes, {}, &why)) << why;
  ASSERT_TRUE(init_spk_bytes(bytes, {}, &why)) << why;  // the same file again: not added twice
  EXPECT_EQ(added_spk_kernels(), std::vector<std::string>{"planets"});

  // 3. It answers for every body it holds, as an independent reading of the file does (1 mas),
  //    and agrees with the embedded kernels a little above the figures measured for them
  //    (largest here: Sun 0.024″, Mercury 0.019″, Venus 0.020″, Mars 0.025″, Moon 0.083″,
  //    Jupiter 0.18″, Saturn 0.26″, Uranus 0.51″, Neptune 1.03″, Pluto 0.21″).
  struct Limit {
    Planet p;
    double vs_embedded_arcsec;
  } limits[] = {
      {Planet::Sun, 0.03},    {Planet::Moon, 0.1},     {Planet::Mercury, 0.03}, {Planet::Venus, 0.03},
      {Planet::Mars, 0.03},   {Planet::Jupiter, 0.3},  {Planet::Saturn, 0.35},  {Planet::Uranus, 0.6},
      {Planet::Neptune, 1.2}, {Planet::Pluto, 0.3},
  };
  for (std::size_t i = 0; i < std::size(dates); ++i) {
    const Instant in = at_tt(dates[i]);
    const Sky with_file = sky(in);
    for (const Limit& l : limits) {
      SCOPED_TRACE(std::string(planet_to_string(l.p)) + " at JD " + std::to_string(dates[i]));
      const auto p = static_cast<std::size_t>(l.p);
      EXPECT_EQ(position_source_tt(l.p, dates[i]), "kernel:planets");
      const PlanetaryPosition independent = apparent(l.p, de.geocentric(l.p, dates[i]), in);
      EXPECT_LT(separation(with_file[p], independent), 1.0 * kMas);
      EXPECT_LT(std::fabs(with_file[p].ecliptic_longitude - independent.ecliptic_longitude) * 3600.0, 0.001);
      EXPECT_LT(separation(with_file[p], embedded[i][p]), l.vs_embedded_arcsec * kArcsecToRad);
    }
    // The osculating nodes come from the file's Moon; Chiron is not in it.
    EXPECT_EQ(position_source_tt(Planet::NorthNode, dates[i]), "kernel:planets");
    EXPECT_LT(std::fabs(with_file[11].ecliptic_longitude - embedded[i][11].ecliptic_longitude), 1.0 / 3600.0);
    EXPECT_EQ(position_source_tt(Planet::Chiron, dates[i]), "embedded");
  }

  // 4. Outside its span the embedded kernels answer, exactly as before; where it covers only
  //    some bodies, those come from it and the rest from the embedded kernels.
  expect_same_sky(sky(at_tt(outside)), embedded_outside, "outside the file");
  for (int p = 0; p < kPlanetCount; ++p)
    EXPECT_EQ(position_source_tt(static_cast<Planet>(p), outside), "embedded") << p;
  const Sky partly_now = sky(at_tt(partly));
  for (Planet p : {Planet::Mars, Planet::Jupiter, Planet::Pluto}) {
    EXPECT_EQ(position_source_tt(p, partly), "kernel:planets") << planet_to_string(p);
    const auto i = static_cast<std::size_t>(p);
    EXPECT_LT(separation(partly_now[i], embedded_partly[i]), 1.2 * kArcsecToRad) << planet_to_string(p);
  }
  for (Planet p : {Planet::Sun, Planet::Moon, Planet::Mercury}) {
    EXPECT_EQ(position_source_tt(p, partly), "embedded") << planet_to_string(p);
    const auto i = static_cast<std::size_t>(p);
    EXPECT_EQ(partly_now[i].right_ascension, embedded_partly[i].right_ascension) << planet_to_string(p);
  }
  // Far outside every kernel: the theories, without error.
  EXPECT_EQ(position_source_tt(Planet::Sun, 2561117.5), "theory");

  // 5. A damaged copy offered now changes nothing either.
  const Sky before = sky(at_tt(dates[1]));
  for (const auto& bad : damaged_copies(bytes)) EXPECT_FALSE(init_spk_bytes({}, bad));
  EXPECT_EQ(added_spk_kernels(), std::vector<std::string>{"planets"});
  expect_same_sky(sky(at_tt(dates[1])), before, "after late refusals");
}

}  // namespace
}  // namespace lineatlas
