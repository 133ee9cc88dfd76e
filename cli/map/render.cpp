/*
 * Draws a world map with lines and labels, or a whole sheet with title and legend, as SVG text,
 * PNG or PDF. The drawing functions know only the abstract Surface; one implementation appends
 * markup to a stream, the other issues cairo calls, so the outputs share one layout. draw_map()
 * paints back to front and keeps the projected pieces of each line, because the labels are placed
 * on them afterwards. Lines are cut in degrees before they are projected. Text is measured through
 * one cairo context shared by the process, which release_font_caches() takes down.
 */
#include "cli/map/render.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "cli/map/styles.hpp"

namespace lineatlas::map {

namespace {

// Channels run from 0 to 1 and are not multiplied by alpha; cairo takes them as they are,
// svg_color() scales them to 0..255.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "#rrggbbaa"; anything else is the globe's grey for unknown colours.
Rgba parse_color(std::string_view c) {
  // Reads two hex digits, so "3a" gives 3 * 16 + 10 = 58; -1 marks a character that is not a hex
  // digit. The caller checks the length first, so the index stays inside the text.
  const auto hex = [&](std::size_t i) -> int {
    int v = 0;
    for (std::size_t k = i; k < i + 2; ++k) {
      const char ch = c[k];
      const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      if (d < 0) return -1;
      v = v * 16 + d;
    }
    return v;
  };
  if ((c.size() == 7 || c.size() == 9) && c[0] == '#') {
    // Without an alpha pair the colour is opaque. One bad pair rejects the whole colour rather
    // than a single channel.
    const int r = hex(1), g = hex(3), b = hex(5), a = c.size() == 9 ? hex(7) : 255;
    if (r >= 0 && g >= 0 && b >= 0 && a >= 0) return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
  }
  return {0x88 / 255.0, 0x88 / 255.0, 0x88 / 255.0, 1};
}

Rgba rgba(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// The weights add up to 1, so the result stays within 0..1 and can be compared with kDarkLuma.
double luma(const Rgba& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
// Dark body colours (Saturn, Pluto) vanish on the night-blue map: such lines get a pale halo,
// and their glyphs are drawn lightened.
constexpr double kDarkLuma = 0.3;
Rgba lightened(const Rgba& c) {
  if (luma(c) >= kDarkLuma) return c;
  // Moves each channel 45% of the way to white, so 0.2 becomes 0.56; alpha is kept.
  return {c.r + (1 - c.r) * 0.45, c.g + (1 - c.g) * 0.45, c.b + (1 - c.b) * 0.45, c.a};
}

// The map's surface: the globe's night palette, lifted a little so dark bodies (Saturn, Pluto)
// still show on the ocean.
const Rgba kOcean = rgba(0x1b, 0x33, 0x55);
const Rgba kLand = rgba(0x3a, 0x4f, 0x45);
const Rgba kBorder = rgba(200, 220, 230, 0.45);
const Rgba kCoast = rgba(210, 235, 245, 0.8);
const Rgba kGraticule = rgba(160, 190, 220, 0.25);
const Rgba kFrame = rgba(160, 190, 220, 0.7);
const Rgba kPill = rgba(15, 23, 42, 0.82);
const Rgba kBackground = rgba(0x0f, 0x17, 0x2a);  // around the map in SVG and PNG
const Rgba kHalo = rgba(255, 255, 255, 0.3);
const Rgba kWhite = rgba(255, 255, 255);
const Rgba kInk = rgba(0x1e, 0x29, 0x3b);
const Rgba kMuted = rgba(0x47, 0x55, 0x69);

// Width and dash lengths are in page units; dashes given in degrees are converted before they get
// here.
struct Stroke {
  Rgba color;
  double width = 1;
  std::vector<double> dash;  // empty: solid
};

enum class Anchor { Start, Middle, End };

struct Font {
  double size = 10;
  bool bold = false;
  bool symbol = false;  // the planet glyph fonts
};

using Subpaths = std::vector<std::vector<Xy>>;
using Attrs = std::vector<std::pair<std::string, std::string>>;

// Families as fontconfig names them; the glyph fonts split the planet symbols between them.
constexpr const char* kTextFamily = "Noto Sans";
// Tried in this order by select_font().
constexpr const char* kSymbolFamilies[] = {"Noto Sans Symbols", "Noto Sans Symbols2"};
constexpr const char* kSvgTextFamily = "'Noto Sans', 'Helvetica Neue', Arial, sans-serif";
constexpr const char* kSvgSymbolFamily =
    "'Noto Sans Symbols', 'Noto Sans Symbols 2', 'Segoe UI Symbol', 'Apple Symbols', serif";

void select_font(cairo_t* cr, const Font& f, std::string_view text) {
  if (!f.symbol) {
    cairo_select_font_face(cr, kTextFamily, CAIRO_FONT_SLANT_NORMAL, f.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, f.size);
    return;
  }
  // The first glyph font that has every character of the text.
  for (const char* family : kSymbolFamilies) {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, f.size);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // The glyphs are looked up only to see whether the family covers the text: index 0 stands for
    // a missing character. The size is set first because the scaled font depends on it. If no
    // family covers everything, the last one tried stays selected.
    const cairo_status_t st = cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, text.data(),
                                                               static_cast<int>(text.size()), &glyphs, &count,
                                                               nullptr, nullptr, nullptr);
    bool all = st == CAIRO_STATUS_SUCCESS;
    for (int i = 0; all && i < count; ++i) all = glyphs[i].index != 0;
    // cairo allocated this array because glyphs was passed in as null.
    cairo_glyph_free(glyphs);
    if (all) return;
  }
}

// Text advance in page units, measured with the fonts cairo draws with (SVG viewers use the
// same families).
struct Measure {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};
Measure& measure() {
  static Measure m;
  // Tested on each call, because release_font_caches() empties the struct and a later measurement
  // has to build it again. One pixel is enough, as nothing is drawn on it.
  if (!m.cr) {
    m.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    m.cr = cairo_create(m.surface);
  }
  return m;
}

double text_width(std::string_view text, const Font& f) {
  cairo_t* cr = measure().cr;
  select_font(cr, f, text);
  cairo_text_extents_t e;
  // cairo needs a terminated string, which a string_view does not promise.
  const std::string s(text);
  cairo_text_extents(cr, s.c_str(), &e);
  // The advance, not the width of the ink, so texts set one after another keep their spacing.
  return e.x_advance;
}

// What the drawing functions need from an output, in page units with y down; later calls paint
// over earlier ones. clip() and unclip(), and begin_group() and end_group(), must pair up and nest
// properly, because in SVG each opening call leaves an element open. Groups carry only names and
// data, so an output without markup can ignore them.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual void fill(const Subpaths& p, const Rgba& c) = 0;  // even-odd
  virtual void stroke(const Subpaths& p, const Stroke& s, bool closed = false) = 0;
  virtual void clip(const std::vector<Xy>& ring) = 0;  // until unclip()
  virtual void unclip() = 0;
  virtual void rounded_rect(double x, double y, double w, double h, double r, const std::optional<Rgba>& fill,
                            const std::optional<Stroke>& stroke) = 0;
  virtual void text(Xy baseline, std::string_view s, const Font& f, const Rgba& c, Anchor a = Anchor::Start) = 0;
  virtual void begin_group(const Attrs&) {}
  virtual void end_group() {}
};

// ---- SVG -------------------------------------------------------------------------------------

std::string num(double v) {
  char buf[32];
  // Two decimals with trailing zeros removed: 12.50 becomes "12.5" and 3.00 becomes "3". Stripping
  // stops at the point, so 100 keeps its zeros. A tiny negative such as -0.001 would end as "-0"
  // and is written "0".
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Quotes are escaped too, because the result goes into attribute values as well as into text.
std::string xml_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string svg_color(const Rgba& c) {
  // Room for "#rrggbb" and the terminator. Alpha is left out here and written by opacity() as its
  // own attribute.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return buf;
}

std::string path_data(const Subpaths& p, bool closed) {
  std::string d;
  for (const auto& sp : p) {
    // Each subpath starts with its own M, so separate pieces are not joined by a stroke.
    for (std::size_t i = 0; i < sp.size(); ++i) d += (i ? "L" : "M") + num(sp[i].x) + " " + num(sp[i].y);
    if (closed && !sp.empty()) d += "Z";
  }
  return d;
}

class SvgSurface final : public Surface {
 public:
  explicit SvgSurface(std::ostringstream& out) : out_(out) {}
  void fill(const Subpaths& p, const Rgba& c) override {
    if (p.empty()) return;
    out_ << "<path d=\"" << path_data(p, true) << "\" fill=\"" << svg_color(c) << "\"" << opacity("fill", c)
         << " fill-rule=\"evenodd\"/>\n";
  }
  void stroke(const Subpaths& p, const Stroke& s, bool closed) override {
    if (p.empty()) return;
    out_ << "<path d=\"" << path_data(p, closed) << "\" fill=\"none\"" << stroke_attrs(s) << "/>\n";
  }
  void clip(const std::vector<Xy>& ring) override {
    // The counter keeps ids distinct within the document, since the group refers to its clip path
    // by id. The group stays open until unclip() closes it.
    const std::string id = "clip" + std::to_string(++clips_);
    out_ << "<clipPath id=\"" << id << "\"><path d=\"" << path_data({ring}, true) << "\"/></clipPath>\n<g clip-path=\"url(#"
         << id << ")\">\n";
  }
  void unclip() override { out_ << "</g>\n"; }
  void rounded_rect(double x, double y, double w, double h, double r, const std::optional<Rgba>& fill,
                    const std::optional<Stroke>& stroke) override {
    out_ << "<rect x=\"" << num(x) << "\" y=\"" << num(y) << "\" width=\"" << num(w) << "\" height=\"" << num(h)
         << "\" rx=\"" << num(r) << "\"";
    if (fill) out_ << " fill=\"" << svg_color(*fill) << "\"" << opacity("fill", *fill);
    else out_ << " fill=\"none\"";
    if (stroke) out_ << stroke_attrs(*stroke);
    out_ << "/>\n";
  }
  void text(Xy at, std::string_view s, const Font& f, const Rgba& c, Anchor a) override {
    out_ << "<text x=\"" << num(at.x) << "\" y=\"" << num(at.y) << "\" font-family=\""
         << (f.symbol ? kSvgSymbolFamily : kSvgTextFamily) << "\" font-size=\"" << num(f.size) << "\""
         << (f.bold ? " font-weight=\"bold\"" : "")
         << (a == Anchor::Middle ? " text-anchor=\"middle\"" : a == Anchor::End ? " text-anchor=\"end\"" : "")
         << " fill=\"" << svg_color(c) << "\"" << opacity("fill", c) << ">" << xml_escape(s) << "</text>\n";
  }
  void begin_group(const Attrs& attrs) override {
    out_ << "<g";
    for (const auto& [k, v] : attrs) out_ << " " << k << "=\"" << xml_escape(v) << "\"";
    out_ << ">\n";
  }
  void end_group() override { out_ << "</g>\n"; }

 private:
  static std::string opacity(const char* what, const Rgba& c) {
    return c.a < 1 ? std::string(" ") + what + "-opacity=\"" + num(c.a) + "\"" : "";
  }
  static std::string stroke_attrs(const Stroke& s) {
    // Dashed lines get butt caps: a round cap would lengthen both ends of each dash by half the
    // line width and eat into the gaps.
    std::string a = " stroke=\"" + svg_color(s.color) + "\"" + opacity("stroke", s.color) + " stroke-width=\"" +
                    num(s.width) + "\" stroke-linejoin=\"round\" stroke-linecap=\"" + (s.dash.empty() ? "round" : "butt") + "\"";
    if (!s.dash.empty()) {
      a += " stroke-dasharray=\"";
      for (std::size_t i = 0; i < s.dash.size(); ++i) a += (i ? " " : "") + num(s.dash[i]);
      a += "\"";
    }
    return a;
  }
  std::ostringstream& out_;
  int clips_ = 0;
};

// ---- cairo -----------------------------------------------------------------------------------

class CairoSurface final : public Surface {
 public:
  explicit CairoSurface(cairo_t* cr) : cr_(cr) {}
  void fill(const Subpaths& p, const Rgba& c) override {
    trace(p, true);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    set(c);
    cairo_fill(cr_);
  }
  void stroke(const Subpaths& p, const Stroke& s, bool closed) override {
    trace(p, closed);
    apply(s);
    cairo_stroke(cr_);
  }
  void clip(const std::vector<Xy>& ring) override {
    // A cairo clip can only be narrowed, so the state from before is saved here and brought back
    // by unclip().
    cairo_save(cr_);
    trace({ring}, true);
    cairo_clip(cr_);
  }
  void unclip() override { cairo_restore(cr_); }
  void rounded_rect(double x, double y, double w, double h, double r, const std::optional<Rgba>& fill,
                    const std::optional<Stroke>& stroke) override {
    cairo_new_path(cr_);
    // A radius above half the shorter side would make the corner arcs overlap. At 0 the arcs
    // shrink to the corner points, and the lines cairo draws between them give a plain rectangle.
    r = std::min({r, w / 2, h / 2});
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
    if (fill) {
      set(*fill);
      // Preserving the path lets the stroke below follow the same outline.
      cairo_fill_preserve(cr_);
    }
    if (stroke) {
      apply(*stroke);
      cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
  }
  void text(Xy at, std::string_view s, const Font& f, const Rgba& c, Anchor a) override {
    select_font(cr_, f, s);
    const std::string str(s);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, str.c_str(), &e);
    // cairo starts text at its left end, so the anchor becomes a shift: half the advance for the
    // middle, all of it for the end.
    const double dx = a == Anchor::Middle ? -e.x_advance / 2 : a == Anchor::End ? -e.x_advance : 0;
    cairo_move_to(cr_, at.x + dx, at.y);
    set(c);
    cairo_show_text(cr_, str.c_str());
    // Showing text leaves a current point behind it; clearing the path drops that point.
    cairo_new_path(cr_);
  }

 private:
  void set(const Rgba& c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }
  void apply(const Stroke& s) {
    set(s.color);
    cairo_set_line_width(cr_, s.width);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, s.dash.empty() ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    // An empty list passes a count of 0, which turns dashing off, so the dashes of an earlier
    // stroke do not carry over.
    cairo_set_dash(cr_, s.dash.data(), static_cast<int>(s.dash.size()), 0);
  }
  void trace(const Subpaths& p, bool closed) {
    cairo_new_path(cr_);
    for (const auto& sp : p) {
      for (std::size_t i = 0; i < sp.size(); ++i)
        (i ? cairo_line_to : cairo_move_to)(cr_, sp[i].x, sp[i].y);
      if (closed && !sp.empty()) cairo_close_path(cr_);
    }
  }
  cairo_t* cr_;
};

// ---- the map ---------------------------------------------------------------------------------

// A line of the base map on the page, the pen lifted where it jumps across ±180°.
void add_traced(Subpaths& out, const Ring& ring, const MapProjection& p) {
  std::vector<Xy> cur;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    // From 179 to -179 is a step of 358°, so the points are neighbours across the edge and the run
    // ends here. A run of a single point is dropped, as it has no stroke.
    if (i > 0 && std::abs(ring[i].lng - ring[i - 1].lng) > 180.0) {
      if (cur.size() >= 2) out.push_back(std::move(cur));
      cur.clear();
    }
    cur.push_back(p.project_unclipped(ring[i].lng, ring[i].lat));
  }
  if (cur.size() >= 2) out.push_back(std::move(cur));
}

// A ring with its longitudes made continuous (no step over 180°).
Ring unwrapped(const Ring& ring) {
  Ring out;
  double shift = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (i > 0) {
      // Differences are taken between the given longitudes while the shift adds up: 170, -170, 175
      // has steps of -340 and +345, so the shift goes to 360 and back to 0, giving 170, 190, 175.
      const double d = ring[i].lng - ring[i - 1].lng;
      if (d > 180.0) shift -= 360.0;
      else if (d < -180.0) shift += 360.0;
    }
    out.push_back({ring[i].lat, ring[i].lng + shift});
  }
  return out;
}

