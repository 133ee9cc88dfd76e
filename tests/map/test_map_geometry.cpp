// Cutting lines for a flat map, the projections and their fit, the base map reader and the line
// styles, without the tool.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "astro/planets.hpp"
#include "cli/map/base_map.hpp"
#include "cli/map/cut.hpp"
#include "cli/map/projection.hpp"
#include "cli/map/render.hpp"
#include "cli/map/styles.hpp"
#include "lines/all_lines.hpp"

namespace lineatlas::map {
namespace {

// A file that can't be opened is recorded as a failure, but the function still returns, with an
// empty string, so the caller's parse or search then fails as well.
std::string slurp(const std::string& path) {
  std::ifstream f(path);
  EXPECT_TRUE(f) << path;
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// ---- cutting: the table the interface's cutLine is tested on too ------------------------------

TEST(MapCut, SharedCasesCutAsTheInterfaceDoes) {
  const auto cases = nlohmann::json::parse(slurp(LINEATLAS_APP_DIR "/map/flat/fixtures/cut-cases.json"));
  // An emptied or truncated table would let the loop below pass without checking anything, so more
  // than five cases are required first.
  ASSERT_GT(cases.size(), 5u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    std::vector<GeoPoint> pts;
    // JSON has no NaN, so a coordinate that isn't a number (null, for example) becomes NAN here.
    // That is how the table feeds undefined points to cut_line.
    for (const auto& p : c.at("points"))
      pts.push_back({p[0].is_number() ? p[0].get<double>() : NAN, p[1].is_number() ? p[1].get<double>() : NAN});
    CutOptions o;
    const auto& opt = c.at("options");
    // A case that leaves an option out runs with these values, 0 for the jump and 90 for the
    // latitude limit.
    o.max_latitude_jump = opt.value("maxLatitudeJump", 0.0);
    o.max_latitude = opt.value("maxLatitude", 90.0);
    const auto got = cut_line(pts, o);
    const auto& want = c.at("pieces");
    // The piece count, and below it each piece's point count, must match before indexing. Both are
    // ASSERTs because a mismatch would make the loops read past the end of the expected arrays.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), want[i].size()) << "piece " << i;
      for (std::size_t k = 0; k < got[i].size(); ++k) {
        EXPECT_NEAR(got[i][k].lat, want[i][k][0].get<double>(), 1e-9) << "piece " << i << " point " << k;
        EXPECT_NEAR(got[i][k].lng, want[i][k][1].get<double>(), 1e-9) << "piece " << i << " point " << k;
      }
    }
  }
}

// A real chart's lines on every projection: no drawn step spans the map (the streak a line
// makes when it is joined across the antimeridian or a pole), and every line keeps its points.
TEST(MapCut, RealChartHasNoStrokeAcrossTheMap) {
  const AstroResultLocal r = calculate_all_lines_utc(40.7128, -74.006, 2448029.1041666665, 1.0);
  for (ProjectionKind k : kProjectionKinds) {
    SCOPED_TRACE(std::string(projection_key(k)));
    // The frame is 2000 wide, so the 200 allowed per step below is a tenth of the map. Two
    // neighbouring points left on opposite edges would be far beyond it.
    const MapProjection p(k, 0, 0, 2000, 1000);
    int drawn = 0;
    for (const PlanetaryLineResult& l : r.planetary_lines) {
      MapLine ml{l.planet, l.line_type, l.color, {}};
      for (const GlobePoint& g : l.points) ml.points.push_back({g.lat, g.lng});
      const auto pieces = line_pieces(ml, p);
      // Adds one for a line with at least one piece, however many pieces it was cut into.
      drawn += !pieces.empty();
      for (const auto& piece : pieces)
        for (std::size_t i = 1; i < piece.size(); ++i)
          ASSERT_LT(std::abs(piece[i].x - piece[i - 1].x), 200.0) << l.planet << " " << l.line_type << " step " << i;
    }
    // A line that lost all its pieces would pass the step check unnoticed, since it has no steps.
    // The count catches that.
    EXPECT_EQ(drawn, 52);
  }
}

// ---- projections -------------------------------------------------------------------------------

TEST(MapProjection, NamesRoundTripAndUnknownIsRefused) {
  for (ProjectionKind k : kProjectionKinds) EXPECT_EQ(projection_from_key(projection_key(k)), k);
  // A capitalised name and a name outside the list both give an empty result, not a default
  // projection.
  EXPECT_FALSE(projection_from_key("Robinson"));
  EXPECT_FALSE(projection_from_key("winkel3"));
}

TEST(MapProjection, WorldIsCentredAndFillsOneSideOfTheFrame) {
  for (ProjectionKind k : kProjectionKinds) {
    SCOPED_TRACE(std::string(projection_key(k)));
    // The frame starts at (10, 20) rather than the origin, so a projection that ignored its offset
    // would fail. The expected centre is (10 + 2000/2, 20 + 1000/2) = (1010, 520).
    const MapProjection p(k, 10, 20, 2000, 1000);
    // Mercator stops short of the poles, where project returns nothing to dereference, so the top
    // and bottom are taken at each projection's own limit.
    const double top = p.max_latitude();
    const Xy l = *p.project(-180, 0), r = *p.project(180, 0), n = *p.project(0, top), s = *p.project(0, -top);
    EXPECT_NEAR((l.x + r.x) / 2, 1010, 1e-9);
    EXPECT_NEAR((n.y + s.y) / 2, 520, 1e-9);
    // Screen y grows downwards, so north has the smaller value.
    EXPECT_LT(n.y, s.y);
    // One scale serves both axes, so the map's own proportions decide which side it touches.
    // Equirectangular is 2:1 and fills both; Mercator cut at 80° is about 1.29:1, so it fills the
    // height and is only about 1290 wide.
    const bool fills_width = std::abs(r.x - l.x - 2000) < 1e-6, fills_height = std::abs(s.y - n.y - 1000) < 1e-6;
    EXPECT_TRUE(fills_width || fills_height);
    EXPECT_LE(r.x - l.x, 2000 + 1e-6);
    EXPECT_LE(s.y - n.y, 1000 + 1e-6);
  }
}

// Known points from independent formulas, as ratios of offsets from the centre (free of the fit).
TEST(MapProjection, KnownPointsFollowTheirDefinitions) {
  // These offsets dereference the projected point, so they may only be given latitudes the
  // projection accepts. dy is turned round so that north is positive, as in the formulas.
  const auto dx = [](const MapProjection& p, double lng, double lat) { return p.project(lng, lat)->x - p.centre().x; };
  const auto dy = [](const MapProjection& p, double lng, double lat) { return p.centre().y - p.project(lng, lat)->y; };
  const double d2r = M_PI / 180;

  const MapProjection eqc(ProjectionKind::Equirectangular, 0, 0, 2000, 1000);
  // A quarter turn east is 1000 + 90/360 · 2000 = 1500, and 45° north is 500 − 45/180 · 1000 =
  // 250.
  EXPECT_NEAR(eqc.project(90, 45)->x, 1500, 1e-9);
  EXPECT_NEAR(eqc.project(90, 45)->y, 250, 1e-9);

  const MapProjection merc(ProjectionKind::Mercator, 0, 0, 2000, 1000);
  const auto y_merc = [&](double lat) { return std::log(std::tan(M_PI / 4 + lat * d2r / 2)); };
  EXPECT_NEAR(dy(merc, 0, 60) / dy(merc, 0, 80), y_merc(60) / y_merc(80), 1e-12);
  // Dividing a horizontal offset by a vertical one checks that both axes share the same scale,
  // which the ratios along one axis can't show.
  EXPECT_NEAR(dx(merc, 90, 0) / dy(merc, 0, 80), (M_PI / 2) / y_merc(80), 1e-12);
  // The limit itself is inside the map: 80° projects in either hemisphere, and 80.01° gives an
  // empty result.
  EXPECT_FALSE(merc.project(0, 80.01));
  EXPECT_TRUE(merc.project(0, -80));

  // Robinson's table at its 5° nodes: parallel length and distance from the equator.
  const MapProjection robin(ProjectionKind::Robinson, 0, 0, 2000, 1000);
  // The table has four decimals, so the tolerance of 5e-5 is half a unit in its last place.
  for (auto [lat, len, y] : {std::tuple{20.0, 0.9822, 0.2480}, {45.0, 0.8962, 0.5571}, {70.0, 0.7186, 0.8435}, {90.0, 0.5322, 1.0}}) {
    EXPECT_NEAR(dx(robin, 180, lat) / dx(robin, 180, 0), len, 5e-5) << lat;
    EXPECT_NEAR(dy(robin, 0, lat) / dy(robin, 0, 90), y, 5e-5) << lat;
  }

  // Mollweide: y = √2 sin θ with 2θ + sin 2θ = π sin φ, solved here by bisection.
  const MapProjection moll(ProjectionKind::Mollweide, 0, 0, 2000, 1000);
  EXPECT_NEAR(dx(moll, 180, 0) / dy(moll, 0, 90), 2.0, 1e-9);
  for (double lat : {10.0, 33.0, 61.0, 85.0}) {
    double lo = 0, hi = M_PI / 2;
    // 2t + sin 2t rises from 0 to π over this interval, so there is one root. Each pass moves the
    // bound on the side that t falls, and 100 halvings narrow the gap to the limit of a double.
    for (int i = 0; i < 100; ++i) {
      const double t = (lo + hi) / 2;
      (2 * t + std::sin(2 * t) < M_PI * std::sin(lat * d2r) ? lo : hi) = t;
    }
    EXPECT_NEAR(dy(moll, 0, lat) / dy(moll, 0, 90), std::sin(lo), 1e-9) << lat;
    EXPECT_NEAR(dx(moll, 90, lat) / dx(moll, 90, 0), std::cos(lo), 1e-9) << lat;
  }

  // Equal Earth (Šavrič, Patterson & Jenny 2018).
  const MapProjection ee(ProjectionKind::EqualEarth, 0, 0, 2000, 1000);
  const double A1 = 1.340264, A2 = -0.081106, A3 = 0.000893, A4 = 0.003796;
  // t is the parametric latitude, which reaches 60° at the pole because sin t = √3/2 there. The
  // bracket under x is the derivative of the y polynomial, and that pairing is what keeps areas
  // equal.
  const auto ee_xy = [&](double lng, double lat) {
    const double t = std::asin(std::sqrt(3.0) / 2 * std::sin(lat * d2r));
    const double t2 = t * t, t6 = t2 * t2 * t2;
    return Xy{2 * std::sqrt(3.0) * lng * d2r * std::cos(t) / (3 * (A1 + 3 * A2 * t2 + t6 * (7 * A3 + 9 * A4 * t2))),
              t * (A1 + A2 * t2 + t6 * (A3 + A4 * t2))};
  };
  // The points include western and southern ones, so a lost sign fails as well as a wrong
  // distance.
  for (auto [lng, lat] : {std::pair{30.0, 10.0}, {-120.0, 55.0}, {170.0, -80.0}}) {
    EXPECT_NEAR(dx(ee, lng, lat) / dx(ee, 180, 0), ee_xy(lng, lat).x / ee_xy(180, 0).x, 1e-9);
    EXPECT_NEAR(dy(ee, lng, lat) / dy(ee, 0, 90), ee_xy(lng, lat).y / ee_xy(0, 90).y, 1e-9);
  }

  // Natural Earth (Šavrič, Jenny, Patterson, Petrovič & Hurni 2011): polynomial in φ.
  const MapProjection ne(ProjectionKind::NaturalEarth, 0, 0, 2000, 1000);
  // Both polynomials take radians. Only ratios are compared, so the leading 0.8707 cancels out.
  const auto ne_len = [](double p) {
    return 0.8707 - 0.131979 * std::pow(p, 2) - 0.013791 * std::pow(p, 4) + 0.003971 * std::pow(p, 10) - 0.001529 * std::pow(p, 12);
  };
  const auto ne_y = [](double p) {
    return 1.007226 * p + 0.015085 * std::pow(p, 3) - 0.044475 * std::pow(p, 7) + 0.028874 * std::pow(p, 9) - 0.005916 * std::pow(p, 11);
  };
  for (double lat : {15.0, 50.0, 90.0}) {
    EXPECT_NEAR(dx(ne, 180, lat) / dx(ne, 180, 0), ne_len(lat * d2r) / ne_len(0), 1e-9) << lat;
    EXPECT_NEAR(dy(ne, 0, lat) / dy(ne, 0, 90), ne_y(lat * d2r) / ne_y(M_PI / 2), 1e-9) << lat;
  }
}

TEST(MapProjection, LongitudesWrapAndTheAntimeridianKeepsItsSide) {
  const MapProjection p(ProjectionKind::Robinson, 0, 0, 2000, 1000);
  EXPECT_NEAR(p.project(190, 10)->x, p.project(-170, 10)->x, 1e-9);
  // 180 and −180 are the same meridian but must stay on opposite edges. Wrapping one onto the
  // other would send a line's end at the map's edge across the whole map.
  EXPECT_GT(p.project(180, 10)->x, 1900);
  EXPECT_LT(p.project(-180, 10)->x, 100);
  EXPECT_FALSE(p.project(NAN, 0));
  EXPECT_FALSE(p.project(0, INFINITY));
}

// ---- the base map --------------------------------------------------------------------------------

// Two squares sharing one arc (quantised, delta-coded), and the land as their union.
constexpr const char* kTinyTopology = R"({"type":"Topology",
  "transform":{"scale":[1,1],"translate":[-10,-10]},
  "arcs":[[[10,10],[0,10]], [[10,20],[-10,0],[0,-10],[10,0]], [[10,10],[10,0],[0,10],[-10,0]]],
  "objects":{
    "countries":{"type":"GeometryCollection","geometries":[
      {"type":"Polygon","arcs":[[0,1]]}, {"type":"Polygon","arcs":[[2,-1]]}, {"type":"Point","coordinates":[0,0]}]},
    "land":{"type":"GeometryCollection","geometries":[{"type":"MultiPolygon","arcs":[[[1,2]]]}]}}})";

