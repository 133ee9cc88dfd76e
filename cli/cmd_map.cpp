// lineatlas map: a chart's planetary and aspect lines and its parans' latitudes on a flat world
// map, written as SVG, PNG or a one-page PDF, each a sheet with a title block and a legend. lineatlas project: where points land on such a map (the studio's flat map places
// them the same way).
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/commands.hpp"
#include "cli/map/base_map.hpp"
#include "cli/map/projection.hpp"
#include "cli/map/render.hpp"
#include "cli/moment.hpp"
#include "lines/all_lines.hpp"

namespace lineatlas::cli {

#ifdef LINEATLAS_HAVE_POSITIONS
namespace {

using map::ProjectionKind;

// Chosen once by format_option. It decides which size option is allowed (--width for Svg and Png,
// --paper for Pdf) and which writer run_map calls.
enum class MapFormat { Svg, Png, Pdf };

// Bounds and default of --width in pixels. The height is half the width, so these give sheets from
// 200 x 100 to 8000 x 4000, and 2000 x 1000 by default.
constexpr int kMaxWidth = 8000, kMinWidth = 200, kDefaultWidth = 2000;

// Joins the keys in the order of kProjectionKinds for the error message below, so a projection
// added to that table is named there without a change here.
std::string projection_names() {
  std::string s;
  for (ProjectionKind k : map::kProjectionKinds) s += (s.empty() ? "" : ", ") + std::string(map::projection_key(k));
  return s;
}

// Serves both map and project, so the two commands accept the same keys and share the
// equirectangular default.
ProjectionKind projection_option(const Options& o) {
  const std::string p = o.get("projection").value_or("equirectangular");
  if (auto k = map::projection_from_key(p)) return *k;
  throw UsageError("--projection must be one of " + projection_names() + "; got '" + p + "'");
}

// A given --format wins over the file name: --out a.png --format svg writes SVG into a.png. It
// must be in lower case as typed, while an extension is lowered first, so chart.PNG means png but
// --format PNG is refused.
MapFormat format_option(const Options& o, const std::string& out) {
  std::string f;
  if (auto given = o.get("format")) {
    f = *given;
  } else {
    // extension() keeps the dot, so a size of 1 is a name ending in a bare dot ("map."). That and
    // a name without an extension leave f empty, and the check below then asks for --format.
    const std::string ext = std::filesystem::path(out).extension().string();
    if (ext.size() > 1) f = ext.substr(1);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char first.
    for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (f != "svg" && f != "png" && f != "pdf")
      throw UsageError("give --format svg, png or pdf (the name '" + out + "' does not say which)");
  }
  if (f == "svg") return MapFormat::Svg;
  if (f == "png") return MapFormat::Png;
  if (f == "pdf") return MapFormat::Pdf;
  // Reached only with an explicit --format, since a name taken from the extension was checked
  // above.
  throw UsageError("--format must be svg, png or pdf; got '" + f + "'");
}

// Without --width the default comes back for a PDF too, where nothing is drawn or reported with
// it. A width given with pdf is refused rather than ignored.
int width_option(const Options& o, MapFormat f) {
  if (!o.has("width")) return kDefaultWidth;
  if (f == MapFormat::Pdf) throw UsageError("--width goes with svg and png; a PDF sheet takes --paper a4|a3");
  const std::string w = *o.get("width");
  // The order of the tests matters: only digits, then at most six of them, and only then stoi,
  // which therefore can neither throw nor overflow. "2e3" and "-500" fail the digit test, "9000"
  // the range test.
  if (w.empty() || w.find_first_not_of("0123456789") != std::string::npos || w.size() > 6 || std::stoi(w) < kMinWidth ||
      std::stoi(w) > kMaxWidth)
    throw UsageError("--width must be a whole number of pixels from " + std::to_string(kMinWidth) + " to " +
                     std::to_string(kMaxWidth) + "; got '" + w + "'");
  return std::stoi(w);
}

// Mirror of width_option: without --paper the result is A4 for every format, and only the PDF
// branch of run_map uses it.
map::Paper paper_option(const Options& o, MapFormat f) {
  if (!o.has("paper")) return map::Paper::A4;
  if (f != MapFormat::Pdf) throw UsageError("--paper goes with --format pdf");
  const std::string p = *o.get("paper");
  if (p == "a4" || p == "A4") return map::Paper::A4;
  if (p == "a3" || p == "A3") return map::Paper::A3;
  throw UsageError("--paper must be a4 or a3; got '" + p + "'");
}

// The file beside OUT that the map is written to first (so a failed run leaves OUT as it was),
// opened once now so that an unwritable place is refused before any work.
std::string claim_output(const std::string& out, bool force) {
  // The error_code overloads make a failed query answer false instead of throwing, so a path that
  // can't be examined goes on to the probe, which reports it.
  std::error_code ec;
  if (out.empty()) throw UsageError("--out needs a file name");
  if (std::filesystem::is_directory(out, ec)) throw UsageError("--out '" + out + "' is a folder; give a file name");
  if (!force && std::filesystem::exists(out, ec)) throw UsageError("'" + out + "' exists; give --force to overwrite it");
  // The name is OUT plus the process id, as in map.svg.part-4242. The same folder keeps the later
  // rename within one file system, and the id keeps two runs at once from writing into each
  // other's file.
  const std::string tmp = out + ".part-" + std::to_string(::getpid());
  // Opening creates an empty file that stays after the stream closes. From here the caller has to
  // rename or remove it.
  std::ofstream probe(tmp, std::ios::binary | std::ios::trunc);
  if (!probe) {
    // A bare name such as map.svg has an empty parent path and means the current folder, so the
    // missing folder message is kept for paths that name one.
    const auto dir = std::filesystem::path(out).parent_path();
    if (!dir.empty() && !std::filesystem::is_directory(dir, ec))
      throw UsageError("cannot write '" + out + "': there is no folder '" + dir.string() + "'");
    throw UsageError("cannot write '" + out + "': permission denied or read-only");
  }
  return tmp;
}

// The last step of a successful run. The rename replaces an existing OUT as a whole, so a reader
// finds the old map or the new one, not half of one. If it fails, the temporary file is deleted
// and OUT stays as it was.
void move_into_place(const std::string& tmp, const std::string& out) {
  std::error_code ec;
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    // The error_code is passed again only so that a failing remove can't throw in place of the
    // message below.
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("cannot write '" + out + "'");
  }
}

// Takes --base-map or else the shipped file. A runtime_error while reading or parsing is turned
// into a usage error with the path in front, so the user sees which file was at fault.
map::BaseMap base_map_of(const Options& o) {
  std::string path = o.get("base-map").value_or(map::shipped_base_map_file());
  if (path.empty()) throw UsageError("no base map found next to the program; give one with --base-map FILE");
  try {
    return map::read_base_map(read_text_file(path));
  } catch (const std::runtime_error& e) {
    throw UsageError(path + ": " + e.what());
  }
}

// Writes the absolute value and puts the sign into the letter: 48.85 gives 48.85°N with N and S,
// -2.35 gives 2.35°W with E and W. Zero takes the positive letter.
std::string degrees(double v, char pos, char neg) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f°%c", std::abs(v), v < 0 ? neg : pos);
  return buf;
}

