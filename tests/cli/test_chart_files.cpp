// The chart file readers and writers (backup, CSV, AAF) as plain functions over text: good rows,
// rows skipped with their line and reason, files refused whole, and a round trip through the
// three formats.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/chart_files.hpp"

using namespace lineatlas::cli;

namespace {

// The zones these tests name; any other is unknown.
bool known_zone(std::string_view z) {
  // std::less<> lets count take the string_view as it is, with no std::string built for each
  // lookup. The set is static, so it is built once, on the first call.
  static const std::set<std::string, std::less<>> zones = {"Europe/London", "America/New_York", "Europe/Paris",
                                                           "Europe/Warsaw", "UTC"};
  return zones.count(z) > 0;
}

// Every test reads through here, so which zones count as unknown is settled by known_zone above. A
// test row with a new zone needs that zone in the set, or the row becomes a problem instead of a
// chart.
ChartFileContents read(std::string_view text, ChartFormat f) { return read_chart_file(text, f, known_zone); }

// Returns the file's bytes. Binary mode keeps CR LF pairs and a byte order mark as they are, since
// the readers must cope with both. A fixture that cannot be opened gives an empty string, which
// then shows up as a refused file rather than as an error here.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(LINEATLAS_CLI_DATA) + "/fixtures/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string problems_of(const ChartFileContents& c) {
  std::string out;
  for (const auto& p : c.problems) out += p.where + ": " + p.reason + "\n";
  return out;
}

const std::string kHeader = "name,date,time,place,latitude,longitude,zone\n";

// Case is ignored, and only the double ending .lineatlas.json means a backup. An unknown ending
// gives nullopt from chart_format_of but a UsageError from chart_format_of_path.
TEST(ChartFiles, FormatByExtension) {
  EXPECT_EQ(chart_format_of("lib/family.lineatlas.json"), ChartFormat::Backup);
  EXPECT_EQ(chart_format_of("FAMILY.CSV"), ChartFormat::Csv);
  EXPECT_EQ(chart_format_of("export.AAF"), ChartFormat::Aaf);
  EXPECT_EQ(chart_format_of("family.json"), std::nullopt);  // a backup names itself
  EXPECT_EQ(chart_format_of("family.txt"), std::nullopt);
  // FAIL is reached only when nothing was thrown. An exception of another type leaves the test
  // body and is reported by GoogleTest as a failure too.
  try {
    chart_format_of_path("family.txt");
    FAIL();
  } catch (const UsageError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find(".lineatlas.json, .csv or .aaf"), std::string::npos) << m;
  }
}

TEST(ChartFiles, CsvGoodRows) {
  // BOM, CRLF, columns in another order and case, an extra column, RFC 4180 quoting (a comma, a
  // doubled quote, a line break inside a field), empty time and zone.
  const std::string text =
      "\xEF\xBB\xBFZone,Name,Date,Time,Latitude,Longitude,Place,Notes\r\n"
      "Europe/London,Ada Lovelace,1815-12-10,13:00,51.5072,-0.1276,\"London, England\",x\r\n"
      ",\"Grace \"\"Amazing\"\" Hopper\",1906-12-09,,40.7128,-74.006,\"New York\nUSA\",\r\n"
      "Europe/Paris,Leap Day,2000-02-29,23:59:59,48.85,2.35,Paris,\r\n";
  const ChartFileContents c = read(text, ChartFormat::Csv);
  // These checks are ASSERTs because the lines below index charts, which would be out of range
  // after a refusal or a lost row.
  ASSERT_FALSE(c.refused);
  EXPECT_EQ(problems_of(c), "");
  ASSERT_EQ(c.charts.size(), 3u);
  EXPECT_EQ(c.charts[0].name, "Ada Lovelace");
  EXPECT_EQ(c.charts[0].place, "London, England");
  EXPECT_EQ(c.charts[0].zone, "Europe/London");
  EXPECT_EQ(date_text(c.charts[0].date), "1815-12-10");
  // Seconds are shown only when they are not zero: 13:00 comes back as "13:00", while the third
  // row keeps "23:59:59".
  EXPECT_EQ(time_text(*c.charts[0].time), "13:00");
  EXPECT_DOUBLE_EQ(c.charts[0].latitude, 51.5072);
  EXPECT_DOUBLE_EQ(c.charts[0].longitude, -0.1276);
  EXPECT_EQ(c.charts[1].name, "Grace \"Amazing\" Hopper");
  EXPECT_EQ(c.charts[1].place, "New York\nUSA");
  // time stays empty, so a caller can still tell an unknown time from a real noon. clock() is what
  // fills in 12:00.
  EXPECT_FALSE(c.charts[1].time);                 // unknown: read at noon
  EXPECT_EQ(time_text(c.charts[1].clock()), "12:00");
  EXPECT_EQ(c.charts[1].zone, "");                // the zone at the place
  EXPECT_EQ(time_text(*c.charts[2].time), "23:59:59");
  EXPECT_EQ(c.charts[2].origin, "line 5");        // the quoted line break counts
}

