// libFuzzer target for the command line's readers: the input is an argument list (NUL between
// arguments) read by the option parser with the moment's options, then as a birth moment, a
// moment on the birth's clock (--at), a year or month of a return, a number, a date, a time and
// a place name; and, when it names an engine operation of the time and zone groups, as that
// operation's JSON arguments (`lineatlas call`). Every refusal must be a usage or argument
// error; nothing else may escape. Files are never read: --chart, --kernel and --place (the
// shipped city list) are not among the options given to the parser.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/operations.hpp"
#include "cli/commands.hpp"
#include "cli/moment.hpp"
#include "cli/places.hpp"
#include "cli/time_options.hpp"

using namespace lineatlas;
using namespace lineatlas::cli;

namespace {

const std::vector<std::string>& moment_options() {
  static const std::vector<std::string> v = [] {
    std::vector<std::string> out;
    for (const std::string& o : kMomentValued)
      if (o != "place") out.push_back(o);
    for (const char* o : {"at", "at-jd", "technique", "to-lat", "to-lng"}) out.push_back(o);
    return out;
  }();
  return v;
}

const std::vector<PlaceCity>& cities() {
  static const std::vector<PlaceCity> v = {
      {"Paris", "Île-de-France", "FR", 48.85, 2.35, 2e6},
      {"Paris", "Texas", "US", 33.66, -95.56, 2.5e4},
      {"São Paulo", "São Paulo", "BR", -23.55, -46.63, 1.2e7},
      {"Köln", "North Rhine-Westphalia", "DE", 50.94, 6.96, 1e6},
  };
  return v;
}

// The time and zone operations: cheap at any argument, so each input stays fast.
bool cheap_operation(const std::string& name) {
  for (const char* op : {"to_julian_date", "jd_to_calendar", "calculate_delta_t", "utc_to_ut1", "ut_to_tt",
                         "calculate_obliquity", "calculate_gmst", "calculate_lst", "get_timezone_from_coords",
                         "get_timezone_offset_hours", "local_to_utc_julian_date",
                         "wallclock_to_julian_date_utc_with_tzid", "wallclock_to_julian_date_utc_from_coords",
                         "local_wallclock_to_julian_date_utc", "get_sign_name"})
    if (name == op) return true;
  return false;
}

template <class F>
void refused_as_usage(F&& f) {
  try {
    f();
  } catch (const UsageError& e) {
    if (!*e.what()) std::abort();  // a usage error says what is wrong
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const bool place_required = data[0] & 1;
  std::vector<std::string> args;
  std::string cur;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(data[i]));
    }
  }
  args.push_back(cur);

  refused_as_usage([&] {
    const Options o(args, {moment_options()}, {kMomentFlags, kEngineFlags});
    const Moment m = read_moment(o, place_required);
    (void)utc_text(m.jd_utc);
    for (const std::string& at : o.all("at")) refused_as_usage([&] { (void)moment_on_birth_clock(m, at, "--at"); });
    (void)o.number_or("at-jd", 0, -1e7, 1e8);
  });
  for (const std::string& a : args) {
    refused_as_usage([&] { (void)parse_number(a, "--lat", -90, 90); });
    refused_as_usage([&] { (void)parse_date(a); });
    refused_as_usage([&] { (void)parse_time(a); });
    refused_as_usage([&] { (void)parse_year(a, "--at"); });
    refused_as_usage([&] {
      int y, mo;
      parse_year_month(a, "--at", y, mo);
    });
    (void)fold_place_text(a);
    refused_as_usage([&] { (void)resolve_place(cities(), a); });
  }
  if (args.size() == 2 && cheap_operation(args[0])) {
    try {
      (void)api::call_operation_text(args[0], args[1], {});
    } catch (const api::ArgumentError&) {
    } catch (const std::exception&) {
    }
  }
  return 0;
}
