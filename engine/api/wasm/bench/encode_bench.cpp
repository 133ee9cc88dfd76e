// Measures how a large line result is best handed to JavaScript: built value by value with
// embind's val, through the tape and its decoder, or as JSON text parsed by JavaScript. The
// result is shaped like a full line calculation: `lines` lines of `points` vertices each.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <emscripten/bind.h>

#include "../tape.hpp"

namespace lineatlas::api::wasm {

namespace {

using emscripten::val;

struct Point {
  double lat, lng;
};
struct Line {
  std::string planet, line_type;
  std::vector<Point> points;
  std::string color;
  std::optional<double> longitude;
};

const char* kPlanets[] = {"Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn",
                          "Uranus", "Neptune", "Pluto", "Chiron", "NorthNode", "SouthNode"};
const char* kTypes[] = {"MC", "IC", "ASC", "DSC"};

std::vector<Line> make_lines(int lines, int points) {
  std::vector<Line> out;
  for (int i = 0; i < lines; ++i) {
    Line l{kPlanets[i / 4 % 13], kTypes[i % 4], {}, "#E8871E", std::nullopt};
    if (i % 4 < 2) l.longitude = i * 1.25 - 70.0;
    for (int k = 0; k < points; ++k) l.points.push_back({std::sin(k * 0.1 + i) * 89.0, k - 180.0 + i * 1e-3});
    out.push_back(std::move(l));
  }
  return out;
}

const int kLine = define_schema({"BenchLine",
                                 {{"planet", "s"}, {"line_type", "s"}, {"points", "p"}, {"color", "s"}, {"longitude", "o"}}});
const int kResult = define_schema({"BenchResult", {{"lines", "[BenchLine"}}});

std::vector<Line>& data() {
  static std::vector<Line> d;
  return d;
}

void prepare(int lines, int points) { data() = make_lines(lines, points); }

val by_val() {
  // Keys created once, as a careful embind user would.
  static const val k_planet("planet"), k_type("line_type"), k_points("points"), k_color("color"),
      k_longitude("longitude"), k_lat("lat"), k_lng("lng"), k_lines("lines");
  val lines = val::array();
  unsigned i = 0;
  for (const Line& l : data()) {
    val o = val::object();
    o.set(k_planet, l.planet);
    o.set(k_type, l.line_type);
    val pts = val::array();
    unsigned k = 0;
    for (const Point& p : l.points) {
      val v = val::object();
      v.set(k_lat, p.lat);
      v.set(k_lng, p.lng);
      pts.set(k++, v);
    }
    o.set(k_points, pts);
    o.set(k_color, l.color);
    o.set(k_longitude, l.longitude ? val(*l.longitude) : val::undefined());
    lines.set(i++, o);
  }
  val r = val::object();
  r.set(k_lines, lines);
  return r;
}

val by_tape() {
  Tape t;
  t.list(data(), [](Tape& t, const Line& l) {
    t.str(l.planet);
    t.str(l.line_type);
    t.points(l.points);
    t.str(l.color);
    t.opt(l.longitude);
  });
  return t.finish(kResult);
}

void json_number(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  out += buf;
}

std::string by_json() {
  std::string out = "{\"lines\":[";
  bool first = true;
  for (const Line& l : data()) {
    if (!first) out += ',';
    first = false;
    out += "{\"planet\":\"" + l.planet + "\",\"line_type\":\"" + l.line_type + "\",\"points\":[";
    for (std::size_t k = 0; k < l.points.size(); ++k) {
      if (k) out += ',';
      out += "{\"lat\":";
      json_number(out, l.points[k].lat);
      out += ",\"lng\":";
      json_number(out, l.points[k].lng);
      out += '}';
    }
    out += "],\"color\":\"" + l.color + "\",\"longitude\":";
    if (l.longitude) json_number(out, *l.longitude);
    else out += "null";
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(lineatlas_encode_bench) {
  emscripten::function("bench_prepare", &prepare);
  emscripten::function("bench_by_val", &by_val);
  emscripten::function("bench_by_tape", &by_tape);
  emscripten::function("bench_by_json", &by_json);
}

}  // namespace lineatlas::api::wasm
