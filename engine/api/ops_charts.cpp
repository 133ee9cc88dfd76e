// Natal and relocation charts, ayanamsa and sign names.
#include "api/operations.hpp"
#include "astro/charts.hpp"

namespace lineatlas::api {

void register_ops_charts(OperationRegistry& r) {
  r.add({"calculate_natal_chart",
         {"birth_lat: f64", "birth_lng: f64", "year: i32", "month: u32", "day: u32", "hour: u32", "minute: u32",
          "second: u32", "house_system: text", "use_sidereal: bool", "ayanamsa_system: text"},
         "natal chart for a local wall-clock birth time at the birth place (NatalChartResult)",
         [](const Args& a, const Progress&) {
           return chart_to_json(calculate_natal_chart(a.f64(0), a.f64(1), a.i32(2), a.u32(3), a.u32(4), a.u32(5),
                                                      a.u32(6), a.u32(7), a.str(8), a.boolean(9), a.str(10)));
         }});
  r.add({"calculate_relocation_chart",
         {"birth_lat: f64", "birth_lng: f64", "reloc_lat: f64", "reloc_lng: f64", "year: i32", "month: u32",
          "day: u32", "hour: u32", "minute: u32", "second: u32", "house_system: text", "use_sidereal: bool",
          "ayanamsa_system: text"},
         "the birth chart's angles and houses recomputed for another place (RelocationChartResult)",
         [](const Args& a, const Progress&) {
           return chart_to_json(calculate_relocation_chart(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.i32(4),
                                                           a.u32(5), a.u32(6), a.u32(7), a.u32(8), a.u32(9),
                                                           a.str(10), a.boolean(11), a.str(12)));
         }});
  r.add({"calculate_natal_chart_utc",
         {"birth_lat: f64", "birth_lng: f64", "jd_utc: f64", "house_system: text", "use_sidereal: bool",
          "ayanamsa_system: text"},
         "natal chart for a birth moment given as a UTC Julian date (NatalChartResult)",
         [](const Args& a, const Progress&) {
           return chart_to_json(calculate_natal_chart_utc(a.f64(0), a.f64(1), a.f64(2), a.str(3), a.boolean(4), a.str(5)));
         }});
  r.add({"calculate_relocation_chart_utc",
         {"birth_lat: f64", "birth_lng: f64", "reloc_lat: f64", "reloc_lng: f64", "jd_utc: f64", "house_system: text",
          "use_sidereal: bool", "ayanamsa_system: text"},
         "relocation chart for a birth moment given as a UTC Julian date (RelocationChartResult)",
         [](const Args& a, const Progress&) {
           return chart_to_json(calculate_relocation_chart_utc(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.f64(4),
                                                               a.str(5), a.boolean(6), a.str(7)));
         }});
  r.add({"calculate_ayanamsa", {"jd_utc: f64", "system: text"}, "ayanamsa in degrees (unknown names: Lahiri)",
         [](const Args& a, const Progress&) { return to_text(calculate_ayanamsa(a.f64(0), a.str(1))); }});
  r.add({"get_sign_name", {"index: u8"}, "sign name for 0 … 11, \"Unknown\" otherwise",
         [](const Args& a, const Progress&) {
           const std::uint32_t i = a.u32(0);
           if (i > 255) throw ArgumentError("argument 1 (index) must be 0 to 255, got " + std::to_string(i));
           return to_text(get_sign_name(static_cast<std::uint8_t>(i)));
         }});
}

}  // namespace lineatlas::api
