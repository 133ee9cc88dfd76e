#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "astro/embedded_data.hpp"
#include "astro/time_scales.hpp"
#include "astro/timezone.hpp"
#include "astro/tz_finder.hpp"
#include "astro/tzdb.hpp"

using namespace lineatlas;

TEST(TimeZone, FinderAnswersKnownPlacesAndOpenSea) {
  struct Case {
    double lat, lng;
    const char* zone;
  } cases[] = {
      {40.71, -74.01, "America/New_York"},   {51.5074, -0.1278, "Europe/London"},
      {35.6895, 139.6917, "Asia/Tokyo"},     {-33.8688, 151.2093, "Australia/Sydney"},
      {22.5726, 88.3639, "Asia/Kolkata"},    {27.7172, 85.324, "Asia/Kathmandu"},
      {1.29, 103.85, "Asia/Singapore"},      {-22.9068, -43.1729, "America/Sao_Paulo"},
      {0.0, -30.0, "Etc/GMT+2"},             {-40.0, -140.0, "Etc/GMT+9"},   // open ocean
      {10.0, 175.0, "Etc/GMT-12"},           {-60.0, 7.5, "Etc/GMT-1"},      // band edge: eastern band
      {0.0, 180.0, "Etc/GMT+12"},            {-89.99, 0.0, "Antarctica/McMurdo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lat) + "," + std::to_string(c.lng));
    EXPECT_EQ(get_timezone_from_coords(c.lat, c.lng), c.zone);
  }
  // Points that are no points give the empty text, never a failure.
  for (auto [lat, lng] : {std::pair{95.0, 0.0}, {0.0, 181.0}, {std::nan(""), 0.0}, {0.0, std::numeric_limits<double>::infinity()}})
    EXPECT_EQ(get_timezone_from_coords(lat, lng), "");
}

TEST(TimeZone, LongitudeFallbackRoundsHalvesAwayFromZero) {
  struct Case {
    double lng, hours;
  } cases[] = {{0, 0}, {3.75, 0.5}, {-3.75, -0.5}, {3.7, 0.0}, {180, 12}, {-180, -12},
               {-74.01, -5}, {7.4, 0.5}, {11.25, 1.0}, {-11.25, -1.0}};
  for (const auto& c : cases) EXPECT_EQ(longitude_offset_hours(c.lng), c.hours) << c.lng;
}

TEST(TimeZone, WallClockResolution) {
  struct Case {
    const char* what;
    const char* zone;
    int y, mo, d, h, mi, s;
    double lng;
    double expect_jd;  // JD(UTC)
  } cases[] = {
      // Skipped hour (clocks forward): the longitude offset, -5 h.
      {"NY skipped", "America/New_York", 2024, 3, 10, 2, 30, 0, -74.01, to_julian_date(2024, 3, 10, 7, 30, 0)},
      // Repeated hour (clocks back): the earlier instant, at -4 h.
      {"NY repeated", "America/New_York", 2024, 11, 3, 1, 30, 0, -74.01, to_julian_date(2024, 11, 3, 5, 30, 0)},
      {"NY summer", "America/New_York", 2024, 7, 4, 12, 0, 0, -74.01, to_julian_date(2024, 7, 4, 16, 0, 0)},
      {"London repeated", "Europe/London", 2024, 10, 27, 1, 30, 0, 0, to_julian_date(2024, 10, 27, 0, 30, 0)},
      // Historical offsets: Singapore was UTC+7:30 until the end of 1981.
      {"Singapore 1970", "Asia/Singapore", 1970, 6, 1, 12, 0, 0, 103.85, to_julian_date(1970, 6, 1, 4, 30, 0)},
      {"Singapore 1990", "Asia/Singapore", 1990, 6, 1, 12, 0, 0, 103.85, to_julian_date(1990, 6, 1, 4, 0, 0)},
      {"Kolkata 1943 war time", "Asia/Kolkata", 1943, 6, 1, 12, 0, 0, 88.36, to_julian_date(1943, 6, 1, 5, 30, 0)},
      // After the last listed transition the zone's rule applies, both hemispheres.
      {"NY 2100 summer", "America/New_York", 2100, 7, 1, 12, 0, 0, -74.01, to_julian_date(2100, 7, 1, 16, 0, 0)},
      {"Sydney 2100 January", "Australia/Sydney", 2100, 1, 15, 12, 0, 0, 151.2, to_julian_date(2100, 1, 15, 1, 0, 0)},
      {"Sydney 2100 July", "Australia/Sydney", 2100, 7, 15, 12, 0, 0, 151.2, to_julian_date(2100, 7, 15, 2, 0, 0)},
      // A link name resolves like its zone.
      {"link", "Asia/Calcutta", 2000, 1, 1, 5, 30, 0, 0, to_julian_date(2000, 1, 1, 0, 0, 0)},
      // Samoa skipped 30 December 2011 entirely: the fallback of the given longitude.
      {"Apia skipped day", "Pacific/Apia", 2011, 12, 30, 12, 0, 0, -171.75, to_julian_date(2011, 12, 30, 23, 30, 0)},
      // Unknown, misspelt or empty names use the longitude of the last argument.
      {"empty name", "", 2024, 1, 1, 12, 0, 0, 45.0, to_julian_date(2024, 1, 1, 9, 0, 0)},
      {"misspelt name", "america/new_york", 2024, 1, 1, 12, 0, 0, 45.0, to_julian_date(2024, 1, 1, 9, 0, 0)},
      // A second of 60 and 30 February fall back and roll forward in the Julian date.
      {"second 60", "Europe/London", 2024, 1, 1, 12, 0, 60, 0, to_julian_date(2024, 1, 1, 12, 1, 0)},
      {"30 February", "Europe/Paris", 2023, 2, 30, 12, 0, 0, 30.0, to_julian_date(2023, 3, 2, 10, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(wallclock_to_julian_date_utc_with_tzid(c.zone, c.y, c.mo, c.d, c.h, c.mi, c.s, c.lng), c.expect_jd);
  }
  EXPECT_FALSE(wallclock_to_julian_date_utc_internal("America/New_York", 2024, 3, 10, 2, 30, 0));
  EXPECT_FALSE(wallclock_to_julian_date_utc_internal("Europe/London", 2024, 1, 1, 12, 0, 60));
  EXPECT_FALSE(wallclock_to_julian_date_utc_internal("Nowhere/Land", 2024, 1, 1, 12, 0, 0));
  EXPECT_FALSE(wallclock_to_julian_date_utc_internal("Europe/Paris", 2023, 2, 29, 12, 0, 0));
  EXPECT_TRUE(wallclock_to_julian_date_utc_internal("Europe/Paris", 2024, 2, 29, 12, 0, 0));
}

TEST(TimeZone, CoordinateOperationsAgree) {
  // New York's two edge cases through every coordinate form.
  const double lat = 40.71, lng = -74.01;
  EXPECT_EQ(get_timezone_offset_hours(lat, lng, 2024, 11, 3, 1, 30, 0), -4.0);
  EXPECT_EQ(get_timezone_offset_hours(lat, lng, 2024, 3, 10, 2, 30, 0), -5.0);
  EXPECT_EQ(get_timezone_offset_hours(lat, lng, 2024, 7, 1, 12, 0, 0), -4.0);
  EXPECT_EQ(get_timezone_offset_hours(27.7172, 85.324, 2024, 7, 1, 12, 0, 0), 5.75);
  EXPECT_EQ(get_timezone_offset_hours(lat, lng, 2024, 7, 1, 12, 0, 60), -5.0);  // second 60: fallback
  const double repeated = to_julian_date(2024, 11, 3, 5, 30, 0);
  EXPECT_DOUBLE_EQ(local_to_utc_julian_date(lat, lng, 2024, 11, 3, 1, 30, 0), repeated);
  EXPECT_DOUBLE_EQ(wallclock_to_julian_date_utc_from_coords(lat, lng, 2024, 11, 3, 1, 30, 0), repeated);
  EXPECT_DOUBLE_EQ(local_wallclock_to_julian_date_utc(lat, lng, 2024, 11, 3, 1, 30, 0, ""), repeated);
  // A given zone wins over the coordinates; its fallback still uses the longitude.
  EXPECT_DOUBLE_EQ(local_wallclock_to_julian_date_utc(lat, lng, 2024, 11, 3, 1, 30, 0, "Asia/Tokyo"),
                   to_julian_date(2024, 11, 2, 16, 30, 0));
  EXPECT_DOUBLE_EQ(local_wallclock_to_julian_date_utc(lat, lng, 2024, 11, 3, 1, 30, 0, "Bad/Zone"),
                   to_julian_date(2024, 11, 3, 6, 30, 0));
  // Open ocean: the Etc zone of the band (Etc/GMT+2 is UTC-2).
  EXPECT_EQ(get_timezone_offset_hours(0, -30, 2024, 1, 1, 12, 0, 0), -2.0);
  // No zone at all (not a point): the longitude offset.
  EXPECT_EQ(get_timezone_offset_hours(std::nan(""), 3.75, 2024, 1, 1, 12, 0, 0), 0.5);
}

TEST(TimeZone, PosixRules) {
  struct Case {
    const char* text;
    bool ok;
    int std_offset, dst_offset;
  } cases[] = {
      {"EST5EDT,M3.2.0,M11.1.0", true, -18000, -14400},
      {"<+0330>-3:30", true, 12600, 0},
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", true, -10800, -7200},  // negative change times
      {"IST-1GMT0,M10.5.0,M3.5.0/1", true, 3600, 0},               // negative daylight saving
      {"<+13>-13", true, 46800, 0},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", true, 36000, 39600},
      {"", false, 0, 0},
      {"E5", false, 0, 0},
      {"EST5EDT,M13.1.0,M11.1.0", false, 0, 0},
      {"EST5EDT,M3.2.0", false, 0, 0},
      {"<+05", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PosixTzRule r;
    ASSERT_EQ(PosixTzRule::parse(c.text, r), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(r.std_offset, c.std_offset);
    if (r.has_dst) {
      EXPECT_EQ(r.dst_offset, c.dst_offset);
    }
  }
  // Dublin's rule: winter is the "daylight" part, at GMT.
  PosixTzRule dublin;
  ASSERT_TRUE(PosixTzRule::parse("IST-1GMT0,M10.5.0,M3.5.0/1", dublin));
  const UnixSeconds jan = days_from_civil(2100, 1, 15) * 86400, jul = days_from_civil(2100, 7, 15) * 86400;
  EXPECT_EQ(dublin.offset_at(jan), 0);
  EXPECT_EQ(dublin.offset_at(jul), 3600);
}

TEST(TimeZone, DatabaseHoldsEveryTzdataName) {
  const auto& db = TzDatabase::builtin();
  std::ifstream zi("/usr/share/zoneinfo/tzdata.zi");
  ASSERT_TRUE(zi) << "Debian's tzdata is needed for this test";
  std::string line, version;
  std::size_t expected = 0;
  while (std::getline(zi, line)) {
    if (line.rfind("# version ", 0) == 0) version = line.substr(10);
    if (line.rfind("Z ", 0) == 0) {
      ++expected;
      EXPECT_TRUE(db.contains(line.substr(2, line.find(' ', 2) - 2))) << line;
    } else if (line.rfind("L ", 0) == 0) {
      ++expected;
      EXPECT_TRUE(db.contains(line.substr(line.rfind(' ') + 1))) << line;
    }
  }
  EXPECT_EQ(db.version(), version);
  EXPECT_EQ(db.names().size(), expected);
  EXPECT_FALSE(db.contains(""));
  EXPECT_FALSE(db.contains("America/New_york"));
  EXPECT_LT(db.zone_count(), expected);  // links share their zone
}

TEST(TimeZone, DamagedTablesAreRejected) {
  const auto tzdb = embedded::tzdb_bytes();
  const auto tzb = embedded::tz_boundaries_bytes();
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{100}, tzdb.size() / 2, tzdb.size() - 1})
    EXPECT_THROW(TzDatabase(tzdb.first(cut)), std::runtime_error) << cut;
  for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{5000}, tzb.size() / 2, tzb.size() - 1})
    EXPECT_THROW(TzFinder(tzb.first(cut)), std::runtime_error) << cut;
  std::vector<unsigned char> bad(tzdb.begin(), tzdb.end());
  bad[0] = 'X';
  EXPECT_THROW(TzDatabase(std::span<const unsigned char>(bad)), std::runtime_error);
}

TEST(TimeZone, SharedAcrossThreads) {
  const double want = to_julian_date(2024, 11, 3, 5, 30, 0);
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
        if (local_to_utc_julian_date(40.71, -74.01, 2024, 11, 3, 1, 30, 0) != want) ++wrong[t];
    });
  for (auto& th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

TEST(TimeZone, EveryFinderZoneIsInTheDatabase) {
  const auto& db = TzDatabase::builtin();
  const auto& names = TzFinder::builtin().zone_names();
  EXPECT_GT(names.size(), 300u);
  for (const auto& n : names) EXPECT_TRUE(db.contains(n)) << n;
  for (double lng = -180; lng <= 180; lng += 2.5) EXPECT_TRUE(db.contains(TzFinder::sea_zone(lng))) << lng;
}