// Each bad row follows a good one, and must cost only itself. A value of the wrong shape and one
// of the right shape but out of range get different messages: "noon" is not HH:MM, while "24:00"
// is, yet names no time of day.
TEST(ChartFiles, CsvRowsThatCannotBeRead) {
  struct Case {
    const char* row;
    const char* says;
  } cases[] = {
      {"Feb,1990-02-31,10:00,Paris,48.85,2.35,", "February 1990 has 28 days"},
      {"Feb,1900-02-29,10:00,Paris,48.85,2.35,", "February 1900 has 28 days"},  // no leap year
      {"Apr,1990-04-31,10:00,Paris,48.85,2.35,", "April 1990 has 30 days"},
      {"Month,1990-13-01,10:00,Paris,48.85,2.35,", "there is no month 13"},
      {"Slash,1990/05/01,10:00,Paris,48.85,2.35,", "the date must be YYYY-MM-DD, got \"1990/05/01\""},
      {",1990-05-01,10:00,Paris,48.85,2.35,", "no name"},
      {"Undated,,10:00,Paris,48.85,2.35,", "no date"},
      {"Late,1990-05-01,24:00,Paris,48.85,2.35,", "there is no time of day \"24:00\""},
      {"Noon,1990-05-01,noon,Paris,48.85,2.35,", "the time must be HH:MM or HH:MM:SS, got \"noon\""},
      {"Nowhere,1990-05-01,10:00,,,,", "no latitude"},
      {"Half,1990-05-01,10:00,Paris,48.85,,", "no longitude"},
      {"North,1990-05-01,10:00,Pole,90.5,0,", "latitude 90.5 is outside -90 to 90"},
      {"East,1990-05-01,10:00,Far,0,180.01,", "longitude 180.01 is outside -180 to 180"},
      {"Comma,1990-05-01,10:00,Paris,\"48,85\",2.35,", "latitude \"48,85\" is not a number"},
      {"Mars,1990-05-01,10:00,Olympus,18.65,-133.8,Mars/Olympus", "unknown time zone \"Mars/Olympus\""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    const ChartFileContents c = read(kHeader + "Good,1990-05-01,10:00,Paris,48.85,2.35,\n" + k.row + "\n", ChartFormat::Csv);
    ASSERT_FALSE(c.refused);
    EXPECT_EQ(c.charts.size(), 1u);  // the good row is kept
    // Comparing the whole text also proves that a row gives one problem, the first one found. The
    // "Nowhere" row has neither latitude nor longitude and is reported only for its latitude.
    EXPECT_EQ(problems_of(c), "line 3: " + std::string(k.says) + "\n");
  }
}

TEST(ChartFiles, DuplicateChartsAreSkippedOnce) {
  // The same name (trimmed, any case), date, time to the minute and coordinates to 4 decimals.
  const std::string text = kHeader +
                           "Ada Lovelace,1815-12-10,13:00,London,51.5072,-0.1276,Europe/London\n"
                           " ADA LOVELACE ,1815-12-10,13:00:40,Elsewhere,51.50721,-0.12761,\n"
                           "Ada Lovelace,1815-12-10,13:01,London,51.5072,-0.1276,Europe/London\n"
                           "Ada Lovelace,1815-12-10,13:00,London,51.5082,-0.1276,Europe/London\n";
  const ChartFileContents c = read(text, ChartFormat::Csv);
  EXPECT_EQ(c.charts.size(), 3u);
  EXPECT_EQ(problems_of(c), "line 3: the same chart as line 2 (ADA LOVELACE)\n");
}

// A refusal concerns the file as a whole: refused holds the reason, and both charts and problems
// stay empty, so no caller sees half a result. A byte order mark or blank lines alone still count
// as an empty file.
TEST(ChartFiles, FilesRefusedWhole) {
  // The good fixtures are handed to the readers of the other formats, so a file with the wrong
  // ending is recognised by its content and not reported row by row.
  const std::string csv = fixture("family.csv"), aaf = fixture("family.aaf"), backup = fixture("family.lineatlas.json");
  struct Case {
    std::string text;
    ChartFormat format;
    const char* says;
  } cases[] = {
      {"", ChartFormat::Csv, "the file is empty"},
      {"\xEF\xBB\xBF\r\n\n", ChartFormat::Csv, "the file is empty"},
      {" \n", ChartFormat::Aaf, "the file is empty"},
      {"", ChartFormat::Backup, "the file is empty"},
      {backup, ChartFormat::Csv, "not a chart CSV file"},
      {aaf, ChartFormat::Csv, "not a chart CSV file"},
      {"name,date,place\nAda,1815-12-10,London\n", ChartFormat::Csv, "the CSV header has no column latitude, longitude"},
      {csv, ChartFormat::Aaf, "not an AAF file"},
      {backup, ChartFormat::Aaf, "not an AAF file"},
      {csv, ChartFormat::Backup, "not a Lineatlas backup"},
      {"[1, 2]", ChartFormat::Backup, "not a Lineatlas backup"},
      {R"({"format": "other-app", "version": 1, "charts": []})", ChartFormat::Backup, "its format is \"other-app\""},
      {R"({"format": "lineatlas-backup", "version": 2, "charts": []})", ChartFormat::Backup,
       "version 2, newer than this Lineatlas reads"},
      {R"({"format": "lineatlas-backup", "charts": []})", ChartFormat::Backup, "no version"},
      {R"({"format": "lineatlas-backup", "version": 1})", ChartFormat::Backup, "no chart list"},
  };
  for (const Case& k : cases) {
    // The whole text can be a complete fixture, so the trace shows just its first 40 characters.
    SCOPED_TRACE(k.text.substr(0, 40));
    const ChartFileContents c = read(k.text, k.format);
    // This must stop the test on failure, as the next line dereferences refused.
    ASSERT_TRUE(c.refused);
    EXPECT_NE(c.refused->find(k.says), std::string::npos) << *c.refused;
    EXPECT_TRUE(c.charts.empty());
    EXPECT_TRUE(c.problems.empty());
  }
}

TEST(ChartFiles, CsvUnclosedQuoteStopsAtItsLine) {
  const ChartFileContents c =
      read(kHeader + "Ada,1815-12-10,13:00,London,51.5,-0.12,\n\"Bob,1990-01-01,10:00,X,1,2,\nCarl,1990-01-01,10:00,X,1,2,\n",
           ChartFormat::Csv);
  EXPECT_EQ(c.charts.size(), 1u);
  EXPECT_EQ(problems_of(c), "line 3: a quoted field is not closed\n");
}

TEST(ChartFiles, AafWithAndWithoutJulianDate) {
  const ChartFileContents c = read(fixture("family.aaf"), ChartFormat::Aaf);
  ASSERT_FALSE(c.refused);
  EXPECT_EQ(problems_of(c), "");
  ASSERT_EQ(c.charts.size(), 3u);
  const ChartEntry& ada = c.charts[0];
  EXPECT_EQ(ada.name, "Ada Lovelace");  // first name, then name
  EXPECT_EQ(ada.gender, "female");
  EXPECT_EQ(ada.place, "London, England");
  EXPECT_EQ(date_text(ada.date), "1815-12-10");
  // AAF holds degrees, minutes and seconds: 51 degrees, 30 minutes and 26 seconds are about
  // 51.50722. The tolerance covers only floating-point error, so a dropped seconds part would
  // fail.
  EXPECT_NEAR(ada.latitude, 51 + 30 / 60.0 + 26 / 3600.0, 1e-12);
  // West is negative, and the sign applies to the whole sum. With 0 degrees it cannot be carried
  // by the degrees, as -0 equals 0, and a reader that negated only that part would put this chart
  // east of Greenwich.
  EXPECT_NEAR(ada.longitude, -(7 / 60.0 + 39 / 3600.0), 1e-12);
  EXPECT_EQ(ada.zone, "Europe/London");
  EXPECT_FALSE(ada.jd_utc);  // "*": the date and time are read in the zone
  const ChartEntry& marie = c.charts[1];
  // The #B93 record gave a number here, so the instant is known without any zone. The value must
  // survive unrounded, because it and not the local time fixes the moment.
  ASSERT_TRUE(marie.jd_utc);
  EXPECT_DOUBLE_EQ(*marie.jd_utc, 2403277.908333);
  EXPECT_EQ(marie.zone, "");  // an offset ("1he00") names no zone
  EXPECT_NEAR(marie.longitude, 21 + 1 / 60.0, 1e-12);
  const ChartEntry& alan = c.charts[2];
  EXPECT_EQ(alan.place, "Maida Vale");
  EXPECT_EQ(time_text(*alan.time), "02:15:30");
  EXPECT_EQ(alan.gender, "male");
  EXPECT_EQ(alan.origin, "line 8");
}

// A chart is a pair of records, and a problem carries the line of the record at fault. A bad date
// or name is reported at the #A93 line, a bad coordinate, zone or Julian date at the #B93 line.
TEST(ChartFiles, AafRecordsThatCannotBeRead) {
  struct Case {
    const char* records;
    const char* says;
  } cases[] = {
      {"#A93:Feb,X,m,31.2.1990,10:00,Paris,F\n#B93:*,48n51,2e21,Europe/Paris,0\n", "line 3: February 1990 has 28 days"},
      {"#A93:Nowhere,X,m,1.5.1990,10:00,Paris,F\n", "line 3: no latitude or longitude (no #B93 record follows)"},
      {"#A93:Nowhere,X,m,1.5.1990,10:00,Paris,F\n#B93:*,*,2e21,*,*\n", "line 4: no latitude"},
      {"#A93:Mars,X,m,1.5.1990,10:00,Olympus,*\n#B93:*,18n39,133w48,Mars/Olympus,0\n",
       "line 4: unknown time zone \"Mars/Olympus\""},
      {"#A93:Pole,X,m,1.5.1990,10:00,Pole,*\n#B93:*,91n00,0e00,*,*\n", "line 4: latitude \"91n00\" is beyond 90 degrees"},
      {"#A93:Odd,X,m,1.5.1990,10:00,Paris,F\n#B93:*,48.85,2e21,*,*\n", "line 4: latitude \"48.85\" is not like 48n51"},
      {"#A93:Odd,X,m,1.5.1990,10:00,Paris,F\n#B93:noon,48n51,2e21,*,*\n", "line 4: the Julian date \"noon\" is not a number"},
      {"#A93:Short,1.5.1990,10:00,Paris,F\n#B93:*,48n51,2e21,*,*\n", "line 3: the #A93 record has 5 fields, not 7"},
      {"#A93:*,*,m,1.5.1990,10:00,Paris,F\n#B93:*,48n51,2e21,*,*\n", "line 3: no name"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.records);
    const ChartFileContents c = read("#A93:Good,One,m,1.5.1990,10.00,Paris,F\r\n#B93:*,48n51,2e21,Europe/Paris,0\r\n" +
                                         std::string(k.records),
                                     ChartFormat::Aaf);
    ASSERT_FALSE(c.refused);
    ASSERT_EQ(c.charts.size(), 1u);
    EXPECT_EQ(time_text(*c.charts[0].time), "10:00");  // "10.00" is read as well
    // One problem is expected for each pair. When the #A93 record is bad, as with 31.2.1990, the
    // good #B93 after it must not be reported as standing alone.
    EXPECT_EQ(problems_of(c), std::string(k.says) + "\n");
  }
  // A #B93 with no #A93 before it.
  const ChartFileContents stray = read("#B93:*,48n51,2e21,*,*\n#A93:Good,One,m,1.5.1990,10:00,Paris,F\n#B93:*,48n51,2e21,*,*\n#B93:*,48n52,2e21,*,*\n",
           ChartFormat::Aaf);
  EXPECT_EQ(problems_of(stray),
            "line 1: a #B93 record without an #A93 record before it\nline 4: a second #B93 record for one chart\n");
  EXPECT_EQ(stray.charts.size(), 1u);
}

TEST(ChartFiles, BackupCharts) {
  const ChartFileContents c = read(fixture("family.lineatlas.json"), ChartFormat::Backup);
  ASSERT_FALSE(c.refused);
  EXPECT_EQ(problems_of(c), "");
  ASSERT_EQ(c.charts.size(), 3u);
  EXPECT_EQ(c.charts[0].gender, "female");
  // extra carries the backup fields that ChartEntry has no member for, so that writing a backup
  // can put them back. value() returns "" for a missing key, which makes a lost field a plain
  // failed comparison.
  EXPECT_EQ(c.charts[0].extra.value("notes", ""), "kept as it is");
  EXPECT_EQ(c.charts[0].extra.value("id", ""), "c1");
  EXPECT_EQ(c.charts[1].zone, "");
  EXPECT_FALSE(c.charts[2].time);
  // rest holds what belongs to the backup and not to one chart. It has to be handed to
  // write_chart_file again, or it is not written.
  EXPECT_EQ(c.rest.favorites.size(), 1u);
  EXPECT_EQ(c.rest.settings["chart_settings"]["house_system"], "koch");

  // Charts that cannot be read are reported by their place in the list.
  const std::string bad = R"({"format": "lineatlas-backup", "version": 1, "charts": [
    {"name": "Undated", "birth_date": null, "latitude": 1, "longitude": 2},
    {"name": "Feb", "birth_date": "1990-02-30", "latitude": 1, "longitude": 2},
    {"name": "Mars", "birth_date": "1990-02-01", "latitude": 1, "longitude": 2, "timezone": "Mars/Olympus"},
    {"name": "Nowhere", "birth_date": "1990-02-01", "latitude": null, "longitude": null},
    {"name": "Text", "birth_date": "1990-02-01", "latitude": "north", "longitude": 2},
    "not a chart",
    {"name": "Good", "birth_date": "1990-02-01", "birth_time": "10:30", "latitude": 1, "longitude": 2},
    {"name": "good", "birth_date": "1990-02-01", "birth_time": "10:30:10", "latitude": 1, "longitude": 2}]})";
  const ChartFileContents b = read(bad, ChartFormat::Backup);
  // Of the eight entries, six cannot be read and the last repeats the seventh: its name differs
  // only in case, and 10:30:10 is cut to 10:30.
  EXPECT_EQ(b.charts.size(), 1u);
  // Places count from 1 and include the entries that were skipped, so the one good chart is chart
  // 7 and not chart 1.
  EXPECT_EQ(problems_of(b),
            "chart 1: no birth date\n"
            "chart 2: February 1990 has 28 days\n"
            "chart 3: unknown time zone \"Mars/Olympus\"\n"
            "chart 4: no latitude\n"
            "chart 5: latitude \"north\" is not a number from -90 to 90\n"
            "chart 6: not a chart record\n"
            "chart 8: the same chart as chart 7 (good)\n");
}

