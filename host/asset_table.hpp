// The read-only table of brotli-compressed assets compiled into the host and the loopback
// server. The packer (pack_assets.cpp) generates one source per table that defines the entries
// in perfect-hash slot order and a function returning the AssetTableData below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lineatlas::host {

struct AssetEntry {
  const char* path;              // absolute, begins with "/"
  std::uint32_t path_size;
  const unsigned char* data;     // brotli stream
  std::uint32_t compressed_size;
  std::uint32_t size;            // bytes after decompression
  std::uint64_t digest = 0;      // FNV-1a of the stored bytes, computed by the packer (0: not given)
};

// FNV-1a over a stored (compressed) entry: what the asset's ETag is made of.
inline std::uint64_t stored_digest(const unsigned char* data, std::size_t size) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

struct AssetTableData {
  const AssetEntry* entries;     // entries[slot]
  std::uint32_t count;
  const std::uint32_t* seeds;    // one per perfect-hash bucket
  std::uint32_t buckets;
};

class AssetTable {
 public:
  explicit AssetTable(const AssetTableData& data) : d_(data) {}

  // The entry stored under exactly this absolute path, or nullptr.
  const AssetEntry* find(std::string_view path) const;

  std::uint32_t size() const { return d_.count; }
  const AssetEntry* begin() const { return d_.entries; }
  const AssetEntry* end() const { return d_.entries + d_.count; }

  // Decompresses one entry into `out`; false when the stream is damaged or has another size.
  static bool decompress(const AssetEntry& entry, std::string& out);

 private:
  AssetTableData d_;
};

// The interface's assets, generated at build time (defined in the generated source).
const AssetTableData& embedded_assets();

}  // namespace lineatlas::host