// The part of a closed ring on one side of the meridian `lng` (Sutherland–Hodgman; the cut runs
// along the meridian).
Ring clip_side(const Ring& ring, double lng, bool keep_east) {
  Ring out;
  const auto in = [&](const GeoPoint& g) { return keep_east ? g.lng >= lng : g.lng <= lng; };
  for (std::size_t i = 0; i < ring.size(); ++i) {
    // The modulo brings in the closing edge from the last point to the first.
    const GeoPoint a = ring[i], b = ring[(i + 1) % ring.size()];
    if (in(a)) out.push_back(a);
    if (in(a) != in(b)) {
      // The two ends lie on different sides, so their longitudes differ and the division is
      // defined. From (10, 170) to (20, 190) in latitude and longitude, meridian 180 gives t = 0.5
      // and latitude 15.
      const double t = (lng - a.lng) / (b.lng - a.lng);
      out.push_back({a.lat + t * (b.lat - a.lat), lng});
    }
  }
  return out;
}

// A land ring on the page. A ring that crosses the antimeridian is cut there into the parts the
// map shows on its two sides, each closed along the map's edge (so no wedge of land spans the
// map); a ring around a pole (Antarctica) is drawn as given.
void add_land_ring(Subpaths& out, const Ring& ring, const MapProjection& p) {
  if (ring.size() < 3) return;
  const Ring u = unwrapped(ring);
  // The small tolerance keeps a ring that merely touches ±180° from being treated as crossing it.
  const bool crosses = std::any_of(u.begin(), u.end(), [](const GeoPoint& g) { return std::abs(g.lng) > 180.0 + 1e-9; });
  // After a full turn around a pole the unwrapped end lies 360° from the start, so the ring does
  // not close in longitude and cannot be cut by meridians.
  if (!crosses || std::abs(u.back().lng - u.front().lng) > 180.0) {
    std::vector<Xy> xy;
    for (const GeoPoint& g : ring) xy.push_back(p.project_unclipped(g.lng, g.lat));
    out.push_back(std::move(xy));
    return;
  }
  // The unwrapped ring may reach past either edge, so it is cut against three windows 360° wide. A
  // ring from 170 to 190 leaves 170..180 in the middle window; the window at offset 360 holds
  // 180..190, which moves back to -180..-170.
  for (double offset : {-360.0, 0.0, 360.0}) {
    Ring part = clip_side(clip_side(u, offset - 180.0, true), offset + 180.0, false);
    if (part.size() < 3) continue;
    std::vector<Xy> xy;
    for (std::size_t i = 0; i < part.size(); ++i) {
      const GeoPoint g{part[i].lat, part[i].lng - offset};
      const GeoPoint& next = part[(i + 1) % part.size()];
      xy.push_back(p.project_unclipped(g.lng, g.lat));
      // Along the edge the meridian is curved in most projections: follow it degree by degree.
      if (std::abs(g.lng) == 180.0 && std::abs(next.lng - offset) == 180.0 && next.lng - offset == g.lng) {
        // Reached when both ends lie on the same edge; exact comparison works because clip_side()
        // writes the meridian's own value. From latitude 60 to 65.5 there are 5 steps and so 4
        // points in between; under 2° nothing is added.
        const int steps = static_cast<int>(std::abs(next.lat - g.lat));
        for (int k = 1; k < steps; ++k)
          xy.push_back(p.project_unclipped(g.lng, g.lat + (next.lat - g.lat) * k / steps));
      }
    }
    out.push_back(std::move(xy));
  }
}

