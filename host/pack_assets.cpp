// Build step: packs directories into a generated C++ source holding a read-only asset table.
//
//   lineatlas-pack-assets --out FILE.cpp --name FUNC [--quality Q] DIR=PREFIX...
//
// Every regular file under DIR becomes the entry PREFIX + its relative path ("/" separators).
// Each entry is brotli-compressed here; the compressed bytes go to FILE.cpp.bin, which the
// source embeds with the assembler's .incbin, and the entries are written in the slot order
// of a perfect hash built over their paths. FUNC names the function that returns the table.
// When the inputs have not changed since the last run (same digest), nothing is rewritten.
#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "asset_table.hpp"
#include "perfect_hash.hpp"

namespace fs = std::filesystem;
using namespace lineatlas::host;

namespace {

struct Input {
  std::string key;
  fs::path file;
  std::string bytes;
};

[[noreturn]] void fail(const std::string& msg) {
  std::cerr << "lineatlas-pack-assets: " << msg << "\n";
  std::exit(1);
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) fail("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool is_text(const std::string& key) {
  for (const char* ext : {".js", ".mjs", ".css", ".html", ".json", ".svg", ".md", ".txt", ".ts", ".map"})
    if (key.size() >= std::string_view(ext).size() && key.ends_with(ext)) return true;
  return false;
}

// Entries this large (the WebAssembly engine images, mostly embedded ephemeris data) take
// minutes at the highest quality for a gain under 1 %; they are packed at a fixed lower one.
constexpr std::size_t kLargeEntry = std::size_t{4} << 20;
constexpr int kLargeEntryQuality = 5;

int quality_for(const Input& in, int quality) {
  return in.bytes.size() >= kLargeEntry ? std::min(quality, kLargeEntryQuality) : quality;
}

std::string compress(const Input& in, int table_quality) {
  const int quality = quality_for(in, table_quality);
  std::string out(BrotliEncoderMaxCompressedSize(in.bytes.size()) + 16, '\0');
  std::size_t size = out.size();
  const BrotliEncoderMode mode = in.key.ends_with(".woff2") || in.key.ends_with(".ttf") ? BROTLI_MODE_FONT
                                 : is_text(in.key)                                      ? BROTLI_MODE_TEXT
                                                                                        : BROTLI_MODE_GENERIC;
  if (!BrotliEncoderCompress(quality, BROTLI_MAX_WINDOW_BITS, mode, in.bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(in.bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data())))
    fail("brotli failed on " + in.key);
  out.resize(size);
  return out;
}

std::string c_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::uint64_t digest(const std::vector<Input>& inputs, int quality) {
  std::uint64_t h = key_hash("lineatlas-assets-2", static_cast<std::uint64_t>(quality));
  for (const auto& in : inputs) h = key_hash(in.bytes, key_hash(in.key, h));
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out;
  std::string name;
  int quality = BROTLI_MAX_QUALITY;
  std::vector<std::pair<fs::path, std::string>> roots;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--name" && i + 1 < argc) name = argv[++i];
    else if (a == "--quality" && i + 1 < argc) quality = std::stoi(argv[++i]);
    else if (const auto eq = a.find('='); eq != std::string::npos && a[0] != '-')
      roots.emplace_back(a.substr(0, eq), a.substr(eq + 1));
    else fail("usage: --out FILE.cpp --name FUNC [--quality Q] DIR=PREFIX...");
  }
  if (out.empty() || name.empty()) fail("--out and --name are required");

