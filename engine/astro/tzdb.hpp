// The IANA time-zone database, compiled at build time from Debian's tzdata: every zone and link
// name, each zone's full transition history, and its POSIX TZ rule for instants after the
// last listed transition. Read-only after construction; safe to use from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lineatlas {

// Seconds since 1970-01-01 00:00:00 of the proleptic Gregorian calendar (no leap seconds);
// of UTC for instants, of the local wall clock for local times.
using UnixSeconds = std::int64_t;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Hinnant's algorithms).
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);
struct CivilTime {
  std::int64_t year;
  unsigned month, day, hour, minute, second;
};
CivilTime civil_from_seconds(UnixSeconds s);

// A POSIX TZ rule ("EST5EDT,M3.2.0,M11.1.0"): standard offset, and optionally a daylight
// offset with the yearly dates it starts and ends. Offsets are seconds east of UTC.
struct PosixTzRule {
  struct Date {
    char kind = 'M';  // 'J' (1..365, no Feb 29), 'N' (0..365, zero-based), 'M' (month.week.day)
    int a = 0, b = 0, c = 0;
    std::int32_t time = 7200;  // local time of day of the change, seconds (may exceed a day)
  };
  std::int32_t std_offset = 0;
  bool has_dst = false;
  std::int32_t dst_offset = 0;
  Date start, end;

  // Parses a TZif footer; false for a malformed one.
  static bool parse(std::string_view text, PosixTzRule& out);
  std::int32_t offset_at(UnixSeconds utc) const;
  bool is_dst_at(UnixSeconds utc) const;
};

class TzDatabase {
 public:
  struct Type {
    std::int32_t utc_offset;  // seconds east of UTC, standard plus daylight saving
    bool is_dst;
  };
  struct Zone {
    std::vector<Type> types;
    std::vector<UnixSeconds> transitions;     // ascending UTC instants
    std::vector<std::uint8_t> type_after;     // type in force from each transition on
    std::string footer;                       // POSIX TZ text, may be empty
    bool has_rule = false;
    PosixTzRule rule;
    // Total UTC offset in force at a UTC instant, seconds east.
    std::int32_t offset_at(UnixSeconds utc) const;
  };
  // Local time resolved in a zone: 0 instants (skipped), 1, or 2 (repeated; earlier first).
  struct Resolution {
    int count = 0;
    UnixSeconds instants[2] = {0, 0};
  };

  // Reads the compiled table; throws std::runtime_error when it is malformed.
  explicit TzDatabase(std::span<const unsigned char> bytes);
  // The database embedded in the engine, built on first use and shared.
  static const TzDatabase& builtin();

  const std::string& version() const { return version_; }
  // Zone of a zone or link name (exact, case-sensitive), or nullptr.
  const Zone* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  std::vector<std::string> names() const;
  std::size_t zone_count() const { return zones_.size(); }

  // Every UTC instant whose wall-clock time in `zone` is `local` (seconds of the local calendar).
  static Resolution resolve(const Zone& zone, UnixSeconds local);

 private:
  std::string version_;
  std::vector<Zone> zones_;
  std::vector<std::pair<std::string, std::uint32_t>> names_;  // sorted by name
};

}  // namespace lineatlas
