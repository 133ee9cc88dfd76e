// DAF (NAIF Double precision Array File) container: the file record, the chain of summary
// records and bounds-checked access to the file's doubles. Knows nothing of SPK segments.
// Only summaries of two doubles and six integers (the SPK layout) are accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lineatlas {

struct DafSummary {
  double d[2];          // for SPK: start ET, end ET (TDB seconds from J2000)
  std::int32_t i[6];    // for SPK: target, centre, frame, data type, first word, last word
};

class DafView {
 public:
  // Reads the file record and walks the summary records. Rejects (nullopt, with the reason in
  // *why) a file shorter than one record, without the "DAF/SPK" identification word, with ND
  // not 2 (in either byte order), NI not 6 or FWARD below 1. A summary chain that runs past
  // the end of the file, loops or holds a bad NEXT pointer simply ends there.
  static std::optional<DafView> open(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

  bool little_endian() const { return little_endian_; }
  const std::vector<DafSummary>& summaries() const { return summaries_; }
  // Whether the summary chain ended properly (NEXT = 0), not at a pointer past the end of the
  // file, a loop or a bad NEXT value.
  bool chain_complete() const { return chain_complete_; }
  // FREE: the address of the first word after the file's data (the file holds words 1 … FREE − 1).
  std::int64_t free_address() const { return free_; }
  std::size_t size() const { return bytes_.size(); }
  const std::uint8_t* data() const { return bytes_.data(); }

  // Word n (1-based double index of the file), if it lies inside the file.
  bool has_words(std::uint64_t first, std::uint64_t count) const;
  std::optional<double> word(std::uint64_t n) const;
  // Unchecked read of the double at a byte offset; the caller has proved the bounds.
  double double_at(std::size_t byte_offset) const;

 private:
  DafView(std::span<const std::uint8_t> b, bool le) : bytes_(b), little_endian_(le) {}
  std::span<const std::uint8_t> bytes_;
  bool little_endian_;
  bool chain_complete_ = false;
  std::int64_t free_ = 0;
  std::vector<DafSummary> summaries_;
};

}  // namespace lineatlas
