// Kernels, distances on the sphere, the polyline rules and simplification.
#include <gtest/gtest.h>

#include "scout/geometry.hpp"

namespace lineatlas::scout {
namespace {

constexpr double kMetre = 0.001;  // km

TEST(Kernels, Values) {
  struct Case {
    KernelType k;
    double d, p, want;
  } cases[] = {
      {KernelType::Linear, 0.0, 100.0, 1.0},
      {KernelType::Linear, 50.0, 100.0, 0.5},
      {KernelType::Linear, 100.0, 100.0, 0.0},
      {KernelType::Linear, 250.0, 100.0, 0.0},
      {KernelType::Gaussian, 180.0, 180.0, std::exp(-0.5)},
      {KernelType::Gaussian, 0.0, 180.0, 1.0},
      {KernelType::Exponential, 0.0, 50.0, 1.0},
      {KernelType::Exponential, 50.0, 50.0, std::exp(-1.0)},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(apply_kernel(c.d, c.k, c.p), c.want) << c.d << " " << c.p;
  EXPECT_NEAR(apply_kernel(180.0, KernelType::Gaussian, 180.0), 0.6065, 1e-4);
}

TEST(Distances, HaversineAndSegments) {
  // One degree of a great circle is 6371 * pi / 180 km.
  const double deg = kEarthRadiusKm * kDegToRad;
  EXPECT_NEAR(haversine_km(0, 0, 0, 1), deg, kMetre);
  EXPECT_NEAR(haversine_km(0, 179.5, 0, -179.5), deg, kMetre);
  EXPECT_NEAR(haversine_km(90, 0, -90, 0), 180 * deg, kMetre);
  // Perpendicular foot inside the segment: cross-track; beyond an end: that end.
  EXPECT_NEAR(segment_distance_km(1, 5, 0, 0, 0, 10), deg, kMetre);
  EXPECT_NEAR(segment_distance_km(0, -3, 0, 0, 0, 10), 3 * deg, kMetre);
  EXPECT_NEAR(segment_distance_km(0, 14, 0, 0, 0, 10), 4 * deg, kMetre);
  TrackDistances t = cross_along_track(Site(1, 5), Site(0, 0), Site(0, 10));
  EXPECT_NEAR(t.cross_km, deg, kMetre);
  EXPECT_NEAR(t.along_km, 5 * deg, 1.0);
  EXPECT_LT(cross_along_track(Site(0, -3), Site(0, 0), Site(0, 10)).along_km, 0.0);
}

TEST(Distances, AntimeridianSegmentIsShort) {
  // 170 -> -170 is a 20-degree segment across the antimeridian, not 340 degrees the other way.
  const double deg = kEarthRadiusKm * kDegToRad;
  EXPECT_NEAR(segment_distance_km(0, 180, 0, 170, 0, -170), 0.0, kMetre);
  EXPECT_NEAR(segment_distance_km(1, -175, 0, 170, 0, -170), deg, 1.0);
  EXPECT_NEAR(segment_distance_km(0, 0, 0, 170, 0, -170), 170 * deg, 1.0);
  Segment s = make_segment(Site(0, 170), Site(10, -170));
  ASSERT_EQ(s.pieces, 2);
  EXPECT_DOUBLE_EQ(s.piece[0].b.lat, 5.0);  // crossing latitude halfway
  EXPECT_DOUBLE_EQ(s.piece[0].b.lon, 180.0);
  EXPECT_DOUBLE_EQ(s.piece[1].a.lon, -180.0);
}

TEST(Polyline, Rules) {
  EXPECT_EQ(polyline_distance_km(0, 0, {}), kInfinity);
  EXPECT_NEAR(polyline_distance_km(0, 0, {{0, 1}}), haversine_km(0, 0, 0, 1), 1e-9);
  // The first segment under 10 km ends the search although a later one is closer.
  std::vector<LatLon> pts = {{0.05, -1}, {0.05, 1}, {5, 1}, {0.0, 1}, {0.0, -1}};
  double d = polyline_distance_km(0, 0, pts);
  EXPECT_NEAR(d, 0.05 * kEarthRadiusKm * kDegToRad, 0.01);
  EXPECT_GT(d, 5.0);
  // No segment under 10 km: the true minimum.
  std::vector<LatLon> far = {{1, -1}, {1, 1}, {5, 1}, {0.5, 1}, {0.5, -1}};
  EXPECT_NEAR(polyline_distance_km(0, 0, far), 0.5 * kEarthRadiusKm * kDegToRad, 0.01);
}

TEST(Simplify, RamerDouglasPeucker) {
  EXPECT_EQ(simplify_polyline({{0, 0}, {1, 1}}, 0.1).size(), 2u);
  std::vector<LatLon> straight;
  for (int i = 0; i <= 90; ++i) straight.push_back({i * 2.0 - 89.0, 30.0});
  auto s = simplify_polyline(straight, 0.1);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].lat, -89.0);
  EXPECT_EQ(s[1].lat, 91.0);
  // A bump above tolerance is kept once; below tolerance it goes.
  auto bump = simplify_polyline({{0, 0}, {1, 0.26}, {2, 0.5}, {3, 0.24}, {4, 0}}, 0.1);
  ASSERT_EQ(bump.size(), 3u);
  EXPECT_EQ(bump[1].lat, 2.0);
  // Ties: the earliest farthest point splits.
  auto tie = simplify_polyline({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, 0.5);
  EXPECT_EQ(tie[1].lat, 1.0);
  // First and last coincide: plain distance to the first point.
  EXPECT_EQ(simplify_polyline({{0, 0}, {0, 1}, {0, 0}}, 0.5).size(), 3u);
  // A long wiggly line (every split near one end) does not recurse deeply.
  std::vector<LatLon> zig;
  for (int i = 0; i < 5000; ++i) zig.push_back({i * 1e-3, (i % 2) * 1.0});
  EXPECT_GT(simplify_polyline(zig, 0.1).size(), zig.size() / 2);
}

TEST(PreparedLines, BoundsCentroidAndBuffer) {
  LineData l{"Sun", "MC", 5, std::nullopt, {{-89, 10}, {0, 10}, {89, 10}}};
  SimplifiedLine s = make_simplified_line(l, 500.0);
  EXPECT_EQ(s.polyline.vertices.size(), 2u);
  EXPECT_DOUBLE_EQ(s.centroid.lat, 0.0);
  EXPECT_DOUBLE_EQ(s.centroid.lon, 10.0);
  EXPECT_DOUBLE_EQ(s.buffer_deg, 500.0 / 111.32);
  LineData empty{"Sun", "MC", 5, std::nullopt, {}};
  SimplifiedLine e = make_simplified_line(empty, 500.0);
  EXPECT_EQ(e.box.min_lat, -90.0);
  EXPECT_EQ(e.box.max_lon, 180.0);
  EXPECT_EQ(e.buffer_deg, 0.0);
  EXPECT_EQ(make_optimized_line(empty, 500.0).buffer_deg, 0.0);
  EXPECT_TRUE(box_contains(BoundingBox{0, 10, 170, -170}, 1.0, 5, 175));  // wrapped box
  EXPECT_FALSE(box_contains(BoundingBox{0, 10, 170, -170}, 1.0, 5, 0));
}

TEST(FastDistance, RejectsAndExact) {
  Site p(0.0, 0.0);
  LineData near{"Sun", "MC", 5, std::nullopt, {{-2, 2}, {2, 2}}};
  auto d = fast_line_distance(p, make_simplified_line(near, 500.0), 500.0);
  ASSERT_TRUE(d);
  EXPECT_NEAR(*d, 2 * kEarthRadiusKm * kDegToRad, 0.01);
  // One vertex: never found by the fast distance, found by the box path.
  LineData single{"Sun", "MC", 5, std::nullopt, {{0, 1}}};
  EXPECT_FALSE(fast_line_distance(p, make_simplified_line(single, 500.0), 500.0));
  EXPECT_TRUE(box_line_distance(p, make_optimized_line(single, 500.0), 500.0));
  // Box reject, centroid reject and the 1.2 x max vertex reject.
  LineData far{"Sun", "MC", 5, std::nullopt, {{-10, 20}, {10, 20}}};
  EXPECT_FALSE(fast_line_distance(p, make_simplified_line(far, 500.0), 500.0));
  LineData long_seg{"Sun", "MC", 5, std::nullopt, {{0, -30}, {0, 30}}};  // vertices far, segment passes p
  EXPECT_FALSE(fast_line_distance(Site(1.0, 0.0), make_simplified_line(long_seg, 500.0), 500.0));
  EXPECT_TRUE(box_line_distance(Site(1.0, 0.0), make_optimized_line(long_seg, 500.0), 500.0));
}

}  // namespace
}  // namespace lineatlas::scout
