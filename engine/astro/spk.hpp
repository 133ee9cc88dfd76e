// SPK ephemeris segments on top of the DAF container: Chebyshev position records (type 2)
// and extended modified difference arrays (type 21). Other segment types are skipped.
// Vectors are kilometres in the J2000/ICRF equatorial frame (the frame code is not checked).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "astro/daf.hpp"
#include "astro/vsop87b.hpp"

namespace lineatlas {

// TT (used as TDB) Julian date → ephemeris seconds past J2000.
inline double jd_to_et(double jd) { return (jd - 2451545.0) * 86400.0; }

struct SpkSegment {
  int type;  // 2 or 21
  double start_et, end_et;
  std::int32_t target, centre;
  std::uint64_t records;       // N
  std::size_t first_byte;      // byte offset of the first record
  // type 2
  double init = 0, intlen = 0;
  std::uint32_t rsize = 0, ncoef = 0;
  // type 21
  std::uint32_t maxdim = 0;
  std::size_t epochs_byte = 0;
};

class SpkKernel {
 public:
  // Parses a file it then owns, or a view of bytes that outlive the kernel (embedded data).
  // nullopt when the DAF container rejects the file; *why names the reason.
  static std::optional<SpkKernel> parse(std::vector<std::uint8_t> bytes, std::string* why = nullptr);
  static std::optional<SpkKernel> parse_static(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

  // Position of target relative to centre (km) at a TT Julian date: the first segment in file
  // order that matches and covers the date and evaluates; nullopt when none does.
  std::optional<Vec3> evaluate(std::int32_t target, std::int32_t centre, double jd) const;
  std::optional<Vec3> evaluate_et(std::int32_t target, std::int32_t centre, double et) const;

  // Whether some segment of this body pair covers the date (evaluable or not).
  bool covers(std::int32_t target, std::int32_t centre, double jd) const;

  const std::vector<SpkSegment>& segments() const { return segments_; }
  bool little_endian() const { return little_endian_; }

  SpkKernel(SpkKernel&&) = default;
  SpkKernel& operator=(SpkKernel&&) = default;

 private:
  SpkKernel() = default;
  static std::optional<SpkKernel> build(SpkKernel k, std::string* why);
  std::optional<Vec3> eval_type2(const SpkSegment& s, double et) const;
  std::optional<Vec3> eval_type21(const SpkSegment& s, double et) const;
  double read(std::size_t byte_offset) const;  // bounds-checked; fatal when out of the file

  std::vector<std::uint8_t> owned_;
  std::optional<DafView> daf_;  // views owned_ or the static bytes
  std::vector<SpkSegment> segments_;
  bool little_endian_ = true;
};

}  // namespace lineatlas