TEST(ChartFiles, WritersHoldWhatEachFormatCan) {
  ChartEntry c;
  c.name = "Ada Lovelace";
  c.date = {1815, 12, 10};
  c.time = Time{13, 0, 0};
  c.place = "London, England";
  c.latitude = 51.5072;
  c.longitude = -0.1276;
  c.zone = "Europe/London";
  c.gender = "female";
  // The fraction .0425347 of a day is 1 hour, 1 minute and 15 seconds after noon, so this is
  // 13:01:15 UTC, the instant of 13:00 in London's local mean time.
  c.jd_utc = 2384318.0425347;
  // The copy keeps the date, coordinates and gender. The fields cleared below show how each format
  // writes a missing value: nothing between the commas in CSV, "*" in AAF.
  ChartEntry d = c;
  d.name = "Lovelace, Ada";  // a comma AAF cannot hold
  d.place = "Plain \"quoted\"";
  d.time.reset();
  d.jd_utc.reset();
  d.zone = "";
  // Only cells with a comma or a quote are quoted here, and quotes inside are doubled. CSV has no
  // column for gender or the Julian date, so those two are lost.
  EXPECT_EQ(write_chart_file({c, d}, ChartFormat::Csv),
            "name,date,time,place,latitude,longitude,zone\r\n"
            "Ada Lovelace,1815-12-10,13:00,\"London, England\",51.5072,-0.1276,Europe/London\r\n"
            "\"Lovelace, Ada\",1815-12-10,,\"Plain \"\"quoted\"\"\",51.5072,-0.1276,\r\n");
  // Latitude 51.5072 is 30.432 minutes past 51 degrees, and .432 of a minute is 25.92 seconds,
  // written as 51n30:26. A place is split at its comma into two fields. The comma in a name
  // becomes a semicolon, since a real one would add a field and break the count of seven. The
  // Julian date is rounded to six decimals, less than a tenth of a second.
  EXPECT_EQ(write_chart_file({c, d}, ChartFormat::Aaf),
            "#A93:Lovelace,Ada,f,10.12.1815,13:00,London,England\n"
            "#B93:2384318.042535,51n30:26,0w07:39,Europe/London,*\n"
            "#A93:Lovelace; Ada,*,f,10.12.1815,*,Plain \"quoted\",*\n"
            "#B93:*,51n30:26,0w07:39,*,*\n");
}

