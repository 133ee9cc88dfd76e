#include <gtest/gtest.h>

#include "fixture_table.hpp"
#include "perfect_hash.hpp"
#include "request.hpp"

namespace lineatlas::host {
namespace {

TEST(Request, TargetsResolveThroughTheFallbacks) {
  const std::string long_path = "/" + std::string(100000, 'a');
  const struct {
    std::string target;
    const char* served;
  } cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/about", "/about.html"},             // path + ".html"
      {"/about.html", "/about.html"},
      {"/docs", "/docs/index.html"},         // path + "/index.html"
      {"/docs/", "/index.html"},
      {"/guest", "/index.html"},             // a client-side route
      {"/project/abc/map", "/index.html"},
      {"/app.js", "/app.js"},
      {"/app.js?v=3&x=/about", "/app.js"},   // query and fragment are not part of the path
      {"/about?x=1", "/about.html"},
      {"/app.js#top", "/app.js"},
      {"/?/app.js", "/index.html"},
      {"/%61pp.js", "/app.js"},              // percent-escapes are decoded
      {"/more/cities.json", "/more/cities.json"},
      {"/with%20space%20%26%20%C3%BC%3F.txt", "/with space & \xC3\xBC?.txt"},  // UTF-8 and "?" escaped
      {"http://127.0.0.1:8080/app.js", "/app.js"},  // absolute form
      {"http://127.0.0.1:8080", "/index.html"},
      {"/../index.html", "/index.html"},
      {"/../../../../etc/passwd", "/index.html"},
      {"/data/../app.js", "/index.html"},    // no path arithmetic: a miss like any other
      {"/%2e%2e/%2e%2e/etc/passwd", "/index.html"},
      {"/app.js%00.png", "/index.html"},     // NUL byte
      {"/app%zz.js", "/index.html"},         // bad escape
      {"/app.js%4", "/index.html"},
      {"/app.js%", "/index.html"},
      {long_path, "/index.html"},
      {long_path + "/app.js", "/index.html"},
  };
  for (const auto& c : cases) {
    const AssetEntry* e = resolve_asset(fixture_table(), c.target);
    ASSERT_NE(e, nullptr) << c.target.substr(0, 80);
    EXPECT_EQ(std::string_view(e->path, e->path_size), c.served) << c.target.substr(0, 80);
  }
}

TEST(Request, ContentTypesByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-abc.js", "text/javascript; charset=utf-8"},
      {"/assets/worker.mjs", "text/javascript; charset=utf-8"},
      {"/assets/index.css", "text/css; charset=utf-8"},
      {"/data/airports.json", "application/json"},
      {"/logo.svg", "image/svg+xml"},
      {"/icons/32x32.png", "image/png"},
      {"/logo.webp", "image/webp"},
      {"/favicon.ico", "image/x-icon"},
      {"/fonts/NotoSansSymbols2-Regular.ttf", "font/ttf"},
      {"/fonts/a.woff", "font/woff"},
      {"/fonts/a.woff2", "font/woff2"},
      {"/engine/lineatlas_engine.wasm", "application/wasm"},
      {"/FORMULAS.md", "text/markdown; charset=utf-8"},
      {"/engine/lineatlas_engine.d.ts", "text/plain; charset=utf-8"},
      {"/LOGO.PNG", "image/png"},
      {"/.well-known/apple-app-site-association", "application/json"},
      {"/data/planets_small.bsp", "application/octet-stream"},
      {"/noextension", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

TEST(Request, AnswerCarriesTheDecompressedBytesAndType) {
  for (const char* name : {"app.js", "index.html", "fonts/Symbols.woff2", "engine.wasm", "empty.txt"}) {
    const AssetResponse r = answer_asset_request(fixture_table(), std::string("/") + name);
    EXPECT_EQ(r.status, 200) << name;
    EXPECT_EQ(r.path, std::string("/") + name);
    EXPECT_EQ(r.body, fixture_file(name)) << name;
    EXPECT_EQ(r.content_type, content_type_for(name));
  }
  const AssetResponse fallback = answer_asset_request(fixture_table(), "/nowhere");
  EXPECT_EQ(fallback.status, 200);
  EXPECT_EQ(fallback.body, fixture_file("index.html"));
  EXPECT_EQ(fallback.content_type, "text/html; charset=utf-8");
}

TEST(Request, TableWithoutIndexAnswersNotFound) {
  const unsigned char none[] = {0};
  const auto ph = build_perfect_hash({"/app.js"});
  const AssetEntry entries[] = {{"/app.js", 7, none, 0, 0}};
  const AssetTable t(AssetTableData{entries, 1, ph->seeds.data(), static_cast<std::uint32_t>(ph->seeds.size())});
  EXPECT_EQ(answer_asset_request(t, "/").status, 404);
  EXPECT_EQ(answer_asset_request(t, "/guest").status, 404);

  const std::uint32_t no_seeds[] = {0};
  const AssetTable empty(AssetTableData{entries, 0, no_seeds, 1});
  EXPECT_EQ(empty.find("/app.js"), nullptr);
  EXPECT_EQ(answer_asset_request(empty, "/index.html").status, 404);
}

}  // namespace
}  // namespace lineatlas::host
