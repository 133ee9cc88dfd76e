// lineatlas map's parts on a real chart: reading the base map, cutting and projecting the 52
// lines, and writing the whole map as SVG, as PNG at 2,000 and 8,000 px and as an A4 PDF.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/map/base_map.hpp"
#include "cli/map/render.hpp"
#include "lines/all_lines.hpp"

namespace {

using namespace lineatlas;
using namespace lineatlas::map;

std::string base_map_text() {
  std::ifstream f(LINEATLAS_BASE_MAP);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

const BaseMap& base() {
  static const BaseMap b = read_base_map(base_map_text());
  return b;
}

MapContent chart(ProjectionKind k) {
  MapContent c;
  c.projection = k;
  c.base = &base();
  const AstroResultLocal r = calculate_all_lines_utc(40.7128, -74.006, 2448029.1041666665, 1.0);
  for (const PlanetaryLineResult& l : r.planetary_lines) {
    MapLine ml{l.planet, l.line_type, l.color, {}};
    for (const GlobePoint& g : l.points) ml.points.push_back({g.lat, g.lng});
    c.lines.push_back(std::move(ml));
  }
  return c;
}

void BM_ReadBaseMap(benchmark::State& st) {
  const std::string text = base_map_text();
  for (auto _ : st) benchmark::DoNotOptimize(read_base_map(text));
}
BENCHMARK(BM_ReadBaseMap)->Unit(benchmark::kMillisecond);

void BM_LinePieces(benchmark::State& st) {
  const auto kind = static_cast<ProjectionKind>(st.range(0));
  const MapContent c = chart(kind);
  const MapProjection p(kind, 0, 0, 2000, 1000);
  for (auto _ : st)
    for (const MapLine& l : c.lines) benchmark::DoNotOptimize(line_pieces(l, p));
  st.SetLabel(std::string(projection_key(kind)));
}
BENCHMARK(BM_LinePieces)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_Svg(benchmark::State& st) {
  const MapContent c = chart(ProjectionKind::Robinson);
  for (auto _ : st) benchmark::DoNotOptimize(map_svg(c, 2000, 1000));
}
BENCHMARK(BM_Svg)->Unit(benchmark::kMillisecond);

void BM_Png(benchmark::State& st) {
  const MapContent c = chart(ProjectionKind::Robinson);
  const int width = static_cast<int>(st.range(0));
  for (auto _ : st) write_map_png(c, width, width / 2, "/tmp/bench_map.png");
  std::remove("/tmp/bench_map.png");
}
BENCHMARK(BM_Png)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_PdfA4(benchmark::State& st) {
  const MapContent c = chart(ProjectionKind::Robinson);
  const SheetText t{"Bench", {"Born 1990-05-17 14:30", "Shown: planetary lines", "Projection: Robinson"}};
  for (auto _ : st) write_map_pdf(c, t, Paper::A4, "/tmp/bench_map.pdf");
  std::remove("/tmp/bench_map.pdf");
}
BENCHMARK(BM_PdfA4)->Unit(benchmark::kMillisecond);

// The sheet as `lineatlas map` writes it now: title block, legend, and every layer of the chart
// (aspect lines and paran latitudes besides the planetary lines).
MapContent full_sheet(const SheetText& t) {
  MapContent c = chart(ProjectionKind::Robinson);
  const AstroResultLocal r = calculate_all_lines_utc(40.7128, -74.006, 2448029.1041666665, 1.0);
  for (const AspectLineResult& a : r.aspect_lines) {
    MapAspectLine ma{a.planet, a.angle, a.aspect_type, a.color, {}};
    for (const GlobePoint& g : a.points) ma.points.push_back({g.lat, g.lng});
    c.aspects.push_back(std::move(ma));
  }
  for (const ParanLineResult& p : r.paran_lines) c.parans.push_back({p.planet1, p.angle1, p.planet2, p.angle2, p.latitude});
  c.sheet = &t;
  return c;
}
const SheetText kSheet{"Bench", {"Born 1990-05-17 14:30", "Shown: planetary lines, aspect lines, paran latitudes", "Projection: Robinson"}};

void BM_SheetSvgAllLayers(benchmark::State& st) {
  const MapContent c = full_sheet(kSheet);
  for (auto _ : st) benchmark::DoNotOptimize(map_svg(c, 2000, 1000));
}
BENCHMARK(BM_SheetSvgAllLayers)->Unit(benchmark::kMillisecond);

void BM_SheetPngAllLayers(benchmark::State& st) {
  const MapContent c = full_sheet(kSheet);
  const int width = static_cast<int>(st.range(0));
  for (auto _ : st) write_map_png(c, width, width / 2, "/tmp/bench_map_sheet.png");
  std::remove("/tmp/bench_map_sheet.png");
}
BENCHMARK(BM_SheetPngAllLayers)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