// Meridians and parallels are sampled as short segments, since many projections bend them. A step
// of 15 gives 25 meridians, both edges included, and parallels from -75 to 75, without the poles.
Subpaths graticule(const MapProjection& p, double step = 15.0) {
  Subpaths out;
  const double top = p.max_latitude();
  for (double lng = -180.0; lng <= 180.0; lng += step) {
    std::vector<Xy> m;
    // The tolerance lets the last sample through despite rounding, and min() keeps it from passing
    // the limit.
    for (double lat = -top; lat <= top + 1e-9; lat += 1.0) m.push_back(p.project_unclipped(lng, std::min(lat, top)));
    out.push_back(std::move(m));
  }
  for (double lat = -90.0 + step; lat < 90.0; lat += step) {
    if (std::abs(lat) > top) continue;
    std::vector<Xy> par;
    for (double lng = -180.0; lng <= 180.0; lng += 2.0) par.push_back(p.project_unclipped(lng, lat));
    out.push_back(std::move(par));
  }
  return out;
}

struct Box {
  double x0, y0, x1, y1;
  // The comparisons are strict, so boxes that only touch do not overlap.
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct Label {
  std::string glyph, angle;
  Rgba color;
  Xy at;
};

// A pill centred on the label's point, with the glyph and the angle name side by side. All
// measures are shares of the font size: at 10 the padding is 4.5, the gap 3 and the height 15.5.
void draw_label(Surface& s, const Label& l, double font_size) {
  const Font glyph{font_size, false, true}, name{font_size, true, false};
  const double gw = text_width(l.glyph, glyph), gap = font_size * 0.3, nw = text_width(l.angle, name);
  const double pad = font_size * 0.45, h = font_size * 1.55, w = pad + gw + gap + nw + pad;
  const double x = l.at.x - w / 2, y = l.at.y - h / 2;
  s.rounded_rect(x, y, w, h, h / 2, kPill, Stroke{l.color, std::max(font_size * 0.1, 0.5), {}});
  // Text stands on its baseline, so the baseline goes below the pill's middle by 0.36 of the font
  // size to make the text look centred.
  const double base = y + h * 0.5 + font_size * 0.36;
  s.text({x + pad, base}, l.glyph, glyph, lightened(l.color));
  s.text({x + pad + gw + gap, base}, l.angle, name, kWhite);
}

// The area draw_label() will cover. The 1.2 is its two paddings of 0.45 and the gap of 0.3, so the
// two functions have to change together.
Box label_box(const Label& l, double font_size) {
  const double w = font_size * 1.2 + text_width(l.glyph, {font_size, false, true}) +
                   text_width(l.angle, {font_size, true, false}),
               h = font_size * 1.55;
  return {l.at.x - w / 2, l.at.y - h / 2, l.at.x + w / 2, l.at.y + h / 2};
}

// Where each line's label goes: the middle of its longest piece, or the nearest point along it
// where the label clears those already placed.
std::vector<Label> place_labels(const MapContent& c, const std::vector<Subpaths>& pieces, double font_size, Box bounds) {
  std::vector<Label> out;
  std::vector<Box> taken;
  // The index ties a line to its pieces, so both lists must have the same length and order. A line
  // with no pieces gets no label.
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    const Subpaths& ps = pieces[i];
    if (ps.empty()) continue;
    // Longest here means the most points, not the greatest length on the page.
    const auto& longest = *std::max_element(ps.begin(), ps.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    Label l{std::string(body_glyph(c.lines[i].planet)), c.lines[i].line_type, parse_color(c.lines[i].color), longest[longest.size() / 2]};
    const std::size_t mid = longest.size() / 2;
    for (std::size_t k = 0; k <= longest.size(); ++k) {
      // Offsets run 0, +1, -1, +2, -2 and so on, so the first free spot is one of the nearest to
      // the middle. Going up to k = size reaches both ends: with 4 points the middle is index 2,
      // and k = 4 gives index 0.
      const long long off = (k % 2 ? 1 : -1) * static_cast<long long>((k + 1) / 2);
      const long long j = static_cast<long long>(mid) + off;
      if (j < 0 || j >= static_cast<long long>(longest.size())) continue;
      Label cand = l;
      cand.at = longest[static_cast<std::size_t>(j)];
      const Box b = label_box(cand, font_size);
      // The pill must fit inside the bounds, not just its centre.
      if (b.x0 < bounds.x0 || b.x1 > bounds.x1 || b.y0 < bounds.y0 || b.y1 > bounds.y1) continue;
      if (std::none_of(taken.begin(), taken.end(), [&](const Box& t) { return t.overlaps(b); })) {
        l = cand;
        break;
      }
    }
    // If no spot was free, the label stays at the middle even if it overlaps. Its box is recorded
    // either way, so later labels avoid it.
    taken.push_back(label_box(l, font_size));
    out.push_back(std::move(l));
  }
  return out;
}

// The studio's styles of the further layers: aspect lines thin and dashed (3° dash, 3° gap),
// paran latitudes thin, solid and faint.
constexpr double kAspectWidth = 1.0, kAspectDash = 3.0;
constexpr double kParanLatitudeWidth = 1.0, kParanLatitudeOpacity = 0.3;

// A body's colour as its planetary lines carry it (the engine's planet colour); grey without one.
std::string body_color(const MapContent& c, const std::string& planet) {
  // The first line of the body decides. Seven characters keep "#rrggbb" and drop an alpha pair, as
  // the caller sets its own opacity.
  for (const MapLine& l : c.lines)
    if (l.planet == planet) return l.color.substr(0, 7);
  return "#888888";
}

// A latitude all around the world, cut as a line is.
Subpaths latitude_pieces(double lat, const MapProjection& p) {
  // The type "MC" turns off the split at latitude jumps in line_pieces(). The latitude limit still
  // applies, so a circle beyond it comes back empty.
  MapLine circle{"", "MC", "", {}};
  for (int lng = -180; lng <= 180; lng += 2) circle.points.push_back({lat, static_cast<double>(lng)});
  return line_pieces(circle, p);
}

// The map into (left, top, width, height); `unit` scales strokes and labels (1 per 1000 units
// of map width).
void draw_map(Surface& s, const MapContent& c, double left, double top, double width, double height) {
  const MapProjection p(c.projection, left, top, width, height);
  const std::vector<Xy> edge = p.outline();
  double x0 = edge[0].x, x1 = x0, y0 = edge[0].y, y1 = y0;
  // The extent of the drawn world, which is smaller than the rectangle in one direction unless
  // their proportions match. It gives the unit and the bounds for the labels.
  for (const Xy& e : edge) x0 = std::min(x0, e.x), x1 = std::max(x1, e.x), y0 = std::min(y0, e.y), y1 = std::max(y1, e.y);
  const double unit = (x1 - x0) / 1000.0;
  // Page units per degree along a great circle at the sphere's scale: a scale of 159.15 gives
  // about 2.78, so a dash of 3° is about 8.3 long.
  const double px_per_deg = p.scale() * M_PI / 180.0;

  s.begin_group({{"id", "surface"}});
  s.fill({edge}, kOcean);
  // Land and coasts are projected without the latitude limit, so on Mercator they run past the
  // map; this clip cuts them at its edge.
  s.clip(edge);
  s.stroke(graticule(p), {kGraticule, std::max(0.8 * unit, 0.4), {}});
  if (c.base) {
    Subpaths land, borders, coast;
    for (const auto& poly : c.base->land)
      for (const Ring& r : poly) add_land_ring(land, r, p);
    for (const Ring& r : c.base->borders) add_traced(borders, r, p);
    for (const Ring& r : c.base->coast) add_traced(coast, r, p);
    // All land rings share one even-odd fill, which leaves a hole inside its outer ring showing
    // the ocean.
    s.fill(land, kLand);
    s.stroke(borders, {kBorder, std::max(0.7 * unit, 0.3), {}});
    s.stroke(coast, {kCoast, std::max(0.9 * unit, 0.4), {}});
  }
  s.unclip();
  s.end_group();

  // the parans' latitudes under the lines: thin, solid and faint, in the first body's colour
  if (!c.parans.empty()) {
    s.begin_group({{"id", "parans"}});
    std::vector<std::string> seen;
    for (const MapParan& pr : c.parans) {
      if (!std::isfinite(pr.latitude)) continue;
      char key[160];
      // Entries alike in bodies, angles and latitude to two decimals are drawn once: 12.339 and
      // 12.341 both give 12.34. Drawn twice, a stroke of opacity 0.3 would build up to 0.51.
      std::snprintf(key, sizeof key, "%s|%s|%s|%s|%.2f", pr.planet1.c_str(), pr.angle1.c_str(), pr.planet2.c_str(),
                    pr.angle2.c_str(), pr.latitude);
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.emplace_back(key);
      const Subpaths circle = latitude_pieces(pr.latitude, p);
      if (circle.empty()) continue;
      Rgba col = parse_color(body_color(c, pr.planet1));
      col.a = kParanLatitudeOpacity;
      s.begin_group({{"class", "paran"}, {"data-planets", pr.planet1 + " " + pr.planet2}, {"data-angles", pr.angle1 + " " + pr.angle2}});
      s.stroke(circle, {col, kParanLatitudeWidth * unit, {}});
      s.end_group();
    }
    s.end_group();
  }
  if (!c.aspects.empty()) {
    s.begin_group({{"id", "aspects"}});
    for (const MapAspectLine& a : c.aspects) {
      // Recast as a MapLine so that aspect lines are cut by the same rules, including the split at
      // a pole for ASC and DSC.
      const Subpaths ps = line_pieces(MapLine{a.planet, a.angle, a.color, a.points}, p);
      if (ps.empty()) continue;
      s.begin_group({{"class", "aspect"}, {"data-planet", a.planet}, {"data-angle", a.angle}, {"data-aspect", a.aspect_type}});
      s.stroke(ps, {parse_color(a.color), kAspectWidth * unit, {kAspectDash * px_per_deg, kAspectDash * px_per_deg}});
      s.end_group();
    }
    s.end_group();
  }

  std::vector<Subpaths> pieces;
  s.begin_group({{"id", "lines"}});
  for (const MapLine& l : c.lines) {
    // Stored even when empty, because place_labels() matches pieces to lines by index.
    pieces.push_back(line_pieces(l, p));
    if (pieces.back().empty()) continue;
    const AngleStyle& st = angle_style(l.line_type);
    Stroke stroke{parse_color(l.color), st.width * unit, {}};
    if (st.dash_length > 0) stroke.dash = {st.dash_length * px_per_deg, st.dash_gap * px_per_deg};
    s.begin_group({{"class", "line"}, {"data-planet", l.planet}, {"data-line-type", l.line_type}});
    // The halo goes under the line and is 2 units wider, so 1 unit shows on each side. It shares
    // the dash pattern, so the gaps stay open.
    if (luma(stroke.color) < kDarkLuma) s.stroke(pieces.back(), {kHalo, stroke.width + 2 * unit, stroke.dash});
    s.stroke(pieces.back(), stroke);
    s.end_group();
  }
  s.end_group();
  if (c.labels) {
    s.begin_group({{"id", "labels"}});
    const double font_size = 9.0 * unit;
    // Labels wait until all lines are drawn, so no line runs over a pill.
    for (const Label& l : place_labels(c, pieces, font_size, {x0, y0, x1, y1})) draw_label(s, l, font_size);
    s.end_group();
  }
  // Drawn last and outside the clip, so the frame keeps its full width and covers line ends at the
  // edge.
  s.stroke({edge}, {kFrame, std::max(unit, 0.5), {}}, true);
}

void draw_sheet(Surface& s, const MapContent& content, const SheetText& text, double width, double height, bool paper);

std::string map_svg_text(const MapContent& c, double width, double height) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(width)
      << "\" height=\"" << num(height) << "\" viewBox=\"0 0 " << num(width) << " " << num(height) << "\">\n<title>"
      << xml_escape(std::string(projection_title(c.projection)) + " map") << "</title>\n";
  SvgSurface s(out);
  if (c.sheet) {
    draw_sheet(s, c, *c.sheet, width, height, true);
  } else {
    s.rounded_rect(0, 0, width, height, 0, kBackground, std::nullopt);
    // Two percent of the shorter side: a 1000 × 600 image gets a margin of 12 and leaves 976 × 576
    // for the map.
    const double margin = std::min(width, height) * 0.02;
    draw_map(s, c, margin, margin, width - 2 * margin, height - 2 * margin);
  }
  out << "</svg>\n";
  return out.str();
}

