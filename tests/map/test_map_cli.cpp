// lineatlas map and lineatlas project from the command line: the three formats as asked, and
// every bad input refused with one line and status 2, nothing written.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/run.hpp"

namespace lineatlas {
namespace {

using test::expect_refused;
using test::run_cli;
namespace fs = std::filesystem;

// The trailing space lets each test append its options directly. The string leaves out --out, so
// the refusal table can also pass it alone to provoke the missing option message.
const std::string kBirth = "map --date 1990-05-17 --time 14:30 --lat 40.7128 --lng -74.006 ";

// Binary mode keeps PNG and PDF bytes as they are, so byte offsets into the result stay valid. A
// file that can't be opened gives an empty string, which then fails the caller's content checks.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Owns one scratch folder for the length of a test: made on construction and removed with its
// contents on destruction, also when an ASSERT returns early.
struct TempDir {
  fs::path path;
  // The process id keeps test processes running side by side apart, and the counter keeps several
  // folders within one process apart.
  TempDir() : path(fs::path(::testing::TempDir()) / ("lineatlas_map_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++))) {
    fs::create_directories(path);
  }
  ~TempDir() {
    // The error_code overload reports a failed removal through ec; the throwing one could end the
    // whole test run from inside a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  static int& counter() {
    static int c = 0;
    return c;
  }
  // Gives a string, not a path, so the result can be joined straight into a command line.
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  // Bare file names in whatever order the directory iterator yields. Sort them before comparing
  // more than one name.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
    return out;
  }
};

// The cast matters because std::isalnum is undefined for negative values, and UTF-8 bytes can be
// negative where char is signed.
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-'; }

// "name", "/name", or "name a="v" b="w"" with an optional "/" at the end.
bool good_tag(const std::string& tag) {
  // Skips the slash of a closing tag. For an empty tag, tag[0] reads the string's terminating
  // null, so i stays 0 and the length check below refuses it.
  std::size_t i = tag[0] == '/' ? 1 : 0;
  if (i >= tag.size() || !std::isalpha(static_cast<unsigned char>(tag[i]))) return false;
  while (i < tag.size() && name_char(tag[i])) ++i;
  while (i < tag.size()) {
    // Remembered to tell whether any white space was skipped. In a="1"b="2" the second name starts
    // right where the first value ended, so i still equals before and the tag is refused.
    const std::size_t before = i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    // The tag may end after optional white space or with one final slash; a slash anywhere else
    // falls through and is refused as a bad name.
    if (i == tag.size() || (tag[i] == '/' && i + 1 == tag.size())) return true;
    if (i == before || !name_char(tag[i])) return false;
    while (i < tag.size() && name_char(tag[i])) ++i;
    // The equals sign and the opening quote must follow the name at once, so a=1 and a valueless
    // attribute both fail here.
    if (i + 1 >= tag.size() || tag[i] != '=' || tag[i + 1] != '"') return false;
    const std::size_t close = tag.find('"', i + 2);
    // npos is the largest size_t, so a tag without '<' passes the comparison; only a '<' before
    // the closing quote makes it true.
    if (close == std::string::npos || tag.find('<', i + 2) < close) return false;
    i = close + 1;
  }
  return true;
}

// Every tag closed in order, attributes quoted, text free of raw markup characters.
::testing::AssertionResult well_formed_xml(const std::string& xml) {
  // Stack of the elements still open, innermost last. A closing tag must match the top, which is
  // what catches wrongly nested elements.
  std::vector<std::string> open;
  std::size_t i = 0;
  // The XML declaration is stepped over because good_tag wants a letter first and would refuse its
  // question mark.
  if (xml.rfind("<?xml", 0) == 0) i = xml.find("?>") + 2;
  while (i < xml.size()) {
    const std::size_t lt = xml.find('<', i);
    const std::string text = xml.substr(i, lt == std::string::npos ? std::string::npos : lt - i);
    if (text.find('>') != std::string::npos) return ::testing::AssertionFailure() << "raw > in text near " << i;
    // compare gives 0 on a match, so the condition below holds only when none of the five named
    // entities starts at this ampersand. Numeric references such as &#38; are therefore reported
    // as well.
    for (std::size_t a = text.find('&'); a != std::string::npos; a = text.find('&', a + 1))
      if (text.compare(a, 5, "&amp;") && text.compare(a, 4, "&lt;") && text.compare(a, 4, "&gt;") &&
          text.compare(a, 6, "&quot;") && text.compare(a, 6, "&apos;"))
        return ::testing::AssertionFailure() << "bare & near " << i;
    if (lt == std::string::npos) break;
    // The tag is cut at the first '>', even inside a quoted value. Such a value loses its closing
    // quote and good_tag refuses it, so '>' has to be escaped in attributes too.
    const std::size_t gt = xml.find('>', lt);
    if (gt == std::string::npos) return ::testing::AssertionFailure() << "unclosed tag at " << lt;
    const std::string tag = xml.substr(lt + 1, gt - lt - 1);
    if (!good_tag(tag)) return ::testing::AssertionFailure() << "bad tag <" << tag.substr(0, 80) << ">";
    // The comparison counts as 0 or 1 and drops the leading slash from both start and length. For
    // 'path d="M0 0"/' the search stops at 4 and gives path; for /g it finds nothing, and substr
    // clips the huge length to give g.
    const std::string name = tag.substr(tag[0] == '/', tag.find_first_of(" \t\n/", 1) - (tag[0] == '/'));
    if (tag[0] == '/') {
      if (open.empty() || open.back() != name) return ::testing::AssertionFailure() << "</" << name << "> closes nothing open";
      open.pop_back();
    } else if (tag.back() != '/') {
      // Only elements that stay open are pushed; a self-closing one has no closing tag to pop it.
      open.push_back(name);
    }
    i = gt + 1;
  }
  // Anything left on the stack was opened and not closed. The innermost such element is named.
  if (!open.empty()) return ::testing::AssertionFailure() << "<" << open.back() << "> never closed";
  return ::testing::AssertionSuccess();
}

// The text of the SVG group with this id, up to the end of the group (its nested groups included).
std::string group(const std::string& svg, const std::string& id) {
  // Matches only when id is the first attribute of the group, so the writer's attribute order
  // matters here.
  const std::size_t at = svg.find("<g id=\"" + id + "\"");
  // An empty result makes a later search for expected text fail, so a missing group doesn't pass
  // unnoticed.
  if (at == std::string::npos) return "";
  int depth = 0;
  for (std::size_t i = at; i < svg.size(); ++i) {
    // The character after <g is checked so that other elements starting with g don't count. For <g
    // id="a"><g></g></g> the depth goes 1, 2, 1, 0, and the text is returned at the second closing
    // tag.
    if (svg.compare(i, 2, "<g") == 0 && (svg[i + 2] == ' ' || svg[i + 2] == '>')) ++depth;
    else if (svg.compare(i, 4, "</g>") == 0 && --depth == 0) return svg.substr(at, i + 4 - at);
  }
  return svg.substr(at);
}

// Counts matches that don't overlap; a default-constructed sregex_iterator is the end marker.
int count(const std::string& text, const std::regex& re) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// Tests the checker itself, since the SVG tests rely on it. Each bad sample breaks one rule: a
// group still open when its parent closes, a bare ampersand, an unquoted value.
TEST(MapXmlCheck, CatchesBrokenMarkup) {
  EXPECT_TRUE(well_formed_xml("<svg a=\"1\"><g><path d=\"M0 0\"/></g><text>A &amp; B</text></svg>"));
  EXPECT_FALSE(well_formed_xml("<svg><g></svg>"));
  EXPECT_FALSE(well_formed_xml("<svg><text>A & B</text></svg>"));
  EXPECT_FALSE(well_formed_xml("<svg a=1></svg>"));
}

TEST(MapCli, SvgIsWellFormedVectorWithEveryLineAndLabelsAsText) {
  TempDir d;
  const auto r = run_cli(kBirth + "--projection robinson --format svg --out " + (d / "m.svg"));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto summary = nlohmann::json::parse(r.out);
  EXPECT_EQ(summary.at("format"), "svg");
  EXPECT_EQ(summary.at("projection"), "robinson");
  EXPECT_EQ(summary.at("lines"), 52);
  const std::string svg = slurp(d / "m.svg");
  ASSERT_TRUE(well_formed_xml(svg));
  EXPECT_NE(svg.find("width=\"2000\" height=\"1000\" viewBox=\"0 0 2000 1000\""), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);  // nothing rasterised
  // Four line types for each of 13 bodies make 52. The pattern fixes the attribute order and the
  // closing bracket, so an extra attribute on these groups would bring the count to 0.
  EXPECT_EQ(count(svg, std::regex(R"re(<g class="line" data-planet="\w+" data-line-type="(MC|IC|ASC|DSC)">)re")), 52);
  // each label: its glyph and its angle as two text elements
  const std::string labels = group(svg, "labels");
  EXPECT_EQ(count(labels, std::regex(R"re(<text [^>]*>(MC|IC|ASC|DSC)</text>)re")), 52);
  // At least four, because the Sun's glyph labels each of its four lines.
  EXPECT_GE(count(labels, std::regex("<text [^>]*>☉</text>")), 4);
  EXPECT_NE(svg.find("stroke=\"#e8871e\""), std::string::npos);  // the Sun's colour
  EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);    // IC and DSC dashed

