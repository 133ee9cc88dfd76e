/*
 * Turns TopoJSON text into land polygons, borders and coastlines in degrees. read_base_map()
 * parses the text, decodes the shared arcs once, then reads both geometry collections against
 * them. While doing so it records which geometries use each arc, and that record alone decides
 * what becomes a border or a coast. Checks that fail go through bad(), so the reader throws with a
 * reason, while the search for the shipped file reports absence with an empty string.
 */
#include "cli/map/base_map.hpp"

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace lineatlas::map {

namespace {

using Json = nlohmann::json;

[[noreturn]] void bad(const std::string& why) { throw std::runtime_error("the base map is not a world topology: " + why); }

// A member of an object, or null (a const json's operator[] must not be asked for a missing key).
const Json& member(const Json& j, const char* key) {
  // Static, so the reference returned for a missing key outlives the call. Looking up a key in
  // this null gives null again, so lookups can be nested and only the end tested.
  static const Json null_value;
  if (!j.is_object()) return null_value;
  const auto it = j.find(key);
  return it == j.end() ? null_value : *it;
}

// Quantised, delta-coded arcs into degrees.
std::vector<Ring> decode_arcs(const Json& topo) {
  double sx = 1, sy = 1, tx = 0, ty = 0;
  bool quantised = false;
  if (const Json& t = member(topo, "transform"); !t.is_null()) {
    const Json &scale = member(t, "scale"), &translate = member(t, "translate");
    const auto two_numbers = [](const Json& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); };
    if (!two_numbers(scale) || !two_numbers(translate)) bad("a transform without scale and translate");
    sx = scale[0].get<double>(), sy = scale[1].get<double>();
    tx = translate[0].get<double>(), ty = translate[1].get<double>();
    quantised = true;
  }
  const Json& all = member(topo, "arcs");
  if (!all.is_array()) bad("no arcs");
  std::vector<Ring> arcs;
  arcs.reserve(all.size());
  for (const Json& a : all) {
    if (!a.is_array()) bad("an arc that is not a list of positions");
    Ring r;
    r.reserve(a.size());
    // The sums restart with each arc, whose first position is absolute and whose others are steps.
    // With scale 0.1 and translate -180, x values 10 and 2 sum to 10 and 12, giving longitudes
    // -179 and -178.8.
    double x = 0, y = 0;
    for (const Json& p : a) {
      if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) bad("a position that is not two numbers");
      if (quantised) {
        x += p[0].get<double>(), y += p[1].get<double>();
        // Positions hold longitude first, GeoPoint latitude first, hence the swap here and below.
        r.push_back({y * sy + ty, x * sx + tx});
      } else {
        r.push_back({p[1].get<double>(), p[0].get<double>()});
      }
    }
    arcs.push_back(std::move(r));
  }
  return arcs;
}

// Returns the reference with its sign, which callers need for the direction. With three arcs, -3
// means arc 2 reversed and passes, while -4 means arc 3 and is refused.
int arc_index(const Json& j, std::size_t count) {
  if (!j.is_number_integer()) bad("an arc reference that is not an integer");
  const long long i = j.get<long long>();
  const long long k = i < 0 ? ~i : i;
  if (k >= static_cast<long long>(count)) bad("an arc reference past the last arc");
  return static_cast<int>(i);
}

// A line or ring from arc references: arcs joined end to start, ~i for arc i reversed.
Ring join_arcs(const Json& refs, const std::vector<Ring>& arcs) {
  if (!refs.is_array()) bad("a ring that is not a list of arcs");
  Ring out;
  for (const Json& r : refs) {
    const int i = arc_index(r, arcs.size());
    const Ring& a = arcs[i < 0 ? ~i : i];
    // Neighbouring arcs share their joint, so an arc added to a non-empty line leaves that point
    // out: arcs of 3 and 4 points join into 6.
    const std::size_t start = out.empty() ? 0 : 1;
    if (i >= 0)
      for (std::size_t k = start; k < a.size(); ++k) out.push_back(a[k]);
    else
      for (std::size_t k = a.size() - start; k-- > 0;) out.push_back(a[k]);
  }
  return out;
}

// Every polygon of a geometry collection, and each arc with the geometries that use it.
void read_collection(const Json& collection, const std::vector<Ring>& arcs, std::vector<std::vector<Ring>>* polygons,
                     std::map<int, std::set<std::size_t>>& users) {
  const Json& geometries = member(collection, "geometries");
  if (member(collection, "type") != "GeometryCollection" || !geometries.is_array())
    bad("an object that is not a geometry collection");
  std::size_t g = 0;
  for (const Json& geo : geometries) {
    const Json &type = member(geo, "type"), &refs = member(geo, "arcs");
    // A Polygon holds one polygon, a MultiPolygon a list; pointers into the parsed document let
    // one loop serve both. Other types add nothing but still advance g.
    std::vector<const Json*> polys;
    if (type == "Polygon") polys.push_back(&refs);
    else if (type == "MultiPolygon" && refs.is_array())
      for (const Json& p : refs) polys.push_back(&p);
    for (const Json* p : polys) {
      if (!p->is_array()) bad("a polygon that is not a list of rings");
      std::vector<Ring> rings;
      for (const Json& ring : *p) {
        if (!ring.is_array()) bad("a ring that is not a list of arcs");
        for (const Json& r : ring) {
          const int i = arc_index(r, arcs.size());
          // Both directions count for one arc: 7 and -8 both land on key 7. The set keeps a
          // geometry that uses an arc twice from counting as two users.
          users[i < 0 ? ~i : i].insert(g);
        }
        if (polygons) rings.push_back(join_arcs(ring, arcs));
      }
      if (polygons) polygons->push_back(std::move(rings));
    }
    ++g;
  }
}

}  // namespace

BaseMap read_base_map(std::string_view text) {
  // With exceptions off, broken text gives a discarded value, so the error carries this reader's
  // own wording.
  const Json topo = Json::parse(text, nullptr, false);
  if (topo.is_discarded()) bad("the file is not JSON");
  const Json& objects = member(topo, "objects");
  if (member(topo, "type") != "Topology" || !objects.is_object()) bad("no Topology object");
  if (!objects.contains("countries") || !objects.contains("land")) bad("no countries and land objects");
  const std::vector<Ring> arcs = decode_arcs(topo);
  BaseMap m;
  std::map<int, std::set<std::size_t>> country_users, land_users;
  // Countries are read only for their arc users, so no polygons are built.
  read_collection(member(objects, "countries"), arcs, nullptr, country_users);
  read_collection(member(objects, "land"), arcs, &m.land, land_users);
  for (const auto& [arc, users] : country_users)
    if (users.size() > 1) m.borders.push_back(arcs[arc]);
  for (const auto& [arc, users] : land_users) m.coast.push_back(arcs[arc]);
  return m;
}

std::string shipped_base_map_file() {
  std::error_code ec;
  // This link names the running program on Linux; where it cannot be read, the result is empty.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  // build/data beside build/bin, or the installed share/lineatlas beside bin.
  for (const char* dir : {"data", "share/lineatlas"}) {
    // Two steps up from the program: /usr/bin/x looks under /usr/data, then /usr/share/lineatlas.
    const auto p = exe.parent_path().parent_path() / dir / "world-50m.topo.json";
    if (std::filesystem::exists(p, ec)) return p.string();
  }
  return "";
}

}  // namespace lineatlas::map