// Arc 0 is used by the first square as 0 and by the second as −1, TopoJSON's notation for arc 0
// reversed, so both signs must count as the same arc. The Point among the countries has no arcs
// and must do no harm.
TEST(MapBase, BordersAreTheArcsTwoCountriesShare) {
  const BaseMap m = read_base_map(kTinyTopology);
  ASSERT_EQ(m.borders.size(), 1u);
  EXPECT_EQ(m.borders[0], (Ring{{0, 0}, {10, 0}}));  // arc 0 decoded: (lng 0, lat 0) → (0, 10)
  ASSERT_EQ(m.land.size(), 1u);
  ASSERT_EQ(m.land[0].size(), 1u);
  // arcs 1 then 2 joined, the shared point written once
  EXPECT_EQ(m.land[0][0].size(), 4u + 3u);
  // Arc 2 ends at (lat 10, lng 0), where arc 1 began, so the joined ring closes on itself.
  EXPECT_EQ(m.land[0][0].front(), m.land[0][0].back());
  // Arcs 1 and 2 each belong to one square and form the coast; the shared arc 0 must not appear in
  // it.
  EXPECT_EQ(m.coast.size(), 2u);
}

TEST(MapBase, ShippedBaseMapHasTheWorldsBorders) {
  // The data directory is found beside the tool's bin directory, by cutting the tool's path at its
  // last "/bin/".
  const std::string path = std::string(LINEATLAS_CLI).substr(0, std::string(LINEATLAS_CLI).rfind("/bin/")) + "/data/world-50m.topo.json";
  const BaseMap m = read_base_map(slurp(path));
  EXPECT_GT(m.land.size(), 1000u);
  EXPECT_GT(m.borders.size(), 300u);
  for (const Ring& r : m.borders)
    for (const GeoPoint& g : r) ASSERT_TRUE(std::abs(g.lat) <= 90 && std::abs(g.lng) <= 180.0001);
}