  // Neither --format nor --projection is given here, so the .svg ending has to select the format.
  const auto bare = run_cli(kBirth + "--no-labels --width 1000 --out " + (d / "small.svg"));
  ASSERT_EQ(bare.status, 0) << bare.err;
  const std::string small = slurp(d / "small.svg");
  EXPECT_TRUE(well_formed_xml(small));
  EXPECT_NE(small.find("width=\"1000\" height=\"500\""), std::string::npos);
  EXPECT_EQ(small.find("<g id=\"labels\""), std::string::npos);
}

// SVG and PNG are the same sheet as the PDF: the title block over the map, the legend under it,
// and every layer the chart has (aspect lines, paran latitudes) besides the planetary lines.
TEST(MapCli, SvgAndPngCarryTheTitleBlockLegendAndEveryLayer) {
  TempDir d;
  // The angle brackets in the title check escaping: they must come out as entities, or the sheet
  // would not be well formed.
  const auto r = run_cli(kBirth + "--projection mollweide --title 'Ada <Example>' --out " + (d / "m.svg"));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto summary = nlohmann::json::parse(r.out);
  const std::string svg = slurp(d / "m.svg");
  ASSERT_TRUE(well_formed_xml(svg));
  const std::string title = group(svg, "title");
  for (const char* says : {"Ada &lt;Example&gt;", "Born 1990-05-17 14:30 (America/New_York)", "Projection: Mollweide",
                           "aspect lines, paran latitudes, line labels"})
    EXPECT_NE(title.find(says), std::string::npos) << says << " in\n" << title;
  // The surrounding > and < tie a phrase to the full text of one element, so a longer text that
  // merely contains MC can't satisfy it.
  const std::string legend = group(svg, "legend");
  for (const char* says : {">Sun<", ">North Node<", ">Pluto<", ">MC<", ">DSC<", "Career, recognition, authority",
                           "Love, partnerships, others", ">Aspect lines<", ">Paran latitudes<"})
    EXPECT_NE(legend.find(says), std::string::npos) << says << " in\n" << legend;
  // the title block above the map, the legend below it
  EXPECT_LT(svg.find("<g id=\"title\""), svg.find("<g id=\"surface\""));
  // SVG paints in document order, but these two comparisons only check where the groups stand in
  // the file, not their coordinates.
  EXPECT_GT(svg.find("<g id=\"legend\""), svg.find("<g id=\"lines\""));
  // each aspect line and paran the chart has is drawn (a paran's latitude once per crossing kind)
  const int aspects = count(svg, std::regex(R"re(<g class="aspect" data-planet="\w+" data-angle="(MC|IC|ASC|DSC)" data-aspect="[a-z]+[+-]?">)re"));
  // Needed beside the equality below, which would also hold if both counts were 0.
  EXPECT_GT(aspects, 0);
  EXPECT_EQ(aspects, summary.at("aspect_lines").get<int>());
  const int parans = count(svg, std::regex(R"re(<g class="paran" )re"));
  EXPECT_GT(parans, 0);
  EXPECT_LE(parans, summary.at("parans").get<int>());
  EXPECT_NE(group(svg, "aspects").find("stroke-dasharray"), std::string::npos);
  EXPECT_NE(group(svg, "parans").find("stroke-opacity=\"0.3\""), std::string::npos);

  // without them on asking: no group, no legend row, not in the title block
  const auto plain = run_cli(kBirth + "--no-aspects --no-parans --out " + (d / "plain.svg"));
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(nlohmann::json::parse(plain.out).at("aspect_lines"), 0);
  const std::string bare = slurp(d / "plain.svg");
  // The last phrase, in lower case and with its comma, comes from the title block's list of
  // layers; the capitalised ones are legend rows.
  for (const char* gone : {"<g id=\"aspects\"", "<g id=\"parans\"", ">Aspect lines<", ">Paran latitudes<", "aspect lines,"})
    EXPECT_EQ(bare.find(gone), std::string::npos) << gone;
  EXPECT_EQ(count(bare, std::regex(R"re(<g class="line" )re")), 52);

  // the PNG: the same size rule as before, drawn on the sheet's white paper (the PDF's look)
  const auto png = run_cli(kBirth + "--format png --width 800 --out " + (d / "m.png"));
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(nlohmann::json::parse(png.out).at("height"), 400);
}

TEST(MapCli, PngHasTheAskedWidthAndHalfOfItAsHeight) {
  TempDir d;
  // The odd width pins the rounding: 1501 / 2 is 750 in integer division.
  for (int width : {640, 1501}) {
    const std::string out = d / ("m" + std::to_string(width) + ".png");
    const auto r = run_cli(kBirth + "--projection mercator --format png --width " + std::to_string(width) + " --out " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = slurp(out);
    // 33 bytes are the 8-byte signature plus a whole IHDR chunk of 4 + 4 + 13 + 4, so the reads
    // below stay inside the string.
    ASSERT_GT(png.size(), 33u);
    ASSERT_EQ(png.substr(1, 3), "PNG");
    // PNG stores integers with the high byte first. The casts stop sign extension: 1501 is 0x05DD,
    // and 0xDD as a signed char would spoil the result.
    const auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(16), width);
    EXPECT_EQ(be32(20), width / 2);
  }
}

TEST(MapCli, PdfIsOneLandscapePageOfTheAskedPaperWithItsTitleBlock) {
  TempDir d;
  // Page sizes in points, 72 to the inch, long side first for landscape: 297 mm / 25.4 * 72 =
  // 841.89.
  for (auto [paper, w, h] : {std::tuple{"a4", 841.89, 595.28}, {"a3", 1190.55, 841.89}}) {
    SCOPED_TRACE(paper);
    const std::string out = d / (std::string(paper) + ".pdf");
    const auto r = run_cli(kBirth + "--projection mollweide --paper " + paper + " --title 'Ada Example' --out " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out).at("paper"), paper);
    const std::string pdf = slurp(out);
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // The lookahead and word boundary leave out /Type /Pages, the page tree node, which would
    // otherwise raise the count.
    EXPECT_EQ(count(pdf, std::regex(R"(/Type\s*/Page\b(?!s))")), 1);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pdf, m, std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])")));
    EXPECT_NEAR(std::stod(m[1]), w, 0.01);
    EXPECT_NEAR(std::stod(m[2]), h, 0.01);
    // the title block as text (poppler reads it back)
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
      const std::string txt = out + ".txt";
      ASSERT_EQ(std::system(("pdftotext " + out + " " + txt).c_str()), 0);
      const std::string text = slurp(txt);
      for (const char* says : {"Ada Example", "Born 1990-05-17 14:30 (America/New_York)", "Projection: Mollweide",
                               "Career, recognition, authority", "North Node"})
        EXPECT_NE(text.find(says), std::string::npos) << says << " in\n" << text;
    }
  }
}

