// lineatlas charts list FILE | charts convert IN OUT [--force]: the chart files the studio's
// library exports and imports (JSON backup, CSV, AAF), from the command line.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cli/chart_files.hpp"
#include "cli/commands.hpp"
#include "cli/moment.hpp"

namespace lineatlas::cli {

namespace {

// Used twice: run prints it for --help after a subcommand, and the command table holds it. The
// output keys and exit statuses it promises are those of run_list and run_convert, so change them
// together.
const char* const kHelp =
    "usage: lineatlas charts list FILE\n"
    "       lineatlas charts convert IN OUT [--force]\n\n"
    "Chart files, as the studio's chart library exports and imports them; the format goes by the\n"
    "file name: .lineatlas.json (the studio's backup), .csv (a header row name,date,time,place,\n"
    "latitude,longitude,zone; time HH:MM[:SS], empty for unknown (read as 12:00); zone an IANA\n"
    "name, empty for the zone at the place) or .aaf (#A93 and #B93 records).\n\n"
    "  list FILE          prints the charts as one JSON array, in file order: {name, local_date,\n"
    "                     local_time, place, latitude, longitude, zone, utc, jd}; zone is the\n"
    "                     file's zone, else the zone found at the place; utc (\"YYYY-MM-DDTHH:MM:SSZ\")\n"
    "                     and jd (UTC Julian date) are the instant, read as --date/--time/--lat/\n"
    "                     --lng/--zone read it (an AAF #B93 Julian date is the instant itself)\n"
    "  convert IN OUT     writes the charts of IN to OUT in OUT's format; prints {\"written\",\n"
    "                     \"skipped\", \"file\"}\n"
    "  --force            with convert: overwrite OUT if it exists (otherwise refused)\n\n"
    "Rows that cannot be read are skipped and listed on standard error, one line each (\"line 7:\n"
    "February 1990 has 28 days\"; \"chart 3: …\" in a backup); so is a chart already read above.\n"
    "Exit status 0 when at least one chart was read, 1 when none, 2 for a usage error.\n\n"
    "The chart, lines, relocate and scout commands take --chart FILE [--name NAME] in place of the\n"
    "birth options.\n\n"
    "examples:\n"
    "  lineatlas charts list family.csv\n"
    "  lineatlas charts convert family.csv family.aaf\n"
    "  lineatlas chart --chart family.aaf --name \"Ada Lovelace\"\n";

// Goes to standard error so that standard output holds nothing but the JSON a script may be
// reading.
void report_problems(const ChartFileContents& c) {
  for (const ChartProblem& p : c.problems) std::cerr << p.where << ": " << p.reason << "\n";
}

// Reads a file for list and convert: problems on standard error, nullopt (after a message)
// when no chart was read.
std::optional<ChartFileContents> read_for_command(const std::string& path) {
  ChartFileContents c = load_chart_file(path);
  report_problems(c);
  // Skipped rows alone are no failure: one readable chart is enough to go on. The rows' own
  // messages are already out, so this line closes the list of reasons.
  if (c.charts.empty()) {
    std::cerr << "lineatlas: no chart could be read from '" << path << "'\n";
    return std::nullopt;
  }
  return c;
}

int run_list(const std::vector<std::string>& args) {
  // Searching from position 0 tests only the start of the text, so "--x" is taken for an option
  // while "a--b.csv" is still a file name.
  if (args.size() != 1 || args[0].rfind("--", 0) == 0)
    throw UsageError("charts list takes one file (see charts --help)");
  auto c = read_for_command(args[0]);
  if (!c) return 1;
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const ChartEntry& e : c->charts) {
    // Works out the instant and the zone for the chart. The array is printed only after the loop,
    // so an exception here leaves standard output empty instead of half written.
    const Moment m = moment_of_chart(e);
    nlohmann::ordered_json j;
    j["name"] = e.name;
    j["local_date"] = date_text(e.date);
    // An unknown birth time comes out as 12:00, the same text as a birth at noon, so a reader of
    // this output cannot tell the two apart.
    j["local_time"] = time_text(e.clock());
    j["place"] = e.place;
    j["latitude"] = e.latitude;
    j["longitude"] = e.longitude;
    // The zone is the one the moment was read with, not the file's field, which may be empty. With
    // no zone the key stays and holds null.
    j["zone"] = m.zone.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(m.zone);
    j["utc"] = utc_text(m.jd_utc);
    j["jd"] = m.jd_utc;
    out.push_back(std::move(j));
  }
  // Names and places come from the user's file and may hold bytes that are not UTF-8. By default
  // dump throws on those; the replace handler writes a replacement character instead. The -1 keeps
  // the array on one line.
  std::cout << out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  return 0;
}

std::string now_utc() {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  // 2440587.5 is the Julian date of 1970-01-01 00:00 UTC, and a day has 86400 seconds. At 43200
  // seconds the sum is 2440588.0, noon of that day.
  return utc_text(2440587.5 + static_cast<double>(s.count()) / 86400.0);
}

int run_convert(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  bool force = false;
  // --force may stand before, between or after the file names; what is left must be exactly two
  // names, IN first.
  for (const std::string& a : args) {
    if (a == "--force") force = true;
    else if (a.rfind("--", 0) == 0) throw UsageError("unknown option " + a + " (see charts --help)");
    else files.push_back(a);
  }
  if (files.size() != 2) throw UsageError("charts convert takes two files, IN and OUT (see charts --help)");
  const std::string& in = files[0];
  const std::string& out = files[1];
  // The result is dropped on purpose: the call is made for the usage error it throws on an unknown
  // extension, before a file is opened.
  chart_format_of_path(in);
  const ChartFormat to = chart_format_of_path(out);
  std::error_code ec;
  // Refused before IN is read, so no work is done for nothing. With ec passed, a failed lookup
  // does not throw and counts as "does not exist".
  if (!force && std::filesystem::exists(out, ec))
    throw UsageError("'" + out + "' exists; give --force to overwrite it");
  auto c = read_for_command(in);
  if (!c) return 1;
  // The AAF #B93 record carries the instant; charts from elsewhere get theirs as list reads it.
  if (to == ChartFormat::Aaf)
    for (ChartEntry& e : c->charts)
      if (!e.jd_utc) e.jd_utc = moment_of_chart(e).jd_utc;
  // The favourites and settings travel with the charts, so converting one backup to another keeps
  // them; the exception is a writer whose format has no room for them.
  const std::string text = write_chart_file(c->charts, to, now_utc(), c->rest);
  // Written beside OUT and moved over it, so a failed write leaves OUT as it was.
  const std::string tmp = out + ".part-" + std::to_string(::getpid());
  {
    // The process id in the name keeps two runs writing to the same OUT apart, and trunc clears a
    // leftover of the same name.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    // Closing before the test flushes the buffer, so an error such as a full disk shows in the
    // stream's state here and not after the rename.
    f.close();
    if (!f) {
      std::filesystem::remove(tmp, ec);
      throw std::runtime_error("cannot write '" + out + "'");
    }
  }
  // The temporary file lies in OUT's own directory, so this is a rename within one folder, which
  // on POSIX replaces an existing OUT in a single step.
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("cannot write '" + out + "'");
  }
  nlohmann::ordered_json summary;
  // Counts the charts handed to the writer, while "skipped" counts the problems listed on standard
  // error. For 5 charts and 2 bad rows the summary says 5 and 2.
  summary["written"] = c->charts.size();
  summary["skipped"] = c->problems.size();
  summary["file"] = out;
  std::cout << summary.dump() << "\n";
  return 0;
}

// Splits off the subcommand and hands it the remaining arguments. Help is looked for before the
// subcommand checks them, so "list a b --help" prints the help and returns 0 instead of failing on
// the extra file.
int run(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError("charts needs list or convert (see charts --help)");
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const std::string& a : rest)
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    }
  if (args[0] == "list") return run_list(rest);
  if (args[0] == "convert") return run_convert(rest);
  throw UsageError("unknown charts command '" + args[0] + "' (list or convert; see charts --help)");
}

}  // namespace

void register_cmd_charts(CommandTable& t) {
  t.add({"charts", "chart files (backup, CSV, AAF): list their charts as JSON, convert between them", kHelp, run});
}

}  // namespace lineatlas::cli