// One deleter for both handle types. A context has to be released before its surface is checked or
// written, which the inner scopes of the writers see to.
struct CairoDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// cairo keeps the first error on the surface instead of reporting it call by call, so one check
// after a run of drawing is enough. Flushing first completes pending drawing.
void check(cairo_surface_t* surface, const std::string& path) {
  cairo_surface_flush(surface);
  const cairo_status_t st = cairo_surface_status(surface);
  if (st != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write '" + path + "': " + cairo_status_to_string(st));
}

// The legend of a sheet: the bodies in their colours, then the four angles in their styles.
void draw_legend(Surface& s, const MapContent& c, double left, double top, double width, double height, double pt) {
  s.rounded_rect(left, top, width, height, 4 * pt, kOcean, std::nullopt);
  const double pad = 8 * pt, font = 7.5 * pt;
  // Each body once, in the order the lines first name it.
  std::vector<std::string> bodies;
  for (const MapLine& l : c.lines)
    if (std::find(bodies.begin(), bodies.end(), l.planet) == bodies.end()) bodies.push_back(l.planet);
  const int columns = 7;
  const double col_w = (width - 2 * pad) / columns, row_h = font * 1.9;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // Rows of seven: the body at index 9 goes to column 2 of row 1, both counted from 0.
    const double x = left + pad + col_w * static_cast<double>(i % columns);
    const double y = top + pad + row_h * static_cast<double>(i / columns) + row_h / 2;
    std::string color = "#888888";
    for (const MapLine& l : c.lines)
      if (l.planet == bodies[i]) color = l.color;
    const Rgba col = parse_color(color);
    if (luma(col) < kDarkLuma) s.stroke({{{x, y}, {x + 14 * pt, y}}}, {kHalo, 3.6 * pt, {}});
    s.stroke({{{x, y}, {x + 14 * pt, y}}}, {col, 2 * pt, {}});
    // The body's own key is the name when the glyph table has no entry for it.
    std::string name(bodies[i]);
    std::string glyph(body_glyph(bodies[i]));
    for (const BodyGlyph& b : kBodyGlyphs)
      if (b.planet == bodies[i]) name = b.display_name;
    s.text({x + 18 * pt, y + font * 0.36}, glyph, {font * 1.1, false, true}, lightened(col));
    s.text({x + 18 * pt + font * 1.4, y + font * 0.36}, name, {font, false, false}, kWhite);
  }
  // Rounded up so a partly filled row counts: 10 bodies take 2 rows, and the angles go on the row
  // after them.
  const double rows = std::ceil(static_cast<double>(bodies.size()) / columns);
  const double y = top + pad + row_h * rows + row_h / 2;
  const double angle_w = (width - 2 * pad) / 4;
  const double px_per_deg = 2.2 * pt;  // the legend's dashes at a typical sheet scale
  // the further layers drawn, in a row under the angles
  double lx = left + pad;
  const double ly = y + row_h;
  if (!c.aspects.empty()) {
    s.stroke({{{lx, ly}, {lx + 22 * pt, ly}}}, {kWhite, kAspectWidth * 0.8 * pt, {kAspectDash * px_per_deg, kAspectDash * px_per_deg}});
    s.text({lx + 27 * pt, ly + font * 0.36}, "Aspect lines", {font, false, false}, kWhite);
    // Moved only when the aspect entry is drawn, so the paran entry otherwise takes the first
    // column.
    lx += angle_w;
  }
  if (!c.parans.empty()) {
    s.stroke({{{lx, ly}, {lx + 22 * pt, ly}}}, {rgba(255, 255, 255, 0.6), kParanLatitudeWidth * 0.8 * pt, {}});
    s.text({lx + 27 * pt, ly + font * 0.36}, "Paran latitudes", {font, false, false}, kWhite);
  }
  // Four entries match angle_w, a quarter of the inner width.
  for (std::size_t i = 0; i < 4; ++i) {
    const AngleStyle& st = kAngleStyles[i];
    const double x = left + pad + angle_w * static_cast<double>(i);
    Stroke stroke{kWhite, st.width * 0.8 * pt, {}};
    if (st.dash_length > 0) stroke.dash = {st.dash_length * px_per_deg, st.dash_gap * px_per_deg};
    s.stroke({{{x, y}, {x + 22 * pt, y}}}, stroke);
    s.text({x + 27 * pt, y + font * 0.36}, std::string(st.angle), {font, true, false}, kWhite);
    s.text({x + 27 * pt + font * 2.6, y + font * 0.36}, std::string(st.meaning), {font, false, false}, kWhite);
  }
}

