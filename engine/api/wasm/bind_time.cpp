// Time scales and Earth orientation.
#include <emscripten/bind.h>

#include "astro/earth_orientation.hpp"
#include "astro/time_scales.hpp"
#include "tape.hpp"

namespace lineatlas::api::wasm {

namespace {

const int kNutation = define_schema({"Nutation", {{"delta_psi", "n"}, {"delta_epsilon", "n"}}});

emscripten::val nutation(double jd_tt) {
  Nutation n = calculate_nutation(jd_tt);
  Tape t;
  t.num(n.delta_psi);
  t.num(n.delta_epsilon);
  return t.finish(kNutation);
}

emscripten::val calendar(double jd) {
  CalendarDate d = jd_to_calendar(jd);
  emscripten::val out = emscripten::val::array();
  out.set(0, d.year);
  out.set(1, d.month);
  out.set(2, d.day);
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(lineatlas_time) {
  using namespace emscripten;
  function("to_julian_date", &to_julian_date);
  function("jd_to_calendar", &calendar);
  function("calculate_delta_t", &calculate_delta_t);
  function("utc_to_ut1", &utc_to_ut1);
  function("ut_to_tt", &ut_to_tt);
  function("calculate_obliquity", &calculate_obliquity);
  function("calculate_nutation", &nutation);
  function("calculate_gmst", &calculate_gmst);
  function("calculate_lst", &calculate_lst);
}

}  // namespace lineatlas::api::wasm
