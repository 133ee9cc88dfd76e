// Writes DAF/SPK files with type 2 (Chebyshev position) segments, in either byte order.
// Used by the kernel generator and by the reader's tests.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lineatlas::gen {

struct DafSegmentOut {
  std::string name;              // up to 40 characters
  double start_et, end_et;
  std::int32_t target, centre, frame, type;
  std::vector<double> words;     // the segment's data, trailer included
};

class DafWriter {
 public:
  explicit DafWriter(bool little_endian = true, std::string internal_name = "NIO2SPK")
      : le_(little_endian), ifname_(std::move(internal_name)) {}

  void add(DafSegmentOut s) { segments_.push_back(std::move(s)); }

  // The whole file: file record, one summary record per 25 segments each followed by its
  // name record, then the data.
  std::vector<std::uint8_t> bytes() const {
    const std::size_t nseg = segments_.size();
    const std::size_t nsumrec = std::max<std::size_t>(1, (nseg + 24) / 25);
    const std::size_t header_records = 1 + 2 * nsumrec;
    std::vector<std::uint8_t> out(header_records * 1024, 0);
    // File record.
    std::memcpy(out.data(), "DAF/SPK ", 8);
    put_i32(out, 8, 2);
    put_i32(out, 12, 6);
    std::string ifn = ifname_;
    ifn.resize(60, ' ');
    std::memcpy(out.data() + 16, ifn.data(), 60);
    put_i32(out, 76, 2);                                          // FWARD
    put_i32(out, 80, static_cast<std::int32_t>(2 * nsumrec));     // BWARD
    std::memcpy(out.data() + 88, le_ ? "LTL-IEEE" : "BIG-IEEE", 8);
    static const char ftp[] = "FTPSTR:\r:\n:\r\n:\r\x00:\x81:\x10\xce:ENDFTP";
    std::memcpy(out.data() + 699, ftp, sizeof(ftp) - 1);
    // Data and summaries.
    std::size_t word = header_records * 128 + 1;  // next free word address
    for (std::size_t r = 0; r < nsumrec; ++r) {
      const std::size_t rec = 1 + 2 * r;  // 0-based record index of the summary record
      const std::size_t first = r * 25, count = std::min<std::size_t>(25, nseg - std::min(nseg, first));
      put_f64(out, rec * 1024, r + 1 < nsumrec ? static_cast<double>(rec + 3) : 0.0);  // NEXT
      put_f64(out, rec * 1024 + 8, r > 0 ? static_cast<double>(rec - 1) : 0.0);        // PREV
      put_f64(out, rec * 1024 + 16, static_cast<double>(count));
      for (std::size_t k = 0; k < count; ++k) {
        const DafSegmentOut& s = segments_[first + k];
        const std::size_t at = rec * 1024 + 24 + 40 * k;
        put_f64(out, at, s.start_et);
        put_f64(out, at + 8, s.end_et);
        const std::int32_t ints[6] = {s.target, s.centre, s.frame, s.type, static_cast<std::int32_t>(word),
                                      static_cast<std::int32_t>(word + s.words.size() - 1)};
        for (int j = 0; j < 6; ++j) put_i32(out, at + 16 + 4 * j, ints[j]);
        std::string nm = s.name;
        nm.resize(40, ' ');
        std::memcpy(out.data() + (rec + 1) * 1024 + 40 * k, nm.data(), 40);
        word += s.words.size();
      }
    }
    put_i32(out, 84, static_cast<std::int32_t>(word));  // FREE
    for (const DafSegmentOut& s : segments_) {
      const std::size_t at = out.size();
      out.resize(at + s.words.size() * 8);
      for (std::size_t i = 0; i < s.words.size(); ++i) put_f64(out, at + 8 * i, s.words[i]);
    }
    out.resize((out.size() + 1023) / 1024 * 1024, 0);
    return out;
  }

 private:
  void put_i32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) const {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + (le_ ? i : 3 - i)] = static_cast<std::uint8_t>(u >> (8 * i));
  }
  void put_f64(std::vector<std::uint8_t>& b, std::size_t at, double v) const {
    auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) b[at + (le_ ? i : 7 - i)] = static_cast<std::uint8_t>(u >> (8 * i));
  }

  bool le_;
  std::string ifname_;
  std::vector<DafSegmentOut> segments_;
};

// Type 2 segment data: N records of [MID, RADIUS, x coefficients, y, z], then INIT, INTLEN,
// RSIZE, N.
inline DafSegmentOut type2_segment(std::string name, std::int32_t target, std::int32_t centre, double init_et,
                                   double intlen_s, std::size_t ncoef, const std::vector<double>& coefficients) {
  const std::size_t per = 3 * ncoef, n = coefficients.size() / per;
  DafSegmentOut s{std::move(name), init_et, init_et + intlen_s * static_cast<double>(n), target, centre, 1, 2, {}};
  s.words.reserve(n * (per + 2) + 4);
  for (std::size_t i = 0; i < n; ++i) {
    s.words.push_back(init_et + intlen_s * (static_cast<double>(i) + 0.5));
    s.words.push_back(intlen_s / 2.0);
    s.words.insert(s.words.end(), coefficients.begin() + static_cast<std::ptrdiff_t>(i * per),
                   coefficients.begin() + static_cast<std::ptrdiff_t>((i + 1) * per));
  }
  s.words.push_back(init_et);
  s.words.push_back(intlen_s);
  s.words.push_back(static_cast<double>(per + 2));
  s.words.push_back(static_cast<double>(n));
  return s;
}

}  // namespace lineatlas::gen