// The sheet on a width × height page (PostScript points for the PDF, pixels for SVG and PNG):
// the title block, the map, the legend under it. `paper` paints the page white first (a PDF's
// page is paper already).
void draw_sheet(Surface& s, const MapContent& content, const SheetText& text, double width, double height, bool paper) {
  // The sheet's unit is one point on landscape A4: that page gives 1, A3 about 1.41 and a 1684 ×
  // 1191 image about 2. The smaller ratio wins, so text keeps to the tighter side on pages of
  // other proportions.
  const double pt = std::min(height / 595.28, width / 841.89);  // A3 is A4 scaled by √2
  if (paper) s.rounded_rect(0, 0, width, height, 0, kWhite, std::nullopt);
  const double margin = 28 * pt;
  double y = margin + 18 * pt;
  s.begin_group({{"id", "title"}});
  s.text({margin, y}, text.name, {18 * pt, true, false}, kInk);
  s.text({width - margin, y}, "Lineatlas", {9 * pt, true, false}, kMuted, Anchor::End);
  y += 6 * pt;
  // Each detail line pushes the map's top down by 12.5 pt, so a longer title block means a smaller
  // map.
  for (const std::string& line : text.details) {
    y += 12.5 * pt;
    s.text({margin, y}, line, {9 * pt, false, false}, kMuted);
  }
  s.end_group();
  y += 10 * pt;
  const double layer_rows = content.aspects.empty() && content.parans.empty() ? 0 : 1;
  // Repeats draw_legend()'s padding of 8 and row height of 7.5 * 1.9. The three rows are two of
  // bodies, up to 14, and one of angles; further layers add a fourth. At pt = 1 that is 58.75, or
  // 73 with the extra row.
  const double legend_h = 8 * pt * 2 + 7.5 * pt * 1.9 * (3 + layer_rows);
  const double legend_top = height - margin - legend_h;
  // The map takes what is left between the title and the legend, less a gap of 8 pt.
  draw_map(s, content, margin, y, width - 2 * margin, legend_top - 8 * pt - y);
  s.begin_group({{"id", "legend"}});
  draw_legend(s, content, margin, legend_top, width - 2 * margin, legend_h, pt);
  s.end_group();
  s.text({width - margin, height - margin * 0.45}, "Base map: Natural Earth", {6 * pt, false, false}, kMuted, Anchor::End);
}

}  // namespace

