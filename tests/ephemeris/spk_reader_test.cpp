// The DAF/SPK reader on small kernels written by the tests: known type 2 and type 21 values in
// both byte orders, rejected files, skipped segments, segment and record boundaries.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "astro/ephemeris.hpp"
#include "astro/spk.hpp"
#include "daf_writer.hpp"

namespace lineatlas {
namespace {

using gen::DafSegmentOut;
using gen::DafWriter;
using gen::type2_segment;

constexpr double kDay = 86400.0;

// One type 2 segment, target 5 wrt 0, two records of 10 days from ET 0, three coefficients per
// axis: record r has x = (r+1)·(1, 2, 3) in s, y = 10 + s², z = −s.
DafSegmentOut simple_type2(int target = 5, int centre = 0) {
  std::vector<double> c;
  for (int r = 0; r < 2; ++r) {
    const double k = r + 1;
    c.insert(c.end(), {1 * k, 2 * k, 3 * k});   // x = k(1 + 2s + 3(2s² − 1))
    c.insert(c.end(), {10.5, 0.0, 0.5});        // y = 10.5 + 0.5(2s² − 1) = 10 + s²
    c.insert(c.end(), {0.0, -1.0, 0.0});        // z = −s
  }
  return type2_segment("TEST", target, centre, 0.0, 10 * kDay, 3, c);
}

double expect_x(int record, double s) { return (record + 1) * (1 + 2 * s + 3 * (2 * s * s - 1)); }

double jd_of_et(double et) { return 2451545.0 + et / kDay; }

SpkKernel parse_ok(const std::vector<std::uint8_t>& bytes) {
  std::string why;
  auto k = SpkKernel::parse(bytes, &why);
  EXPECT_TRUE(k.has_value()) << why;
  if (!k) std::abort();
  return std::move(*k);
}

TEST(SpkReader, Type2KnownValuesInBothByteOrders) {
  for (bool le : {true, false}) {
    DafWriter w(le);
    w.add(simple_type2());
    const SpkKernel k = parse_ok(w.bytes());
    EXPECT_EQ(k.little_endian(), le);
    ASSERT_EQ(k.segments().size(), 1u);
    struct Case {
      double et;
      int record;
      double s;
    } cases[] = {
        {0.0, 0, -1.0},                // segment start
        {2.5 * kDay, 0, -0.5},
        {10 * kDay, 1, -1.0},          // record boundary: the later record
        {17.5 * kDay, 1, 0.5},
        {20 * kDay, 1, 1.0},           // segment end: last record, s = 1
    };
    for (const Case& c : cases) {
      const auto v = k.evaluate(5, 0, jd_of_et(c.et));
      ASSERT_TRUE(v) << "ET " << c.et;
      EXPECT_NEAR(v->x, expect_x(c.record, c.s), 1e-9) << "ET " << c.et << (le ? " LE" : " BE");
      EXPECT_NEAR(v->y, 10 + c.s * c.s, 1e-9);
      EXPECT_NEAR(v->z, -c.s, 1e-9);
    }
    EXPECT_FALSE(k.evaluate(5, 0, jd_of_et(-1.0)));         // a moment before the start
    EXPECT_FALSE(k.evaluate(5, 0, jd_of_et(20 * kDay + 1)));  // after the end
    EXPECT_FALSE(k.evaluate(5, 3, jd_of_et(kDay)));          // no such body pair
  }
}

// Type 21 record with MAXDIM 2: the difference table then describes a cubic, position =
// p + vΔ + DT1·Δ²/2 + DT2·Δ³/(6·G1) per axis (Δ = ET − TL).
std::vector<double> type21_record(double tl, double g1, double p, double v, double dt1, double dt2) {
  std::vector<double> r{tl, g1, 1.0};
  for (int a = 0; a < 3; ++a) r.insert(r.end(), {p * (a + 1), v});
  for (int a = 0; a < 3; ++a) r.insert(r.end(), {dt1, dt2});
  r.insert(r.end(), {3.0, 2.0, 2.0, 2.0});  // KQMAX1, KQ(x, y, z)
  return r;
}

double cubic(double p, double v, double dt1, double dt2, double g1, double d) {
  return p + v * d + dt1 * d * d / 2 + dt2 * d * d * d / (6 * g1);
}

DafSegmentOut type21_segment() {
  // Two records: TL 0 and TL 100 s, final epochs 100 s and 200 s.
  DafSegmentOut s{"T21", 0.0, 200.0, 20002060, 10, 1, 21, {}};
  auto r0 = type21_record(0.0, 50.0, 1000.0, 2.0, 0.5, 0.25);
  auto r1 = type21_record(100.0, 40.0, 5000.0, -3.0, 0.1, 0.2);
  s.words = r0;
  s.words.insert(s.words.end(), r1.begin(), r1.end());
  s.words.insert(s.words.end(), {100.0, 200.0, 2.0, 2.0});  // epochs, MAXDIM, N
  return s;
}

TEST(SpkReader, Type21KnownValuesAndEpochBoundary) {
  for (bool le : {true, false}) {
    DafWriter w(le, "SMB_SPK_FILE");
    w.add(type21_segment());
    const SpkKernel k = parse_ok(w.bytes());
    ASSERT_EQ(k.segments().size(), 1u);
    struct Case {
      double et;
      double tl, g1, p, v, dt1, dt2;
    } cases[] = {
        {30.0, 0, 50, 1000, 2, 0.5, 0.25},
        {99.0, 0, 50, 1000, 2, 0.5, 0.25},
        {100.0, 100, 40, 5000, -3, 0.1, 0.2},  // ET equal to an epoch: the record after it
        {200.0, 100, 40, 5000, -3, 0.1, 0.2},  // last epoch: clamped to the last record
    };
    for (const Case& c : cases) {
      const auto got = k.evaluate_et(20002060, 10, c.et);
      ASSERT_TRUE(got);
      const double d = c.et - c.tl;
      EXPECT_NEAR(got->x, cubic(c.p, c.v, c.dt1, c.dt2, c.g1, d), 1e-9) << c.et;
      EXPECT_NEAR(got->z, cubic(3 * c.p, c.v, c.dt1, c.dt2, c.g1, d), 1e-9) << c.et;
    }
  }
}

TEST(SpkReader, RejectsBadContainers) {
  DafWriter w;
  w.add(simple_type2());
  const std::vector<std::uint8_t> good = w.bytes();
  const auto patch_i32 = [](std::vector<std::uint8_t> b, std::size_t at, std::int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"shorter than a record", std::vector<std::uint8_t>(good.begin(), good.begin() + 1000)},
      {"empty", {}},
      {"identification word", [&] { auto b = good; std::memcpy(b.data(), "DAF/PCK ", 8); return b; }()},
      {"ND = 3", patch_i32(good, 8, 3)},
      {"NI = 5", patch_i32(good, 12, 5)},
      {"FWARD = 0", patch_i32(good, 76, 0)},
      {"FWARD < 0", patch_i32(good, 76, -4)},
  };
  for (const Case& c : cases) EXPECT_FALSE(SpkKernel::parse(c.bytes)) << c.what;
}

TEST(SpkReader, SkipsUnknownTypesAndBadSegments) {
  DafWriter w;
  DafSegmentOut t3 = simple_type2(7);
  t3.type = 3;  // a type 3 record holds 2 + 6n words: 11 does not fit
  w.add(t3);
  DafSegmentOut t13 = simple_type2(6);
  t13.type = 13;  // Hermite records: not read
  w.add(t13);
  DafSegmentOut bad_rsize = simple_type2(8);
  bad_rsize.words[bad_rsize.words.size() - 2] = 12;  // (RSIZE − 2) not divisible by 3
  w.add(bad_rsize);
  DafSegmentOut zero_len = simple_type2(9);
  zero_len.words[zero_len.words.size() - 3] = 0;  // INTLEN 0
  w.add(zero_len);
  w.add(simple_type2(5));
  const SpkKernel k = parse_ok(w.bytes());
  ASSERT_EQ(k.segments().size(), 1u);
  EXPECT_EQ(k.segments()[0].target, 5);
  EXPECT_TRUE(k.evaluate(5, 0, jd_of_et(kDay)));
  EXPECT_FALSE(k.evaluate(7, 0, jd_of_et(kDay)));
  // A user's file is read strictly: the same file is refused, naming the first bad segment.
  std::string why;
  EXPECT_FALSE(SpkKernel::parse_checked(w.bytes(), &why));
  EXPECT_NE(why.find("segment 1 (type 3, body 7 relative to 0): record size does not fit the type"), std::string::npos)
      << why;
}

// Type 3: the position coefficients of simple_type2, then velocity coefficients that must not
// be read as positions.
DafSegmentOut simple_type3() {
  const DafSegmentOut t2 = simple_type2();
  DafSegmentOut s = t2;
  s.type = 3;
  s.words.clear();
  for (int r = 0; r < 2; ++r) {
    const auto rec = t2.words.begin() + r * 11;
    s.words.insert(s.words.end(), rec, rec + 11);                   // MID, RADIUS, x, y, z
    s.words.insert(s.words.end(), {9e9, 9e9, 9e9, -9e9, -9e9, -9e9, 7e7, 7e7, 7e7});  // vx, vy, vz
  }
  s.words.insert(s.words.end(), {0.0, 10 * kDay, 20.0, 2.0});  // INIT, INTLEN, RSIZE, N
  return s;
}

TEST(SpkReader, Type3PositionsInBothByteOrders) {
  for (bool le : {true, false}) {
    DafWriter w(le);
    w.add(simple_type3());
    const SpkKernel k = parse_ok(w.bytes());
    ASSERT_EQ(k.segments().size(), 1u);
    EXPECT_EQ(k.segments()[0].ncoef, 3u);
    for (double et : {0.0, 2.5 * kDay, 10 * kDay, 20 * kDay}) {
      const int record = et < 10 * kDay ? 0 : 1;
      const double s = (et - (record * 10 + 5) * kDay) / (5 * kDay);
      const auto v = k.evaluate_et(5, 0, et);
      ASSERT_TRUE(v) << et;
      EXPECT_NEAR(v->x, expect_x(record, s), 1e-9) << et;
      EXPECT_NEAR(v->y, 10 + s * s, 1e-9) << et;
      EXPECT_NEAR(v->z, -s, 1e-9) << et;
    }
    EXPECT_TRUE(SpkKernel::parse_checked(w.bytes()));
  }
}

TEST(SpkReader, CheckedParseRefusesWhatTheLenientParseWouldHalfRead) {
  DafWriter w;
  w.add(simple_type2(5));
  std::vector<double> big(3 * 3 * 200, 1.0);
  w.add(type2_segment("BIG", 6, 0, 0.0, kDay, 3, big));
  const std::vector<std::uint8_t> good = w.bytes();
  std::string why;
  ASSERT_TRUE(SpkKernel::parse_checked(good, &why)) << why;
  const auto with_word = [&](std::size_t word, double v) {
    std::vector<std::uint8_t> b = good;
    std::memcpy(b.data() + (word - 1) * 8, &v, 8);
    return b;
  };
  const std::size_t data = 3 * 128 + 1;  // first data word: after the file, summary and name records
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"cut inside the second segment", std::vector<std::uint8_t>(good.begin(), good.end() - 4096), "truncated"},
      {"record 2 of the first segment moved", with_word(data + 11, 123.0), "record 2 is not where"},
      {"zero radius", with_word(data + 1, 0.0), "record 1 is not where"},
      {"N larger than the data", with_word(data + 2 * 11 + 3, 1.0e6), "past the end of the file"},
      {"no segment of a type read here",
       [] { DafWriter v; DafSegmentOut s = simple_type2(); s.type = 1; v.add(s); return v.bytes(); }(),
       "no segment of type 2, 3 or 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    why.clear();
    EXPECT_FALSE(SpkKernel::parse_checked(c.bytes, &why));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
  // The embedded kernels' lenient reading keeps what fits of the cut file.
  EXPECT_TRUE(SpkKernel::parse(cases[0].bytes));
}

TEST(SpkReader, TruncatedFileKeepsTheSegmentsThatFit) {
  DafWriter w;
  w.add(simple_type2(5));
  std::vector<double> big(3 * 3 * 200, 1.0);  // 200 records: several kilobytes
  w.add(type2_segment("BIG", 6, 0, 0.0, kDay, 3, big));
  std::vector<std::uint8_t> bytes = w.bytes();
  bytes.resize(bytes.size() - 4096);  // cut inside the second segment
  const SpkKernel k = parse_ok(bytes);
  EXPECT_TRUE(k.evaluate(5, 0, jd_of_et(kDay)));
  EXPECT_FALSE(k.evaluate(6, 0, jd_of_et(kDay)));
}

TEST(SpkReader, FirstCoveringSegmentInFileOrderAnswers) {
  DafWriter w;
  std::vector<double> a(9, 0.0), b(9, 0.0);
  a[0] = 1.0;  // x = 1 over [0, 10 d]
  b[0] = 2.0;  // x = 2 over [10 d, 20 d]
  w.add(type2_segment("A", 5, 0, 0.0, 10 * kDay, 3, a));
  w.add(type2_segment("B", 5, 0, 10 * kDay, 10 * kDay, 3, b));
  const SpkKernel k = parse_ok(w.bytes());
  EXPECT_EQ(k.evaluate_et(5, 0, 10 * kDay)->x, 1.0);  // shared boundary: listed first
  EXPECT_EQ(k.evaluate_et(5, 0, 10 * kDay + 1)->x, 2.0);
  EXPECT_EQ(k.evaluate_et(5, 0, 0.0)->x, 1.0);
}

TEST(SpkReader, ZeroRadiusRecordYieldsNothingAndLaterSegmentsAreTried) {
  DafWriter w;
  DafSegmentOut broken = simple_type2(5);
  broken.words[1] = 0.0;  // RADIUS of record 0
  w.add(broken);
  std::vector<double> c(9, 0.0);
  c[0] = 42.0;
  w.add(type2_segment("FALLBACK", 5, 0, 0.0, 20 * kDay, 3, c));
  const SpkKernel k = parse_ok(w.bytes());
  EXPECT_EQ(k.evaluate_et(5, 0, kDay)->x, 42.0);       // record 0 broken: next segment
  EXPECT_NEAR(k.evaluate_et(5, 0, 15 * kDay)->x, expect_x(1, 0.0), 1e-12);
}

TEST(SpkReader, EmbeddedCorruptKernelStopsWithItsMessage) {
  std::vector<std::uint8_t> junk(2048, 0x41);
  EXPECT_DEATH(parse_embedded_kernel(junk, "planets_small.bsp"),
               "embedded planets_small.bsp failed to parse \xE2\x80\x94 binary is corrupt");
  EXPECT_DEATH(parse_embedded_kernel({}, "chiron.bsp"), "embedded chiron.bsp failed to parse");
}

// ---- Geocentric vectors on a small kernel with the layout of a JPL planetary kernel. ----

// Straight-line motion x = x0 + vx·(ET in days) over [−50 d, 50 d], one record.
DafSegmentOut linear(int target, int centre, Vec3 p0, Vec3 v_per_day) {
  const double half = 50 * kDay;  // record radius, s
  // In s ∈ [−1, 1]: ET = s·half, so x = x0 + vx·s·half/kDay.
  std::vector<double> c{p0.x, v_per_day.x * half / kDay, 0, p0.y, v_per_day.y * half / kDay, 0,
                        p0.z, v_per_day.z * half / kDay, 0};
  return type2_segment("L", target, centre, -half, 2 * half, 3, c);
}

struct MiniEphemeris {
  SpkKernel planets, chiron;
};

MiniEphemeris mini() {
  DafWriter p;
  p.add(linear(3, 0, {1.0e8, 0, 0}, {0, 2.5e6, 0}));    // EMB
  p.add(linear(399, 3, {-4000, 0, 0}, {0, 0, 0}));      // Earth about the EMB
  p.add(linear(301, 3, {380000, 0, 0}, {0, 0, 0}));     // Moon about the EMB
  p.add(linear(10, 0, {500, 0, 0}, {0, 0, 0}));         // Sun
  p.add(linear(5, 0, {7.0e8, 1.0e8, 0}, {0, 1.1e6, 0}));  // a body moving in y
  DafWriter c(true, "SMB_SPK_FILE");
  c.add(linear(20002060, 10, {0, 1.5e9, 0}, {1.0e6, 0, 0}));
  return {parse_ok(p.bytes()), parse_ok(c.bytes())};
}

TEST(KernelVectors, PlanetWithLightTimeAgainstAFixedEarth) {
  const MiniEphemeris m = mini();
  const double t = 2451545.0;
  const auto v = spk_vectors::planet_position_km(m.planets, t, 5);
  ASSERT_TRUE(v);
  // Earth at t: (1e8 − 4000, 0, 0). Body at t − τ with τ = |geo|/c.
  const Vec3 earth{1.0e8 - 4000, 0, 0};
  double tau = 0;
  Vec3 geo{};
  for (int i = 0; i < 10; ++i) {
    geo = {7.0e8 - earth.x, 1.0e8 + 1.1e6 * (-tau), 0};
    tau = std::sqrt(geo.x * geo.x + geo.y * geo.y) / kAuKm / kLightAuPerDay;
  }
  EXPECT_NEAR(v->x, geo.x, 1e-3);
  EXPECT_NEAR(v->y, geo.y, 1.0);  // three re-evaluations: converged well below a kilometre
  const auto sun = spk_vectors::planet_position_km(m.planets, t, 10);
  ASSERT_TRUE(sun);
  EXPECT_NEAR(sun->x, 500 - earth.x, 1e-6);
}

TEST(KernelVectors, MoonStateAndCoverageEdges) {
  const MiniEphemeris m = mini();
  const double t = 2451545.0;
  const auto g = spk_vectors::moon_earth_geometric_km(m.planets, t);
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->x, 384000.0);
  const auto st = spk_vectors::moon_earth_state_vector_j2000_km(m.planets, t);
  ASSERT_TRUE(st);
  EXPECT_NEAR(st->velocity.x, 0.0, 1e-9);
  // Within one second of the end of coverage the velocity is missing: no state.
  EXPECT_FALSE(spk_vectors::moon_earth_state_vector_j2000_km(m.planets, t + 50.0 - 0.5 / 86400.0));
  EXPECT_TRUE(spk_vectors::moon_earth_geometric_km(m.planets, t + 50.0 - 0.5 / 86400.0));
  // A moment before the start: nothing for any body.
  EXPECT_FALSE(spk_vectors::planet_position_km(m.planets, t - 50.0 - 1e-6, 10));
  EXPECT_FALSE(spk_vectors::moon_position_km(m.planets, t - 50.0 - 1e-6));
  // The astrometric Moon: Moon at t − τ, EMB motion over τ included.
  const auto moon = spk_vectors::moon_position_km(m.planets, t);
  ASSERT_TRUE(moon);
  const double tau = 384000.0 / kAuKm / kLightAuPerDay;
  EXPECT_NEAR(moon->y, -2.5e6 * tau, 1e-3);
}