// Backup → CSV → AAF → backup keeps name, date, time, place, zone, and the coordinates to the
// arcsecond AAF holds; the backup's own fields come back from a backup.
TEST(ChartFiles, RoundTripThroughTheThreeFormats) {
  // Each step reads what the step before wrote, so a loss in any writer or reader reaches the
  // comparison at the end.
  const ChartFileContents start = read(fixture("family.lineatlas.json"), ChartFormat::Backup);
  ASSERT_EQ(start.charts.size(), 3u);
  const ChartFileContents csv = read(write_chart_file(start.charts, ChartFormat::Csv), ChartFormat::Csv);
  const ChartFileContents aaf = read(write_chart_file(csv.charts, ChartFormat::Aaf), ChartFormat::Aaf);
  const ChartFileContents back =
      read(write_chart_file(aaf.charts, ChartFormat::Backup, "2026-05-02T00:00:00Z"), ChartFormat::Backup);
  for (const auto* step : {&csv, &aaf, &back}) {
    EXPECT_FALSE(step->refused);
    EXPECT_EQ(problems_of(*step), "");
  }
  // The loop indexes both lists by the same i, so unequal sizes must end the test here.
  ASSERT_EQ(back.charts.size(), start.charts.size());
  for (std::size_t i = 0; i < start.charts.size(); ++i) {
    const ChartEntry &a = start.charts[i], &b = back.charts[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(date_text(b.date), date_text(a.date));
    // Compared apart from clock(), which gives 12:00 for a missing time. Without this line, an
    // unknown time turned into a real noon would pass.
    EXPECT_EQ(a.time.has_value(), b.time.has_value());
    EXPECT_EQ(time_text(b.clock()), time_text(a.clock()));
    EXPECT_EQ(b.place, a.place);
    EXPECT_EQ(b.zone, a.zone);
    // Rounding to the nearest arcsecond moves a coordinate by at most half of one, 0.5 / 3600 or
    // about 0.00014 degrees. The 1e-12 leaves room for floating-point error at that limit.
    EXPECT_NEAR(b.latitude, a.latitude, 0.5 / 3600 + 1e-12);
    EXPECT_NEAR(b.longitude, a.longitude, 0.5 / 3600 + 1e-12);
  }
  // A backup written from a backup keeps every field, the favourites and the settings.
  const std::string again = write_chart_file(start.charts, ChartFormat::Backup, "x", start.rest);
  const ChartFileContents same = read(again, ChartFormat::Backup);
  ASSERT_EQ(same.charts.size(), 3u);
  EXPECT_EQ(same.charts[0].extra, start.charts[0].extra);
  EXPECT_EQ(same.rest.favorites, start.rest.favorites);
  EXPECT_EQ(same.rest.settings, start.rest.settings);
  // Writing what was read must give the same bytes. Both calls pass "x" as the third argument, so
  // it cannot make the texts differ.
  EXPECT_EQ(write_chart_file(same.charts, ChartFormat::Backup, "x", same.rest), again);
}

}  // namespace