  std::map<std::string, Input> by_key;
  for (const auto& [dir, prefix0] : roots) {
    if (!fs::is_directory(dir)) continue;  // an optional root that the build has not made
    std::string prefix = prefix0.empty() || prefix0.back() != '/' ? prefix0 + "/" : prefix0;
    if (prefix.front() != '/') prefix.insert(0, "/");
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      std::string key = prefix + fs::relative(e.path(), dir).generic_string();
      if (key.size() > 1024) fail("path too long: " + key);
      if (by_key.count(key)) fail("two files for " + key);
      by_key[key] = Input{key, e.path(), read_file(e.path())};
    }
  }
  std::vector<Input> inputs;
  for (auto& [k, v] : by_key) inputs.push_back(std::move(v));

  const std::uint64_t sum = digest(inputs, quality);
  char stamp[64];
  // the table's format is part of the stamp: a new format rewrites an unchanged table
  std::snprintf(stamp, sizeof stamp, "// digest %016llx table 2\n", static_cast<unsigned long long>(sum));
  {
    std::ifstream old(out);
    std::string first;
    if (old && std::getline(old, first) && first + "\n" == stamp && fs::exists(out.string() + ".bin"))
      return 0;
  }

  std::vector<std::string> keys;
  for (const auto& in : inputs) keys.push_back(in.key);
  const auto ph = build_perfect_hash(keys);
  if (!ph) fail("no perfect hash found");

  // Blob: the compressed entries one after another, in slot order.
  std::vector<std::size_t> by_slot(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) by_slot[ph->slot_of_key[i]] = i;
  // Every entry compressed on all processors (largest first, for an even share); the table is
  // the same bytes as when they are compressed one after another.
  std::vector<std::string> packed(inputs.size());
  {
    std::vector<std::size_t> order(inputs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return inputs[a].bytes.size() > inputs[b].bytes.size(); });
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (std::size_t k; (k = next.fetch_add(1)) < order.size();) packed[order[k]] = compress(inputs[order[k]], quality);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
  }
  std::string blob;
  std::vector<std::size_t> offset(inputs.size()), csize(inputs.size());
  std::vector<std::uint64_t> stored(inputs.size());
  std::size_t raw_total = 0;
  for (std::size_t slot = 0; slot < inputs.size(); ++slot) {
    const Input& in = inputs[by_slot[slot]];
    if (in.bytes.size() > 0xffffffffu) fail("file too large: " + in.key);
    const std::string& c = packed[by_slot[slot]];
    offset[slot] = blob.size();
    csize[slot] = c.size();
    stored[slot] = stored_digest(reinterpret_cast<const unsigned char*>(c.data()), c.size());
    blob += c;
    raw_total += in.bytes.size();
  }

  const fs::path bin = out.string() + ".bin";
  {
    std::ofstream b(bin, std::ios::binary | std::ios::trunc);
    b.write(blob.data(), static_cast<std::streamsize>(blob.size()));
    if (!b) fail("cannot write " + bin.string());
  }

  std::ostringstream src;
  std::string quoted = c_string(fs::absolute(bin).string());
  std::string inner = quoted.substr(1, quoted.size() - 2);
  src << stamp << "// Generated by lineatlas-pack-assets: " << inputs.size() << " assets, " << raw_total
      << " bytes, " << blob.size() << " bytes compressed. Do not edit.\n"
      << "#include \"asset_table.hpp\"\n\n"
      << "__asm__(\".pushsection .rodata\\n\"\n"
      << "        \".global " << name << "_blob\\n\"\n"
      << "        \".hidden " << name << "_blob\\n\"\n"
      << "        \"" << name << "_blob:\\n\"\n"
      << "        \".incbin \\\"" << inner << "\\\"\\n\"\n"
      << "        \".byte 0\\n\"\n"
      << "        \".popsection\\n\");\n\n"
      << "extern \"C\" const unsigned char " << name << "_blob[];\n\n"
      << "namespace lineatlas::host {\nnamespace {\n\n"
      << "const AssetEntry kEntries[] = {\n";
  for (std::size_t slot = 0; slot < inputs.size(); ++slot) {
    const Input& in = inputs[by_slot[slot]];
    src << "    {" << c_string(in.key) << ", " << in.key.size() << ", " << name << "_blob + " << offset[slot]
        << ", " << csize[slot] << ", " << in.bytes.size() << ", 0x" << std::hex << stored[slot] << std::dec
        << "ull},\n";
  }
  if (inputs.empty()) src << "    {\"\", 0, nullptr, 0, 0},\n";
  src << "};\n\nconst std::uint32_t kSeeds[] = {";
  for (std::size_t b = 0; b < ph->seeds.size(); ++b) src << (b % 16 ? " " : "\n    ") << ph->seeds[b] << "u,";
  src << "\n};\n\n}  // namespace\n\n"
      << "const AssetTableData& " << name << "() {\n"
      << "  static const AssetTableData data{kEntries, " << inputs.size() << "u, kSeeds, " << ph->seeds.size()
      << "u};\n  return data;\n}\n\n}  // namespace lineatlas::host\n";

  const fs::path tmp = out.string() + ".tmp";
  {
    std::ofstream o(tmp, std::ios::trunc);
    o << src.str();
    if (!o) fail("cannot write " + tmp.string());
  }
  fs::rename(tmp, out);
  std::cout << "packed " << inputs.size() << " assets (" << raw_total << " -> " << blob.size() << " bytes)\n";
  return 0;
}
