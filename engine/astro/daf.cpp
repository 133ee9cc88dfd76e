#include "astro/daf.hpp"

#include <bit>
#include <cmath>
#include <cstring>

namespace lineatlas {

namespace {

constexpr std::size_t kRecord = 1024;
constexpr std::size_t kMaxSummariesPerRecord = 25;

bool host_little() { return std::endian::native == std::endian::little; }

template <typename U>
U reverse_bytes(U v) {
  U out = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) {
    out = static_cast<U>((out << 8) | (v & 0xFF));
    v = static_cast<U>(v >> 8);
  }
  return out;
}

std::uint32_t load_u32(const std::uint8_t* p, bool file_le) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if (file_le != host_little()) v = reverse_bytes(v);
  return v;
}

double load_f64(const std::uint8_t* p, bool file_le) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if (file_le != host_little()) v = reverse_bytes(v);
  double d;
  std::memcpy(&d, &v, 8);  // (std::bit_cast is missing from Emscripten's library)
  return d;
}

bool fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

}  // namespace

std::optional<DafView> DafView::open(std::span<const std::uint8_t> bytes, std::string* why) {
  if (bytes.size() < kRecord) return fail(why, "file shorter than one 1024-byte record"), std::nullopt;
  if (std::memcmp(bytes.data(), "DAF/SPK", 7) != 0)
    return fail(why, "identification word is not DAF/SPK"), std::nullopt;

  // ND = 2 read in the file's byte order decides that order.
  bool le;
  if (load_u32(bytes.data() + 8, true) == 2) le = true;
  else if (load_u32(bytes.data() + 8, false) == 2) le = false;
  else return fail(why, "ND is not 2"), std::nullopt;
  if (load_u32(bytes.data() + 12, le) != 6) return fail(why, "NI is not 6"), std::nullopt;
  const auto fward = static_cast<std::int32_t>(load_u32(bytes.data() + 76, le));
  if (fward < 1) return fail(why, "FWARD is below 1"), std::nullopt;

  DafView view(bytes, le);
  view.free_ = static_cast<std::int32_t>(load_u32(bytes.data() + 84, le));
  // Walk the summary chain; each record is visited at most once (a NEXT loop ends the walk).
  std::vector<bool> visited(bytes.size() / kRecord + 2, false);
  std::uint64_t rec = static_cast<std::uint64_t>(fward);
  bool sound = true;  // every NSUM so far a whole number 0 … 25
  while (rec >= 1 && rec * kRecord <= bytes.size() && !visited[rec]) {
    visited[rec] = true;
    const std::uint8_t* r = bytes.data() + (rec - 1) * kRecord;
    const double next = load_f64(r, le);
    const double nsum_d = load_f64(r + 16, le);
    std::size_t nsum = 0;
    if (std::isfinite(nsum_d) && nsum_d > 0.0)
      nsum = nsum_d >= static_cast<double>(kMaxSummariesPerRecord) ? kMaxSummariesPerRecord
                                                                      : static_cast<std::size_t>(nsum_d);
    for (std::size_t k = 0; k < nsum; ++k) {
      const std::uint8_t* s = r + 24 + 40 * k;
      DafSummary sum;
      sum.d[0] = load_f64(s, le);
      sum.d[1] = load_f64(s + 8, le);
      for (int j = 0; j < 6; ++j) sum.i[j] = static_cast<std::int32_t>(load_u32(s + 16 + 4 * j, le));
      view.summaries_.push_back(sum);
    }
    if (!(nsum_d >= 0.0 && nsum_d <= static_cast<double>(kMaxSummariesPerRecord) && nsum_d == std::floor(nsum_d)))
      sound = false;
    if (next == 0.0) {
      view.chain_complete_ = sound;
      break;
    }
    if (!(std::isfinite(next) && next >= 1.0 && next < static_cast<double>(visited.size()))) break;
    rec = static_cast<std::uint64_t>(next);
  }
  return view;
}

bool DafView::has_words(std::uint64_t first, std::uint64_t count) const {
  if (first < 1) return false;
  const std::uint64_t words = bytes_.size() / 8;
  return count <= words && first - 1 <= words - count;
}

std::optional<double> DafView::word(std::uint64_t n) const {
  if (!has_words(n, 1)) return std::nullopt;
  return load_f64(bytes_.data() + (n - 1) * 8, little_endian_);
}

double DafView::double_at(std::size_t byte_offset) const {
  return load_f64(bytes_.data() + byte_offset, little_endian_);
}

}  // namespace lineatlas