// The title block: name, birth data, what the map shows, the projection.
map::SheetText sheet_text(const Options& o, const Moment& m, ProjectionKind k, bool labels, const map::MapContent& c) {
  map::SheetText t;
  // With options alone the title block repeats date, time and place as the user typed them. A
  // chart file replaces all three below.
  std::string date = o.get("date").value_or(""), time = o.get("time").value_or(""), place = o.get("place").value_or("");
  std::string name = o.get("title").value_or("");
  if (o.has("chart")) {
    // Inside this block c is the chart entry and hides the map content of the same name, which the
    // layer list further down uses again.
    const ChartEntry c = chart_from_file(*o.get("chart"), o.get("name"));
    char d[16], tm[16];
    std::snprintf(d, sizeof d, "%04d-%02u-%02u", c.date.year, c.date.month, c.date.day);
    const Time ct = c.clock();
    std::snprintf(tm, sizeof tm, "%02u:%02u", ct.hour, ct.minute);
    date = d;
    // An entry without a time still has a clock value. It is printed, but marked, so that the
    // sheet doesn't pass it off as a known birth time.
    time = c.time ? tm : std::string(tm) + " (time unknown)";
    place = c.place;
    // The name is settled in this order: --title, the chart's name, then "Birth chart".
    if (name.empty()) name = c.name;
  }
  t.name = name.empty() ? "Birth chart" : name;
  std::string born = "Born " + date + " " + time;
  // The UTC flag is tested first, then an empty zone, which stands for local mean time. Only after
  // both is the zone's name printed.
  born += m.utc ? " UTC" : m.zone.empty() ? " (local mean time)" : " (" + m.zone + ")";
  // The coordinates come from the moment the lines are computed for, not from the option text.
  // With a place it reads "Paris, 48.85°N 2.35°E", without one just the coordinates.
  born += "  ·  " + (place.empty() ? std::string() : place + ", ") + degrees(m.lat, 'N', 'S') + " " + degrees(m.lng, 'E', 'W');
  born += "  ·  " + utc_text(m.jd_utc);
  t.details.push_back(born);
  // The layer list is read off the content itself, so the aspects and parans must be filled in
  // before this is called. A layer that is empty, by option or by result, is not named.
  t.details.push_back(std::string("Shown: planetary lines (MC, IC, ASC, DSC) of all 13 bodies") +
                      (c.aspects.empty() ? "" : ", aspect lines") + (c.parans.empty() ? "" : ", paran latitudes") +
                      (labels ? ", line labels" : "") + ", graticule (15°), country borders");
  t.details.push_back("Projection: " + std::string(map::projection_title(k)) +
                      (k == ProjectionKind::Mercator ? " (to ±80°)" : ""));
  return t;
}