// Names that start like a spreadsheet formula are written with a leading apostrophe (the studio's
// rule, so its files and ours read the same) and read back unchanged; numbers stay numbers.
TEST(ChartFiles, CsvCellsNeverRunAsFormulas) {
  // written is the cell as it stands in the file. The apostrophe is added before the CSV quoting,
  // so it ends up inside the quotes, as in the first case.
  struct Case {
    std::string name, written;
  };
  // The name '=1 needs a second apostrophe: written as it is, it would be the same cell as the
  // name =1, and reading could not tell them apart. In O'Brien the apostrophe is not at the start,
  // so nothing is added.
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1+1", "'+1+1"},
      {"-x", "'-x"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"'=1", "''=1"},
      {"O'Brien", "O'Brien"},
      {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},
      {"\"); alert(1); //", "\"\"\"); alert(1); //\""},
      {std::string(5000, 'A'), std::string(5000, 'A')},
      {"\xE2\x80\xAEgnp.exe Ali\xE2\x80\x8B", "\xE2\x80\xAEgnp.exe Ali\xE2\x80\x8B"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name.substr(0, 40));
    ChartEntry c;
    c.name = k.name;
    c.place = k.name;
    c.date = {1990, 5, 17};
    // Both coordinates begin with a minus sign, as the name "-x" does, yet they must be written
    // without an apostrophe to remain numbers.
    c.latitude = -33.865;
    c.longitude = -0.5;
    const std::string text = write_chart_file({c}, ChartFormat::Csv);
    EXPECT_EQ(text, "name,date,time,place,latitude,longitude,zone\r\n" + k.written + ",1990-05-17,," + k.written +
                        ",-33.865,-0.5,\r\n");
    const ChartFileContents back = read(text, ChartFormat::Csv);
    EXPECT_EQ(problems_of(back), "");
    ASSERT_EQ(back.charts.size(), 1u);
    // Name and place hold the same text, so the apostrophe has to be added and removed in both
    // columns.
    EXPECT_EQ(back.charts[0].name, k.name);
    EXPECT_EQ(back.charts[0].place, k.name);
  }
}
