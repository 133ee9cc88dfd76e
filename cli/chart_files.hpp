// Chart files as the studio's library exports and imports them: the JSON backup
// (*.lineatlas.json), CSV (*.csv) and AAF (*.aaf, the astrological exchange format). Readers
// and writers are plain functions over text; the file's layout is described in the README
// (Chart files).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/commands.hpp"

namespace lineatlas::cli {

enum class ChartFormat { Backup, Csv, Aaf };

// The format of a file by its extension (any letter case); nullopt for another extension.
std::optional<ChartFormat> chart_format_of(std::string_view path);
// The same, an unknown extension being a usage error that names the three.
ChartFormat chart_format_of_path(const std::string& path);

// A birth as a chart file holds it.
struct ChartEntry {
  std::string name;
  Date date{};
  std::optional<Time> time;  // unknown: the chart is read at 12:00
  std::string place;
  double latitude = 0, longitude = 0;
  std::string zone;               // IANA name; "" when the file names none
  std::optional<double> jd_utc;   // the instant an AAF #B93 record gives
  std::string gender;             // as the backup stores it ("" when unknown)
  nlohmann::ordered_json extra = nlohmann::ordered_json::object();  // other backup fields, kept
  std::string origin;             // where it was read: "line 4", "chart 2"

  Time clock() const { return time.value_or(Time{12, 0, 0}); }
};

struct ChartProblem {
  std::string where;   // "line 7", "chart 3"
  std::string reason;  // in words
};

// What a backup holds besides its charts; written back unchanged by a backup writer.
struct BackupRest {
  nlohmann::ordered_json favorites = nlohmann::ordered_json::array();
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
};

struct ChartFileContents {
  std::vector<ChartEntry> charts;
  std::vector<ChartProblem> problems;   // rows skipped, in file order
  std::optional<std::string> refused;   // the whole file (empty, another format, newer version)
  BackupRest rest;                      // a backup's favourites and settings
};

// Whether a time-zone name exists; the readers report a chart whose zone does not.
using ZoneCheck = std::function<bool(std::string_view)>;

// Reads a file's text. Rows that cannot be read (bad dates, no coordinates, an unknown zone,
// a chart already read above) are listed and skipped; the rest are read.
ChartFileContents read_chart_file(std::string_view text, ChartFormat format, const ZoneCheck& zone_exists);
// The same with the engine's time-zone database.
ChartFileContents read_chart_file(std::string_view text, ChartFormat format);

// Writes charts in a format. `exported_at` (ISO 8601 UTC) goes into a backup. AAF writes the
// #B93 record's Julian date from jd_utc (an asterisk without one); commas, which AAF fields
// cannot hold, become semicolons there.
std::string write_chart_file(const std::vector<ChartEntry>& charts, ChartFormat format,
                             const std::string& exported_at = "", const BackupRest& rest = {});

// Two charts are the same when name (trimmed, any case), date, time to the minute and
// coordinates to 4 decimals agree.
bool same_chart(const ChartEntry& a, const ChartEntry& b);

// "YYYY-MM-DD" and "HH:MM" or "HH:MM:SS" (seconds only when not zero).
std::string date_text(const Date& d);
std::string time_text(const Time& t);

}  // namespace lineatlas::cli