// Works from cheap to costly: options, base map and moment are checked first, then the output
// place is claimed, the lines are computed and drawn into the temporary file, and that is renamed
// to OUT. The summary is printed only once the map is in place.
int run_map(const std::vector<std::string>& args) {
  const Options o(args,
                  {kMomentValued, kChartValued, kEngineValued,
                   {"projection", "format", "out", "width", "paper", "title", "base-map"}},
                  {kMomentFlags, kEngineFlags, {"force", "no-labels", "no-aspects", "no-parans"}});
  const std::string out = o.require("out");
  std::error_code ec;
  // Tested before the format, because a folder named maps has no extension and would otherwise be
  // answered with a request for --format.
  if (std::filesystem::is_directory(out, ec)) throw UsageError("--out '" + out + "' is a folder; give a file name");
  const ProjectionKind kind = projection_option(o);
  const MapFormat format = format_option(o, out);
  const int width = width_option(o, format);
  const map::Paper paper = paper_option(o, format);
  const bool labels = !o.has("no-labels");
  const map::BaseMap base = base_map_of(o);
  const Moment m = read_moment(o, true);
  apply_kernel_options(o);
  report_verbose(o, m);
  // Comes after the option checks, so their refusals leave no temporary file behind. From here on
  // each failure has to go through the catch below or through move_into_place.
  const std::string tmp = claim_output(out, o.has("force"));
  // Releases the font caches when run_map ends, by return or by exception. Being declared before
  // content and text, it is destroyed after them.
  struct FontCaches {
    ~FontCaches() { map::release_font_caches(); }
  } font_caches;
  // Both live outside the try because content points to text and to base, and because the summary
  // reads content after the drawing is done.
  map::MapContent content;
  map::SheetText text;
  try {
    content.projection = kind;
    content.base = &base;
    content.labels = labels;
    const AstroResultLocal lines = calculate_all_lines_utc(m.lat, m.lng, m.jd_utc, 1.0);
    for (const PlanetaryLineResult& l : lines.planetary_lines) {
      // The points are stored as latitude, longitude, the reverse of the order that
      // MapProjection::project takes. The line is moved in so its points aren't copied a second
      // time.
      map::MapLine ml{l.planet, l.line_type, l.color, {}};
      for (const GlobePoint& g : l.points) ml.points.push_back({g.lat, g.lng});
      content.lines.push_back(std::move(ml));
    }
    // A skipped layer stays empty, which also takes it out of the title block and makes its count
    // 0 in the summary.
    if (!o.has("no-aspects"))
      for (const AspectLineResult& a : lines.aspect_lines) {
        map::MapAspectLine ma{a.planet, a.angle, a.aspect_type, a.color, {}};
        for (const GlobePoint& g : a.points) ma.points.push_back({g.lat, g.lng});
        content.aspects.push_back(std::move(ma));
      }
    if (!o.has("no-parans"))
      for (const ParanLineResult& p : lines.paran_lines)
        content.parans.push_back({p.planet1, p.angle1, p.planet2, p.angle2, p.latitude});
    // Has to follow the loops above, since sheet_text looks at which layers hold something.
    text = sheet_text(o, m, kind, labels, content);
    content.sheet = &text;
    // Integer division: a width of 2001 gives a height of 1000.
    const int height = width / 2;
    if (format == MapFormat::Svg) {
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      f << map::map_svg(content, width, height);
      // Closing flushes the buffer, so a full disk may show up only here. Testing the stream
      // before the close would miss that and let a cut-off file replace OUT.
      f.close();
      if (!f) throw std::runtime_error("cannot write '" + out + "'");
    } else if (format == MapFormat::Png) {
      map::write_map_png(content, width, height, tmp);
    } else {
      // The page is set by the paper size, so the PDF writer gets neither width nor height, and it
      // takes the title block as an argument of its own.
      map::write_map_pdf(content, text, paper, tmp);
    }
  } catch (...) {
    // Removes the partly written file on any failure and passes the original exception on
    // unchanged. The error_code keeps the removal from throwing a second one.
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    throw;
  }
  move_into_place(tmp, out);
  const int height = width / 2;
  // ordered_json prints the keys in the order they are set here, which is the order the help text
  // lists.
  nlohmann::ordered_json summary;
  summary["file"] = out;
  summary["format"] = format == MapFormat::Svg ? "svg" : format == MapFormat::Png ? "png" : "pdf";
  summary["projection"] = std::string(map::projection_key(kind));
  if (format == MapFormat::Pdf) {
    summary["paper"] = paper == map::Paper::A3 ? "a3" : "a4";
  } else {
    summary["width"] = width;
    summary["height"] = height;
  }
  // The counts are entries in content, not the pieces a line is cut into when drawn.
  summary["lines"] = content.lines.size();
  summary["aspect_lines"] = content.aspects.size();
  summary["parans"] = content.parans.size();
  std::cout << summary.dump() << "\n";
  return 0;
}

