// SPK ephemeris segments on top of the DAF container: Chebyshev position records (type 2),
// Chebyshev position and velocity records (type 3, of which the position is read) and extended
// modified difference arrays (type 21). Other segment types are skipped.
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
  int type;  // 2, 3 or 21
  double start_et, end_et;
  std::int32_t target, centre;
  std::uint64_t records;       // N
  std::size_t first_byte;      // byte offset of the first record
  // types 2 and 3 (a type 3 record holds the velocity coefficients after the position ones)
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
  // A file from outside the engine (a user's JPL kernel), read strictly: besides the container
  // checks, the file must hold all the words its file record counts (FREE), its summary chain
  // must end properly, every segment of a type read here must pass the segment checks (none is
  // skipped), every Chebyshev record must sit where the segment's directory puts it (MID,
  // RADIUS) and every type 21 epoch table must be in order. A truncated or damaged copy is
  // refused as a whole (nullopt, *why names the first fault) instead of answering in part.
  static std::optional<SpkKernel> parse_checked(std::vector<std::uint8_t> bytes, std::string* why = nullptr);

  // Position of target relative to centre (km) at a TT Julian date: the first segment in file
  // order that matches and covers the date and evaluates; nullopt when none does.
  std::optional<Vec3> evaluate(std::int32_t target, std::int32_t centre, double jd) const;
  std::optional<Vec3> evaluate_et(std::int32_t target, std::int32_t centre, double et) const;
  // One segment (an index into segments()) at an ET inside its bounds; nullopt when the record
  // does not evaluate.
  std::optional<Vec3> evaluate_segment(std::size_t index, double et) const;

  // Whether some segment of this body pair covers the date (evaluable or not).
  bool covers(std::int32_t target, std::int32_t centre, double jd) const;

  const std::vector<SpkSegment>& segments() const { return segments_; }
  bool little_endian() const { return little_endian_; }
  // The file's bytes.
  std::size_t size() const { return daf_->size(); }
  const std::uint8_t* data() const { return daf_->data(); }

  SpkKernel(SpkKernel&&) = default;
  SpkKernel& operator=(SpkKernel&&) = default;

 private:
  SpkKernel() = default;
  static std::optional<SpkKernel> build(SpkKernel k, std::string* why, bool strict = false);
  bool records_in_place(const SpkSegment& s, std::string* why) const;
  std::optional<Vec3> eval_chebyshev(const SpkSegment& s, double et) const;
  std::optional<Vec3> eval_type21(const SpkSegment& s, double et) const;
  double read(std::size_t byte_offset) const;  // bounds-checked; fatal when out of the file

  std::vector<std::uint8_t> owned_;
  std::optional<DafView> daf_;  // views owned_ or the static bytes
  std::vector<SpkSegment> segments_;
  bool little_endian_ = true;
};

}  // namespace lineatlas