TEST(MapCli, ChartFileGivesTheBirthAndTheTitle) {
  // Skips the whole test, because what it checks can only be read from the PDF's text.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs poppler's pdftotext";
  TempDir d;
  const std::string chart = std::string(LINEATLAS_APP_DIR) + "/../tests/cli/fixtures/family.csv";
  const auto r = run_cli("map --chart " + chart + " --out " + (d / "family.pdf"));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(std::system(("pdftotext " + (d / "family.pdf") + " " + (d / "family.txt")).c_str()), 0);
  const std::string text = slurp(d / "family.txt");
  // Drops the CSV header row, so the text up to the next comma is the first field of the first
  // chart.
  const std::string first = slurp(chart).substr(slurp(chart).find('\n') + 1);
  EXPECT_NE(text.find(first.substr(0, first.find(','))), std::string::npos) << text;  // the first chart's name
  EXPECT_NE(text.find("Projection: Equirectangular"), std::string::npos);
}

TEST(MapCli, BadInputIsRefusedAndNothingIsWritten) {
  TempDir d;
  const std::string out = " --out " + (d / "m.svg");
  // Each row pairs the arguments with a fragment of the message expected. The width rows try
  // values just past the upper limit, far below the lower one, fractional and not numeric.
  for (auto [args, says] : std::vector<std::pair<std::string, std::string>>{
           {kBirth + "--projection winkel" + out, "--projection must be one of equirectangular, mercator, robinson"},
           {kBirth + "--format gif" + out, "--format must be svg, png or pdf; got 'gif'"},
           {kBirth + "--out " + (d / "m.txt"), "give --format svg, png or pdf"},
           {kBirth + "--width 0" + out, "--width must be a whole number of pixels from 200 to 8000; got '0'"},
           {kBirth + "--width 8001" + out, "from 200 to 8000; got '8001'"},
           {kBirth + "--width 12.5" + out, "got '12.5'"},
           {kBirth + "--width wide" + out, "got 'wide'"},
           {kBirth + "--format pdf --width 1000" + out, "--width goes with svg and png"},
           {kBirth + "--paper a4" + out, "--paper goes with --format pdf"},
           {kBirth + "--format pdf --paper a5" + out, "--paper must be a4 or a3; got 'a5'"},
           {kBirth, "missing option --out"},
           {kBirth + "--out " + (d / "no-such-folder/m.svg"), "there is no folder"},
           {kBirth + "--out " + d.path.string(), "is a folder"},
           {kBirth + "--base-map " + (d / "none.json") + out, "cannot read"},
           {"map --date 1990-02-30 --time 14:30 --lat 0 --lng 0" + out, "February 1990 has 28 days"},
           {"map --time 14:30 --lat 0 --lng 0" + out, "missing option --date"},
       }) {
    expect_refused(args, says);
  }
  // One folder serves all rows, so a single look at the end covers whatever any of them might have
  // left in it.
  EXPECT_TRUE(d.files().empty());
}