const char* const kMapHelp =
    "usage: lineatlas map --date YYYY-MM-DD --time HH:MM[:SS] (--place NAME | --lat DEG --lng DEG)\n"
    "                     [--zone NAME | --utc] --out FILE [--format svg|png|pdf]\n"
    "                     [--projection NAME] [--width PX] [--paper a4|a3] [--title TEXT]\n"
    "                     [--no-labels] [--no-aspects] [--no-parans] [--force]\n"
    "                     [--base-map FILE] [--kernel FILE]... [--verbose]\n"
    "       lineatlas map --chart FILE [--name NAME] --out FILE [options]\n\n"
    "Draws the chart's planetary lines (MC, IC, ASC and DSC of the thirteen bodies, in the studio's\n"
    "colours and line styles, with a label on each), its aspect lines and its parans' latitudes on\n"
    "a flat world map with a 15° graticule and the country borders of the shipped base map, under\n"
    "a title block (name, birth data, the shown layers, the projection) and over a legend. Lines\n"
    "are cut where they cross the antimeridian or jump across a pole. Prints {\"file\", \"format\",\n"
    "\"projection\", \"width\", \"height\" (or \"paper\"), \"lines\", \"aspect_lines\", \"parans\"}.\n\n";

// The limits and the default of --width are typed out here, so they must be changed together with
// kMinWidth, kMaxWidth and kDefaultWidth.
const char* const kMapOptionsHelp =
    "  --out FILE             the file to write; never over an existing file without --force (the\n"
    "                         map is written beside it first, so a failed run leaves it as it was)\n"
    "  --format FORMAT        svg (vector, labels as text), png, or pdf (one landscape page); each\n"
    "                         with the title block and the legend; default: the extension of --out\n"
    "  --projection NAME      equirectangular (default), mercator (to ±80°), robinson,\n"
    "                         naturalearth, equalearth or mollweide\n"
    "  --width PX             svg and png: the width in pixels, 200-8000 (default 2000); the height\n"
    "                         is half of it\n"
    "  --paper SIZE           pdf: a4 (default) or a3, landscape\n"
    "  --title TEXT           the name in the title block (default: the chart's name with\n"
    "                         --chart, else \"Birth chart\")\n"
    "  --no-labels            leave out the line labels\n"
    "  --no-aspects           leave out the aspect lines\n"
    "  --no-parans            leave out the parans' latitudes\n"
    "  --force                overwrite --out if it exists\n"
    "  --base-map FILE        a world TopoJSON with objects countries and land instead of the\n"
    "                         shipped data/world-50m.topo.json\n";