// One sky written three ways: as a JPL planetary kernel (bodies about the barycentre, the Earth
// and the Moon about theirs), as a Horizons-style file (the Earth about the Sun, the Moon about
// the Earth, a planet about the Sun in a type 3 segment, no Earth–Moon barycentre), and with the
// Moon alone about the Earth–Moon barycentre. Every vector the pipeline asks for is the same.
TEST(KernelVectors, CentreChainsGiveTheSameSkyWhateverTheLayout) {
  const Vec3 sun{500, 0, 0}, emb{1.0e8, 0, 0}, planet{7.0e8, 1.0e8, 0}, moon_earth{384000, 1000, 0};
  const double r = kEarthMoonMassRatio;
  const Vec3 earth_emb{-moon_earth.x / (1 + r), -moon_earth.y / (1 + r), 0};
  const Vec3 moon_emb{moon_earth.x * r / (1 + r), moon_earth.y * r / (1 + r), 0};
  const Vec3 earth{emb.x + earth_emb.x, emb.y + earth_emb.y, 0};
  const Vec3 still{0, 0, 0};
  const auto minus = [](Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; };

  DafWriter jpl;
  jpl.add(linear(3, 0, emb, {0, 2.5e6, 0}));
  jpl.add(linear(399, 3, earth_emb, still));
  jpl.add(linear(301, 3, moon_emb, still));
  jpl.add(linear(10, 0, sun, still));
  jpl.add(linear(5, 0, planet, {0, 1.1e6, 0}));

  DafWriter horizons;
  horizons.add(linear(10, 0, sun, still));
  horizons.add(linear(399, 10, minus(earth, sun), {0, 2.5e6, 0}));
  horizons.add(linear(301, 399, moon_earth, still));
  DafSegmentOut p3 = linear(5, 10, minus(planet, sun), {0, 1.1e6, 0});  // as type 3: velocity blocks
  p3.type = 3;
  std::vector<double> words(p3.words.begin(), p3.words.begin() + 11);
  words.insert(words.end(), {1e12, 0, 0, 1e12, 0, 0, 1e12, 0, 0});
  words.insert(words.end(), {p3.words[11], p3.words[12], 20.0, 1.0});
  p3.words = words;
  horizons.add(p3);

  DafWriter moon_only;
  moon_only.add(linear(3, 0, emb, {0, 2.5e6, 0}));
  moon_only.add(linear(301, 3, moon_emb, still));
  moon_only.add(linear(10, 0, sun, still));
  moon_only.add(linear(5, 0, planet, {0, 1.1e6, 0}));

  const SpkKernel a = parse_ok(jpl.bytes()), b = parse_ok(horizons.bytes()), c = parse_ok(moon_only.bytes());
  const double t = 2451545.0 + 3.0;
  const auto near = [](const std::optional<Vec3>& x, const std::optional<Vec3>& y, double tol) {
    ASSERT_TRUE(x);
    ASSERT_TRUE(y);
    EXPECT_NEAR(x->x, y->x, tol);
    EXPECT_NEAR(x->y, y->y, tol);
    EXPECT_NEAR(x->z, y->z, tol);
  };
  for (const SpkKernel* k : {&b, &c}) {
    SCOPED_TRACE(k == &b ? "Horizons layout" : "Moon only");
    const KernelSet set{k}, ref{&a};
    near(set.vector(399, 3, t), ref.vector(399, 3, t), 1e-6);
    near(set.vector(301, 3, t), ref.vector(301, 3, t), 1e-6);
    near(set.vector(3, 0, t), ref.vector(3, 0, t), 1e-6);
    near(spk_vectors::planet_position_km(set, t, 5), spk_vectors::planet_position_km(ref, t, 5), 1e-5);
    near(spk_vectors::planet_position_km(set, t, 10), spk_vectors::planet_position_km(ref, t, 10), 1e-5);
    near(spk_vectors::moon_position_km(set, t), spk_vectors::moon_position_km(ref, t), 1e-6);
    const auto st = spk_vectors::moon_earth_state_vector_j2000_km(set, t);
    ASSERT_TRUE(st);
    EXPECT_NEAR(st->position.x, moon_earth.x, 1e-6);
  }
  // A chain with a missing link (the Sun, centre of the planet) gives nothing.
  DafWriter broken;
  broken.add(linear(5, 10, planet, still));
  broken.add(linear(399, 0, earth, still));
  const SpkKernel d = parse_ok(broken.bytes());
  EXPECT_FALSE(KernelSet{&d}.vector(5, 0, t));
}

