#include "request.hpp"

#include <algorithm>

namespace lineatlas::host {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ends_with_ci(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

}  // namespace

std::string request_path(std::string_view target) {
  // Absolute form: drop scheme and authority.
  if (const auto scheme = target.find("://"); scheme != std::string_view::npos &&
                                              target.find('/') > scheme) {
    const auto slash = target.find('/', scheme + 3);
    target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
  }
  target = target.substr(0, std::min(target.find('?'), target.find('#')));
  if (target.size() > 3 * kMaxAssetPath) return {};

  std::string path;
  path.reserve(target.size());
  for (std::size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%') {
      if (i + 2 >= target.size()) return {};
      const int hi = hex_value(target[i + 1]), lo = hex_value(target[i + 2]);
      if (hi < 0 || lo < 0) return {};
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (c == '\0') return {};
    path.push_back(c);
  }
  if (path.size() > kMaxAssetPath) return {};
  return path;
}

const AssetEntry* resolve_asset(const AssetTable& table, std::string_view target) {
  const AssetEntry* index = table.find("/index.html");
  std::string path = request_path(target);
  std::string_view p = path;
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  if (p.empty()) return index;

  std::string key;
  key.reserve(p.size() + 12);
  for (std::string_view suffix : {"", ".html", "/index.html"}) {
    key.assign("/").append(p).append(suffix);
    if (const AssetEntry* e = table.find(key)) return e;
  }
  return index;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".webp", "image/webp"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
      {".md", "text/markdown; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".ts", "text/plain; charset=utf-8"},  // type declarations of the engine interface
      {".gitignore", "text/plain; charset=utf-8"},
      {"/apple-app-site-association", "application/json"},
  };
  for (const auto& [ext, type] : kTypes)
    if (ends_with_ci(path, ext)) return type;
  return "application/octet-stream";
}

AssetResponse answer_asset_request(const AssetTable& table, std::string_view target) {
  AssetResponse r;
  const AssetEntry* e = resolve_asset(table, target);
  if (!e) {
    r.body = "Not found\n";
    return r;
  }
  r.path = std::string_view(e->path, e->path_size);
  if (!AssetTable::decompress(*e, r.body)) {
    r.status = 500;
    r.path = {};
    r.body = "Damaged asset\n";
    return r;
  }
  r.status = 200;
  r.content_type = content_type_for(r.path);
  return r;
}

}  // namespace lineatlas::host
