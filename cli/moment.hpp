// The birth moment as every command that computes a chart reads it (chart, relocate, lines,
// transit, localspace, scout): a local date and time, read on the wall clock of a named zone
// (--zone), of the zone found at the place (--lat/--lng), or as UTC (--utc), and turned into a
// UTC Julian date by the engine's own conversion. Also --kernel and --verbose, which every such
// command takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/chart_files.hpp"
#include "cli/commands.hpp"
#include "cli/places.hpp"

namespace lineatlas::cli {

struct Moment {
  double jd_utc = 0;
  bool has_place = false;
  double lat = 0, lng = 0;  // the place, when given
  std::string zone;         // the zone the clock was read in; "" for UTC or the longitude offset
  bool utc = false;         // --utc (or --jd): the clock is UTC
  std::optional<double> local_jd;  // the wall clock as read (a Julian date of its own calendar)
};

// Options read by read_moment. --tz is the older name of --zone, kept for scripts.
extern const std::vector<std::string> kMomentValued;
extern const std::vector<std::string> kMomentFlags;
// Their --help lines; `what` names the moment ("birth" or "transit").
std::string moment_help(const std::string& what, bool place_required);

// --chart FILE [--name NAME]: the birth of a chart file instead of the options above (chart,
// lines, relocate and scout take them).
extern const std::vector<std::string> kChartValued;
extern const char* const kChartHelp;

// Reads --date, --time, --lat, --lng (or --place), --zone (or --tz), --utc. Without a place (allowed when
// place_required is false) the clock must be named by --zone or --utc. With --chart the moment
// is the chart's, read exactly as the same date, time, place and zone given as options.
Moment read_moment(const Options& o, bool place_required);

// The city of --place NAME in the shipped city list (see resolve_place).
PlaceCity place_option(const Options& o);

// A chart's moment: its #B93 Julian date when it has one, else its date and time on the clock
// of its zone, or of the zone found at its place.
Moment moment_of_chart(const ChartEntry& c);

// The whole text of a file; a usage error names a file that cannot be read.
std::string read_text_file(const std::string& path);
// The charts of a file (format by extension); a file refused whole is a usage error.
ChartFileContents load_chart_file(const std::string& path);
// The chart of a file by name (trimmed, then any case), or its first chart; an unknown name is
// a usage error listing the names the file holds.
ChartEntry chart_from_file(const std::string& path, const std::optional<std::string>& name);

// "YYYY-MM-DDTHH:MM:SSZ" of a UTC Julian date, to the second.
std::string utc_text(double jd_utc);

// --kernel FILE (repeatable) and --verbose.
extern const std::vector<std::string> kEngineValued;
extern const std::vector<std::string> kEngineFlags;
extern const char* const kEngineHelp;

// Adds the kernel files to the engine, all or none; an unreadable or refused file is a usage
// error naming it.
void load_kernel_files(const std::vector<std::string>& paths);
// Loads the --kernel files of the options.
void apply_kernel_options(const Options& o);

// With --verbose: the moment (when there is one) and the source of each body's position at
// jd_utc, as two lines on standard error:
//   moment {"jd_utc":…,"utc":"YYYY-MM-DDTHH:MM:SSZ","zone":"…","offset_hours":…}
//   sources {"Sun":"kernel:FILE"|"embedded"|"theory",…}
void report_verbose(const Options& o, const Moment& m);

// The source of each body at a UTC instant, as {"Sun": source, …} in body order.
std::string sources_json(double jd_utc);

}  // namespace lineatlas::cli
