// Lines through time: progressed, directed, transits-on-natal and return line sets, and a
// place's timeline, with results in the line engine's JSON encoding.
#include <stdexcept>
#include <string>
#include <vector>

#include "api/operations.hpp"
#include "lines/json.hpp"
#include "lines/techniques.hpp"
#include "lines/timeline.hpp"

namespace lineatlas::api {

using K = Kind;

namespace {

[[maybe_unused]] ProgressedAngles angles_arg(const Args& a, std::size_t i) {
  const std::string s = a.str(i);
  if (s == "solar-arc" || s.empty()) return ProgressedAngles::SolarArc;  // the default
  if (s == "naibod") return ProgressedAngles::Naibod;
  throw ArgumentError("argument " + std::to_string(i + 1) + " (angles) must be \"solar-arc\" or \"naibod\", got \"" +
                      s + "\"");
}

[[maybe_unused]] std::int32_t month_arg(const Args& a, std::size_t i) {
  const std::int32_t m = a.i32(i);
  if (m < 1 || m > 12) throw ArgumentError("argument " + std::to_string(i + 1) + " (month) must be 1 to 12");
  return m;
}

// The series of a timeline: each a technique name, or {technique, bodies: [name or code]}.
[[maybe_unused]] std::vector<TimelineSeries> series_arg(const Args& a, std::size_t i) {
  const std::string where = "argument " + std::to_string(i + 1) + " (series)";
  const auto technique = [&](const Json& v) {
    if (!v.is_string()) throw ArgumentError(where + ": a technique must be a name");
    const auto t = technique_from_string(v.get<std::string>());
    if (!t || (*t != Technique::TransitsOnNatal && *t != Technique::Progressed && *t != Technique::Directed))
      throw ArgumentError(where + ": the technique must be transits-on-natal, progressed or directed, got \"" +
                          v.get<std::string>() + "\"");
    return *t;
  };
  std::vector<TimelineSeries> out;
  for (const Json& item : a.array(i)) {
    if (!item.is_object()) {
      out.push_back({technique(item), {}});
      continue;
    }
    const auto t = item.find("technique");
    if (t == item.end()) throw ArgumentError(where + ": each object needs \"technique\"");
    TimelineSeries s{technique(*t), {}};
    if (const auto b = item.find("bodies"); b != item.end()) {
      if (!b->is_array()) throw ArgumentError(where + ": \"bodies\" must be a list");
      for (const Json& body : *b) {
        if (body.is_number_integer() && body.get<std::int64_t>() >= 0 && body.get<std::int64_t>() < kPlanetCount) {
          s.bodies.push_back(static_cast<Planet>(body.get<std::int64_t>()));
        } else if (body.is_string() &&
                   (planet_from_string(body.get<std::string>()) != Planet::Sun || body.get<std::string>() == "Sun")) {
          s.bodies.push_back(planet_from_string(body.get<std::string>()));
        } else {
          throw ArgumentError(where + ": a body must be a name such as \"Jupiter\" or a code 0-12, got " +
                              body.dump());
        }
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

void register_ops_techniques(OperationRegistry& r) {
#ifdef LINEATLAS_HAVE_POSITIONS
  r.add({"calculate_progressed_lines",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"birth_jd_utc", K::f64}, {"target_jd_utc", K::f64},
          {"longitude_step", K::f64}, {"angles", K::string, "solar-arc|naibod"}},
         "AstroResultLocal",
         "secondary progressed lines at a date: bodies at birth + one day per year of age, angles advanced by "
         "the solar arc in right ascension (\"solar-arc\" or \"\") or the Naibod rate (\"naibod\")",
         [](const Args& a, const Progress&) {
           const ProgressedAngles angles = angles_arg(a, 5);
           return to_json(calculate_progressed_lines(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.f64(4), angles));
         }});
  r.add({"calculate_directed_lines",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"birth_jd_utc", K::f64}, {"target_jd_utc", K::f64},
          {"longitude_step", K::f64}},
         "AstroResultLocal",
         "solar arc directed lines at a date: natal bodies moved along the ecliptic by the solar arc, birth angles",
         [](const Args& a, const Progress&) {
           return to_json(calculate_directed_lines(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.f64(4)));
         }});
  r.add({"calculate_transits_on_natal_lines",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"birth_jd_utc", K::f64}, {"target_jd_utc", K::f64},
          {"longitude_step", K::f64}},
         "AstroResultLocal", "the bodies at a date drawn with the birth's Earth orientation",
         [](const Args& a, const Progress&) {
           return to_json(calculate_transits_on_natal_lines(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.f64(4)));
         }});
  r.add({"calculate_solar_return_lines",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"birth_jd_utc", K::f64}, {"year", K::i32},
          {"longitude_step", K::f64}},
         "AstroResultLocal", "the lines of the Sun's return to its natal longitude in a year (julian_date: the return)",
         [](const Args& a, const Progress&) {
           return to_json(calculate_solar_return_lines(a.f64(0), a.f64(1), a.f64(2), a.i32(3), a.f64(4)));
         }});
  r.add({"calculate_lunar_return_lines",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"birth_jd_utc", K::f64}, {"year", K::i32}, {"month", K::i32},
          {"longitude_step", K::f64}},
         "AstroResultLocal",
         "the lines of the Moon's first return to its natal longitude from the start of a month (UTC)",
         [](const Args& a, const Progress&) {
           const std::int32_t month = month_arg(a, 4);
           return to_json(calculate_lunar_return_lines(a.f64(0), a.f64(1), a.f64(2), a.i32(3), month, a.f64(5)));
         }});
  r.add({"calculate_place_timeline",
         {{"birth_jd_utc", K::f64}, {"lat", K::f64}, {"lng", K::f64}, {"from_jd", K::f64}, {"to_jd", K::f64},
          {"orb_km", K::f64}, {"series", K::array, "[technique | {technique, bodies}]"},
          {"angles", K::string, "solar-arc|naibod"}},
         "{latitude: f64, longitude: f64, from_jd: f64, to_jd: f64, orb_km: f64, intervals: [{technique: string, "
         "planet: string, line_type: string, start_jd: f64, end_jd: f64, exact_jd: f64, exact_utc: string, "
         "closest_km: f64}], calculation_time: f64}",
         "every interval in which a moving line lies within the orb of a place (an empty series: transits of "
         "Jupiter to Chiron, every progressed and directed body)",
         [](const Args& a, const Progress&) {
           TimelineRequest q;
           q.birth_jd_utc = a.f64(0);
           q.lat = a.f64(1);
           q.lng = a.f64(2);
           q.from_jd = a.f64(3);
           q.to_jd = a.f64(4);
           q.orb_km = a.f64(5);
           q.series = series_arg(a, 6);
           q.angles = angles_arg(a, 7);
           try {
             return to_json(calculate_timeline(q));
           } catch (const std::invalid_argument& e) {
             throw ArgumentError(e.what());
           }
         }});
#else
  (void)r;
#endif
}

}  // namespace lineatlas::api
