// Natal and relocation charts, ayanamsa and sign names.
#include "api/operations.hpp"
#include "astro/charts.hpp"

namespace lineatlas::api {

using K = Kind;

void register_ops_charts(OperationRegistry& r) {
  r.add({"calculate_natal_chart",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"year", K::i32}, {"month", K::u32}, {"day", K::u32}, {"hour", K::u32}, {"minute", K::u32},
          {"second", K::u32}, {"house_system", K::string, "text"}, {"use_sidereal", K::boolean}, {"ayanamsa_system", K::string, "text"}}, "NatalChartResult",
         "natal chart for a local wall-clock birth time at the birth place (NatalChartResult)",
         [](const Args& a, const Progress&) {
           return chart_to_json(calculate_natal_chart(a.f64(0), a.f64(1), a.i32(2), a.u32(3), a.u32(4), a.u32(5),
                                                      a.u32(6), a.u32(7), a.str(8), a.boolean(9), a.str(10)));
         }});
  r.add({"calculate_relocation_chart",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"reloc_lat", K::f64}, {"reloc_lng", K::f64}, {"year", K::i32}, {"month", K::u32},
          {"day", K::u32}, {"hour", K::u32}, {"minute", K::u32}, {"second", K::u32}, {"house_system", K::string, "text"}, {"use_sidereal", K::boolean},
          {"ayanamsa_system", K::string, "text"}}, "RelocationChartResult",
         "the birth chart's angles and houses recomputed for another place (RelocationChartResult)",
         [](const Args& a, const Progress&) {
           return chart_to_json(calculate_relocation_chart(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.i32(4),
                                                           a.u32(5), a.u32(6), a.u32(7), a.u32(8), a.u32(9),
                                                           a.str(10), a.boolean(11), a.str(12)));
         }});
  r.add({"calculate_natal_chart_utc",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"jd_utc", K::f64}, {"house_system", K::string, "text"}, {"use_sidereal", K::boolean},
          {"ayanamsa_system", K::string, "text"}}, "NatalChartResult",
         "natal chart for a birth moment given as a UTC Julian date (NatalChartResult)",
         [](const Args& a, const Progress&) {
           return chart_to_json(calculate_natal_chart_utc(a.f64(0), a.f64(1), a.f64(2), a.str(3), a.boolean(4), a.str(5)));
         }});
  r.add({"calculate_relocation_chart_utc",
         {{"birth_lat", K::f64}, {"birth_lng", K::f64}, {"reloc_lat", K::f64}, {"reloc_lng", K::f64}, {"jd_utc", K::f64}, {"house_system", K::string, "text"},
          {"use_sidereal", K::boolean}, {"ayanamsa_system", K::string, "text"}}, "RelocationChartResult",
         "relocation chart for a birth moment given as a UTC Julian date (RelocationChartResult)",
         [](const Args& a, const Progress&) {
           return chart_to_json(calculate_relocation_chart_utc(a.f64(0), a.f64(1), a.f64(2), a.f64(3), a.f64(4),
                                                               a.str(5), a.boolean(6), a.str(7)));
         }});
  r.add({"calculate_ayanamsa", {{"jd_utc", K::f64}, {"system", K::string, "text"}}, "f64", "ayanamsa in degrees (unknown names: Lahiri)",
         [](const Args& a, const Progress&) { return to_text(calculate_ayanamsa(a.f64(0), a.str(1))); },
         Host::native});
  r.add({"get_sign_name", {{"index", K::u8}}, "string", "sign name for 0 … 11, \"Unknown\" otherwise",
         [](const Args& a, const Progress&) {
           const std::uint32_t i = a.u32(0);
           if (i > 255) throw ArgumentError("argument 1 (index) must be 0 to 255, got " + std::to_string(i));
           return to_text(get_sign_name(static_cast<std::uint8_t>(i)));
         },
         Host::native});
}

}  // namespace lineatlas::api
