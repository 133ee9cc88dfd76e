#include "asset_table.hpp"

#include <brotli/decode.h>

#include "perfect_hash.hpp"

namespace lineatlas::host {

const AssetEntry* AssetTable::find(std::string_view path) const {
  if (d_.count == 0) return nullptr;
  const AssetEntry& e = d_.entries[perfect_hash_slot(path, d_.seeds, d_.buckets, d_.count)];
  return std::string_view(e.path, e.path_size) == path ? &e : nullptr;
}

bool AssetTable::decompress(const AssetEntry& entry, std::string& out) {
  out.resize(entry.size);
  std::size_t decoded = entry.size;
  auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
  // A zero-size buffer still needs a valid pointer for the decoder.
  std::uint8_t dummy = 0;
  if (entry.size == 0) dst = &dummy;
  const auto r = BrotliDecoderDecompress(entry.compressed_size, entry.data, &decoded, dst);
  if (r != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace lineatlas::host