// The order matters: the shared context and surface go first, then cairo's caches, which hold
// fontconfig objects, and fontconfig last. Other cairo objects must be gone before this is called.
// Clearing the struct lets a later measurement start afresh.
void release_font_caches() {
  Measure& m = measure();
  cairo_destroy(m.cr);
  cairo_surface_destroy(m.surface);
  m = {};
  cairo_debug_reset_static_data();
  FcFini();
}

// Landscape sizes in PostScript points, 72 to the inch.
PageSize paper_size(Paper p) { return p == Paper::A3 ? PageSize{1190.55, 841.89} : PageSize{841.89, 595.28}; }

std::vector<std::vector<Xy>> line_pieces(const MapLine& line, const MapProjection& projection) {
  const bool horizon = line.line_type == "ASC" || line.line_type == "DSC";
  CutOptions o;
  o.max_latitude_jump = horizon ? kMaxLatitudeJump : 0;
  o.max_latitude = projection.max_latitude();
  std::vector<std::vector<Xy>> out;
  // Cutting comes before projecting because neighbours across the antimeridian land on opposite
  // sides of the page, where a stroke would join them. Cut points lie exactly on the latitude
  // limit, which project() still accepts.
  for (const auto& piece : cut_line(line.points, o)) {
    std::vector<Xy> xy;
    xy.reserve(piece.size());
    for (const GeoPoint& g : piece)
      if (auto q = projection.project(g.lng, g.lat)) xy.push_back(*q);
    if (xy.size() >= 2) out.push_back(std::move(xy));
  }
  return out;
}