// Reads the whole input, then builds the answer as one string and prints it at the end, so a bad
// point produces an error and no partial array.
int run_project(const std::vector<std::string>& args) {
  const Options o(args, {"projection", "width", "height"}, {});
  const ProjectionKind kind = projection_option(o);
  // The default height is half the width without rounding here: 2001 gives 1000.5.
  const double width = o.number_or("width", 2000, 1, 100000), height = o.number_or("height", width / 2, 1, 100000);
  std::stringstream in;
  in << std::cin.rdbuf();
  // With exceptions turned off, bad JSON comes back as a discarded value, so syntax errors and
  // non-arrays share the one message below.
  const nlohmann::json points = nlohmann::json::parse(in.str(), nullptr, false);
  if (points.is_discarded() || !points.is_array())
    throw UsageError("give the points on standard input as one JSON array [[lng, lat], ...]");
  const map::MapProjection p(kind, 0, 0, width, height);
  std::string text = "[";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const nlohmann::json& q = points[i];
    // The size is tested before q[0] and q[1] are touched. The message counts points from 1.
    if (!q.is_array() || q.size() != 2 || !q[0].is_number() || !q[1].is_number())
      throw UsageError("point " + std::to_string(i + 1) + " is not [lng, lat]");
    const auto xy = p.project(q[0].get<double>(), q[1].get<double>());
    text += i ? "," : "";
    // A point off the map becomes null instead of being dropped, so the n-th result still belongs
    // to the n-th input point. An empty input array gives [].
    text += xy ? nlohmann::json::array({xy->x, xy->y}).dump() : "null";
  }
  std::cout << text << "]\n";
  return 0;
}

}  // namespace

void register_cmd_map(CommandTable& t) {
  t.add({"map", "a chart's lines on a flat world map (SVG, PNG or a PDF sheet)",
         std::string(kMapHelp) + moment_help("birth", true) + kChartHelp + kMapOptionsHelp + kEngineHelp, run_map});
  t.add({"project", "where points land on a flat world map of a given size",
         "usage: lineatlas project [--projection NAME] [--width PX] [--height PX] < POINTS\n\n"
         "Reads one JSON array of [lng, lat] points (degrees) from standard input and prints their\n"
         "[x, y] pixels on a map of that size (the world fitted and centred, y down, as lineatlas map\n"
         "and the studio's flat map draw it), null for a point the map does not show (Mercator\n"
         "beyond ±80°).\n\n"
         "  --projection NAME      equirectangular (default), mercator, robinson, naturalearth,\n"
         "                         equalearth or mollweide\n"
         "  --width PX, --height PX  the map's size (default 2000 by half the width)\n",
         run_project});
}
#else
// Keeps the same signature, so the caller needs no #ifdef of its own. The table simply gets
// neither map nor project.
void register_cmd_map(CommandTable&) {}  // needs the position pipeline
#endif

}  // namespace lineatlas::cli