TEST(MapCli, AnExistingFileIsKeptUnlessForced) {
  TempDir d;
  const std::string out = d / "m.png";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command runs.
  std::ofstream(out) << "keep me";
  expect_refused(kBirth + "--out " + out, "exists; give --force to overwrite it");
  EXPECT_EQ(slurp(out), "keep me");
  const auto r = run_cli(kBirth + "--width 300 --force --out " + out);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(out).substr(1, 3), "PNG");
  EXPECT_EQ(d.files(), std::vector<std::string>{"m.png"});  // no temporary left beside it
}

TEST(MapCli, UnwritablePlaceIsRefused) {
  // /proc takes no new files, whoever runs the test
  expect_refused(kBirth + "--out /proc/lineatlas-map-test.svg", "cannot write '/proc/lineatlas-map-test.svg'");
}

TEST(ProjectCli, PlacesPointsAndRefusesBadInput) {
  // At 360 by 180 one pixel is one degree, with x = lng + 180 and y = 90 - lat. So [90,-45] lands
  // on [270,135], and the north-west corner on [0,0].
  const auto r = run_cli("project --projection equirectangular --width 360 --height 180", "[[0,0],[-180,90],[90,-45]]");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse("[[180.0,90.0],[0.0,0.0],[270.0,135.0]]"));
  // A point the projection can't place becomes null in the output, which keeps results lined up
  // with the input points.
  const auto merc = run_cli("project --projection mercator", "[[0,85]]");
  EXPECT_EQ(merc.out, "[null]\n");
  expect_refused("project --projection nope", "--projection must be one of");
  // A point with one coordinate is refused, and the message counts points from 1.
  const auto bad = run_cli("project", "[[0]]");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("point 1 is not [lng, lat]"), std::string::npos);
  EXPECT_EQ(run_cli("project", "{").status, 2);
}

}  // namespace
}  // namespace lineatlas