std::string map_svg(const MapContent& content, double width, double height) { return map_svg_text(content, width, height); }

void write_map_png(const MapContent& content, int width, int height, const std::string& path) {
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // cairo returns an error surface rather than null, so the status tells whether the image was
  // made.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " image");
  {
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    CairoSurface cs(cr.get());
    Surface& s = cs;
    if (content.sheet) {
      draw_sheet(s, content, *content.sheet, width, height, true);
    } else {
      s.rounded_rect(0, 0, width, height, 0, kBackground, std::nullopt);
      const double margin = std::min(width, height) * 0.02;
      draw_map(s, content, margin, margin, width - 2 * margin, height - 2 * margin);
    }
  }
  // Drawing errors are caught before a file is written.
  check(surface.get(), path);
  const cairo_status_t st = cairo_surface_write_to_png(surface.get(), path.c_str());
  if (st != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write '" + path + "': " + cairo_status_to_string(st));
}

void write_map_pdf(const MapContent& content, const SheetText& text, Paper paper, const std::string& path) {
  const PageSize page = paper_size(paper);
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_pdf_surface_create(path.c_str(), page.width, page.height));
  // Stops before any drawing if cairo could not set up the output.
  check(surface.get(), path);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, (text.name + " - " + std::string(projection_title(content.projection))).c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Lineatlas");
  {
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    CairoSurface cs(cr.get());
    draw_sheet(cs, content, text, page.width, page.height, false);
    cairo_show_page(cr.get());
  }
  // Finishing writes the rest of the document, so a failed write may show only now and the status
  // is checked once more.
  cairo_surface_finish(surface.get());
  check(surface.get(), path);
}

}  // namespace lineatlas::map