TEST(MapBase, TextThatIsNotAWorldTopologyIsRefusedWithTheReason) {
  // Each row pairs a text with a phrase its error must contain. In the fourth, a country asks for
  // arc 7 although only one arc exists.
  for (auto [text, says] : {std::pair{"not json", "not JSON"},
                            {R"({"type":"FeatureCollection"})", "no Topology"},
                            {R"({"type":"Topology","objects":{"land":{}}})", "no countries and land"},
                            {R"({"type":"Topology","arcs":[[[0,0]]],"objects":{"countries":{"type":"GeometryCollection","geometries":[{"type":"Polygon","arcs":[[7]]}]},"land":{"type":"GeometryCollection","geometries":[]}}})",
                             "past the last arc"},
                            {R"({"type":"Topology","arcs":[[["a",0]]],"objects":{"countries":{},"land":{}}})", "two numbers"}}) {
    // The try block is written out because the message is checked too. A text that is accepted
    // reaches ADD_FAILURE.
    try {
      read_base_map(text);
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
}

// ---- styles: one table, checked against the interface's ----------------------------------------

TEST(MapStyles, MatchTheInterfacesColoursGlyphsAndAngleStyles) {
  const std::string bodies = slurp(LINEATLAS_APP_DIR "/shared/bodies.ts");
  const std::string paths = slurp(LINEATLAS_APP_DIR "/map/layers/paths.ts");
  // Cuts out one table, from the first mention of its name to the next "};". The colour and glyph
  // tables are keyed by the same body names, so a search of the whole file could match an entry in
  // the wrong one.
  const auto section = [](const std::string& text, const std::string& start) {
    const auto a = text.find(start);
    EXPECT_NE(a, std::string::npos) << start;
    return text.substr(a, text.find("};", a) - a);
  };
  const std::string colors = section(bodies, "PLANET_COLORS"), glyphs = section(bodies, "PLANET_GLYPHS");
  // The cast relies on the Planet values running from 0 without gaps.
  for (int i = 0; i < kPlanetCount; ++i) {
    const auto p = static_cast<Planet>(i);
    const std::string name = planet_to_string(p);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(colors, m, std::regex("\\b" + name + ": '(#[0-9A-Fa-f]{6})'"))) << name;
    // The colours are compared as text, so a difference in the case of the hex digits also fails.
    EXPECT_EQ(m[1].str(), planet_color(p)) << name;
    ASSERT_TRUE(std::regex_search(glyphs, m, std::regex("\\b" + name + ": '([^']+)'"))) << name;
    EXPECT_EQ(m[1].str(), body_glyph(name)) << name;
  }
  const std::string angles = section(paths, "ANGLE_STYLES");
  for (const AngleStyle& s : kAngleStyles) {
    std::smatch m;
    const std::string a(s.angle);
    // Group 2 is the whole dash value; groups 3 and 4 are filled only when it is a pair. The
    // spacing in the pattern is literal, so reformatting the TypeScript entry breaks the match.
    ASSERT_TRUE(std::regex_search(angles, m, std::regex("\\b" + a + ": \\{ width: ([0-9.]+), dash: (null|\\[([0-9.]+), ([0-9.]+)\\]) \\}"))) << a;
    EXPECT_EQ(std::stod(m[1].str()), s.width) << a;
    // A null dash in the interface corresponds to a dash length of 0 here.
    if (m[2].str() == "null") {
      EXPECT_EQ(s.dash_length, 0) << a;
    } else {
      EXPECT_EQ(std::stod(m[3].str()), s.dash_length) << a;
      EXPECT_EQ(std::stod(m[4].str()), s.dash_gap) << a;
    }
  }
}

}  // namespace
}  // namespace lineatlas::map