TEST(KernelVectors, TheFirstKernelCoveringABodyAnswersForIt) {
  // `late` covers only the planet and only for ten days; the full kernel answers the rest.
  const MiniEphemeris m = mini();
  DafWriter w;
  w.add(type2_segment("P", 5, 0, 0.0, 10 * kDay, 3, {1, 0, 0, 2, 0, 0, 3, 0, 0}));
  const SpkKernel late = parse_ok(w.bytes());
  const KernelSet set{&late, &m.planets};
  std::size_t which = 9;
  const auto inside = set.vector(5, 0, jd_of_et(5 * kDay), &which);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->x, 1.0);
  EXPECT_EQ(which, 0u);
  ASSERT_TRUE(set.vector(5, 0, jd_of_et(20 * kDay), &which));
  EXPECT_EQ(which, 1u);
  ASSERT_TRUE(set.vector(10, 0, jd_of_et(5 * kDay), &which));
  EXPECT_EQ(which, 1u);
  std::size_t body_from = 9;
  ASSERT_TRUE(spk_vectors::planet_position_km(set, jd_of_et(5 * kDay), 5, &body_from));
  EXPECT_EQ(body_from, 0u);
}

TEST(KernelVectors, ChironCountersAndFailureReason) {
  const MiniEphemeris m = mini();
  ChironCounters c;
  const double t = 2451545.0;
  EXPECT_TRUE(spk_vectors::chiron_position_km(m.planets, m.chiron, t, c));
  EXPECT_EQ(spk_vectors::chiron_kernel_failure_reason(m.chiron, t), 3);
  // Chiron covered but the planets kernel is not: evaluation failure.
  DafWriter small(true, "SMB_SPK_FILE");
  small.add(type2_segment("C", 20002060, 10, -200 * kDay, 400 * kDay, 3, std::vector<double>(9, 1.0)));
  const SpkKernel wide = parse_ok(small.bytes());
  EXPECT_FALSE(spk_vectors::chiron_position_km(m.planets, wide, t + 100, c));
  // Past the end of the Chiron kernel (planets still cover): out of coverage.
  DafWriter shorter(true, "SMB_SPK_FILE");
  shorter.add(type2_segment("C", 20002060, 10, -50 * kDay, 49 * kDay, 3, std::vector<double>(9, 1.0)));
  const SpkKernel sk = parse_ok(shorter.bytes());
  EXPECT_FALSE(spk_vectors::chiron_position_km(m.planets, sk, t + 49.5, c));
  EXPECT_EQ(spk_vectors::chiron_kernel_failure_reason(sk, t + 49.5), 2);
  EXPECT_EQ(c.json(),
            "{\"spk_hits\":1,\"fallback_no_kernel\":0,\"fallback_out_of_coverage\":1,\"fallback_eval_failed\":1,"
            "\"fallback_external_failed\":0,\"fallback_spk_not_loaded\":0}");
  c.reset();
  EXPECT_EQ(c.spk_hits.load(), 0u);
  EXPECT_EQ(c.fallback_eval_failed.load(), 0u);
}

}  // namespace
}  // namespace lineatlas
