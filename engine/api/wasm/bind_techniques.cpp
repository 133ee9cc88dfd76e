// Lines through time: progressed, directed, transits-on-natal and return line sets (through
// the tape, like the all-lines drivers), and a place's timeline.
#include <cmath>
#include <string>
#include <vector>

#include <emscripten/bind.h>

#include "lines/techniques.hpp"
#include "lines/timeline.hpp"
#include "tape.hpp"

namespace lineatlas::api::wasm {

namespace {

using emscripten::val;

// Exposes line sets for a birth moment combined with a later date, and a timeline for one place,
// to JavaScript. The line-set wrappers share one result layout and differ in the calculator they
// run. The timeline first builds a TimelineRequest, with series_of and timeline_technique checking
// the JavaScript list entry by entry, and then calculates. Schema ids are registered at static
// initialisation; a record name that another binding has registered already yields the same id, so
// the order of registration does not matter.
const int kAstroResultLocal = define_record_schema<AstroResultLocal>();
const int kTimeline = define_record_schema<TimelineResult>();

ProgressedAngles angles_of(const std::string& s) {
  if (s == "solar-arc" || s.empty()) return ProgressedAngles::SolarArc;  // the default
  if (s == "naibod") return ProgressedAngles::Naibod;
  // No return follows because throw_message never comes back.
  throw_message("the angles must be \"solar-arc\" or \"naibod\", got \"" + s + "\"");
}

val progressed(double lat, double lng, double birth, double target, double step, std::string angles) {
  const ProgressedAngles a = angles_of(angles);
  return encode_record(calculate_progressed_lines(lat, lng, birth, target, step, a), kAstroResultLocal);
}

val directed(double lat, double lng, double birth, double target, double step) {
  return encode_record(calculate_directed_lines(lat, lng, birth, target, step), kAstroResultLocal);
}

val transits_on_natal(double lat, double lng, double birth, double target, double step) {
  return encode_record(calculate_transits_on_natal_lines(lat, lng, birth, target, step), kAstroResultLocal);
}

val solar_return(double lat, double lng, double birth, std::int32_t year, double step) {
  return encode_record(calculate_solar_return_lines(lat, lng, birth, year, step), kAstroResultLocal);
}

val lunar_return(double lat, double lng, double birth, std::int32_t year, std::int32_t month, double step) {
  if (month < 1 || month > 12) throw_message("the month must be 1 to 12");
  return encode_record(calculate_lunar_return_lines(lat, lng, birth, year, month, step), kAstroResultLocal);
}

Technique timeline_technique(const val& v) {
  if (v.typeOf().as<std::string>() == "string") {
    const std::string name = v.as<std::string>();
    const auto t = technique_from_string(name);
    // A name that technique_from_string recognises is still refused unless it is one of these
    // three, with the same message as an unknown name.
    if (t && (*t == Technique::TransitsOnNatal || *t == Technique::Progressed || *t == Technique::Directed)) return *t;
    throw_message("the technique must be transits-on-natal, progressed or directed, got \"" + name + "\"");
  }
  throw_message("a technique must be a name");
}

// Each entry a technique name or {technique, bodies: [name or code]}.
std::vector<TimelineSeries> series_of(const val& list) {
  if (!list.isArray()) throw_message("the series must be a list");
  std::vector<TimelineSeries> out;
  const auto n = list["length"].as<unsigned>();
  for (unsigned i = 0; i < n; ++i) {
    const val item = list[i];
    // typeof null is "object" in JavaScript, hence the extra test: null goes to
    // timeline_technique, which refuses it, instead of having its properties read. A bare name
    // gives a series with an empty body list.
    if (item.typeOf().as<std::string>() != "object" || item.isNull()) {
      out.push_back({timeline_technique(item), {}});
      continue;
    }
    TimelineSeries s{timeline_technique(item["technique"]), {}};
    const val bodies = item["bodies"];
    // Leaving bodies out gives the same empty list as a bare name. An explicit null is not
    // undefined, so it is refused as not being a list.
    if (!bodies.isUndefined()) {
      if (!bodies.isArray()) throw_message("\"bodies\" must be a list");
      const auto m = bodies["length"].as<unsigned>();
      for (unsigned j = 0; j < m; ++j) {
        const val b = bodies[j];
        if (b.typeOf().as<std::string>() == "number") {
          const double code = b.as<double>();
          // Fractions and NaN are refused before the cast could hide them: 2.5 is within the
          // range, but its floor is 2, so the equality fails.
          if (!(code >= 0 && code < kPlanetCount && code == std::floor(code))) throw_message("a body code is 0-12");
          s.bodies.push_back(static_cast<Planet>(static_cast<int>(code)));
        } else if (b.typeOf().as<std::string>() == "string") {
          const std::string name = b.as<std::string>();
          const Planet p = planet_from_string(name);
          // planet_from_string can answer Sun for a name it does not know, so Sun is accepted only
          // when the text is exactly "Sun". Without this test a misspelt body would silently be
          // calculated as the Sun.
          if (p == Planet::Sun && name != "Sun") throw_message("unknown body \"" + name + "\"");
          s.bodies.push_back(p);
        } else {
          throw_message("a body must be a name or a code 0-12");
        }
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

val place_timeline(double birth, double lat, double lng, double from, double to, double orb_km, val series,
                   std::string angles) {
  TimelineRequest q;
  q.birth_jd_utc = birth;
  q.lat = lat;
  q.lng = lng;
  q.from_jd = from;
  q.to_jd = to;
  q.orb_km = orb_km;
  // The series and then the angles are checked before the try block, so their messages are raised
  // directly and a bad series is reported ahead of bad angles.
  q.series = series_of(series);
  q.angles = angles_of(angles);
  std::string message;
  try {
    // Encoding sits inside the try as well, so a failure while writing the record is reported the
    // same way as one in the calculation.
    return encode_record(calculate_timeline(q), kTimeline);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = current_exception_message();
  }
  // Reached only after a failure; both handlers merely store the text, and it is raised once they
  // have finished with the caught exception.
  throw_message(message);
}

}  // namespace

EMSCRIPTEN_BINDINGS(lineatlas_techniques) {
  using namespace emscripten;
  // The binding declares no optional arguments, so a script asks for the default angles by passing
  // an empty string.
  function("calculate_progressed_lines", &progressed);
  function("calculate_directed_lines", &directed);
  function("calculate_transits_on_natal_lines", &transits_on_natal);
  function("calculate_solar_return_lines", &solar_return);
  function("calculate_lunar_return_lines", &lunar_return);
  function("calculate_place_timeline", &place_timeline);
}

}  // namespace lineatlas::api::wasm
