// lineatlas: the engine from the command line.
//   lineatlas call OPERATION 'JSON-ARRAY'   any exported engine operation by name
//   lineatlas call --list                   the operations and their arguments
//   lineatlas call --list --json            the same as JSON (typed parameters, result type)
//   lineatlas call --batch                  one ["OPERATION", args...] per input line
//   lineatlas call --kernel FILE ...        the same with a JPL kernel added (repeatable)
//   lineatlas COMMAND ...                   user-facing commands (see --help)
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "api/operations.hpp"
#include "cli/about.hpp"
#include "cli/commands.hpp"
#include "cli/moment.hpp"

using lineatlas::api::ArgumentError;
using lineatlas::api::Json;
namespace cli = lineatlas::cli;

namespace {

const cli::CommandTable& commands() {
  static const cli::CommandTable t = [] {
    cli::CommandTable c;
    cli::register_cmd_all(c);
    return c;
  }();
  return t;
}

void print_help(std::ostream& out = std::cout) {
  out << "lineatlas - astrocartography engine from the command line\n\n"
               "usage:\n"
               "  lineatlas --version                    version, engine build, ephemeris source, tzdata\n"
               "  lineatlas call OPERATION 'JSON-ARRAY'  call an engine operation with positional arguments\n"
               "  lineatlas call --list                  list the operations and their arguments\n"
               "  lineatlas call --batch                 read [\"OPERATION\", arg, ...] per line from stdin\n"
               "  lineatlas call --kernel FILE ...       the same with a JPL SPK kernel (repeatable)\n";
  for (const auto& c : commands().all())
    out << "  lineatlas " << c.name << std::string(c.name.size() < 28 ? 28 - c.name.size() : 1, ' ')
              << " " << c.summary << "\n";
  out << "\nEach command takes --help. Results are JSON on standard output; errors are one line on\n"
         "standard error.\n\n" << cli::kExitStatusHelp << "\noperations:\n";
  for (const auto& op : lineatlas::api::operations().all()) out << "  " << op.name << "\n";
}

void print_list() {
  for (const auto& op : lineatlas::api::operations().all()) {
    std::cout << op.name << "(";
    bool first = true;
    for (const auto& p : op.params) {
      if (p.host == lineatlas::api::Host::wasm) continue;  // not an argument of a JSON call
      std::cout << (first ? "" : ", ") << p.name << ": " << p.shown_type();
      first = false;
    }
    std::cout << ")";
    if (!op.summary.empty()) std::cout << "  -- " << op.summary;
    std::cout << "\n";
  }
}

// Progress reports go to standard error, one JSON value per line.
void progress_to_stderr(const Json& j) { std::cerr << "progress " << j.dump() << "\n"; }

int run_batch() {
  std::string line;
  std::ios::sync_with_stdio(false);
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    try {
      Json req = Json::parse(line, nullptr, false);
      if (req.is_discarded() || !req.is_array() || req.empty() || !req[0].is_string())
        throw ArgumentError("each line must be a JSON array [\"OPERATION\", arg, ...]");
      std::string name = req[0].get<std::string>();
      Json args = Json::array();
      for (std::size_t i = 1; i < req.size(); ++i) args.push_back(req[i]);
      std::cout << lineatlas::api::call_operation(name, args, progress_to_stderr) << "\n";
    } catch (const std::exception& e) {
      std::cout << Json{{"error", e.what()}}.dump() << "\n";
    }
  }
  std::cout.flush();
  return 0;
}

const char* const kCallHelp =
    "usage: lineatlas call [--kernel FILE]... OPERATION 'JSON-ARRAY'\n"
    "       lineatlas call [--kernel FILE]... --batch\n"
    "       lineatlas call --list [--json]\n\n"
    "  --kernel FILE   a JPL SPK ephemeris file to take positions from for the bodies and dates it\n"
    "                  covers (repeatable; the file given last is asked first); the operation\n"
    "                  ephemeris_sources(jd_utc) tells which source answers each body\n"
    "  --batch         read [\"OPERATION\", arg, ...] per line from standard input, one result\n"
    "                  (or {\"error\": ...}) per line\n"
    "  --list          the operations and their arguments\n"
    "  --json          with --list: the list as JSON, [{name, summary, params: [{name, type,\n"
    "                  shape?, host?}], result, host, progress?}]\n";

int run_call(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::cout << kCallHelp;
    return 2;
  }
  std::vector<std::string> kernels, positional;
  bool list = false, batch = false, json_list = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kCallHelp;
      return 0;
    }
    if (a == "--list") list = true;
    else if (a == "--batch") batch = true;
    else if (a == "--json") json_list = true;
    else if (a == "--kernel") {
      if (i + 1 >= args.size()) throw cli::UsageError("option --kernel needs a value");
      kernels.push_back(args[++i]);
    } else if (a.rfind("--kernel=", 0) == 0) kernels.push_back(a.substr(9));
    else if (a.rfind("--", 0) == 0) throw cli::UsageError("unknown option " + a.substr(0, a.find('=')) + " (see call --help)");
    else positional.push_back(a);
  }
  if (list) {
    if (batch || !kernels.empty() || !positional.empty())
      throw cli::UsageError("call --list takes no other argument");
    if (json_list) std::cout << lineatlas::api::operations_listing().dump(1) << "\n";
    else print_list();
    return 0;
  }
  if (json_list) throw cli::UsageError("--json goes with call --list");
  if (batch && !positional.empty())
    throw cli::UsageError("call --batch reads its operations from standard input, got '" + positional[0] + "'");
  if (!batch && positional.empty()) throw cli::UsageError("give an operation name (see call --list)");
  if (positional.size() > 2) throw ArgumentError("give the arguments as one JSON array, e.g. '[2000,1,1,12,0,0]'");
  cli::load_kernel_files(kernels);
  if (batch) return run_batch();
  std::string json = positional.size() == 2 ? positional[1] : "[]";
  std::cout << lineatlas::api::call_operation_text(positional[0], json, progress_to_stderr) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
      print_help();
      return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version" || args[0] == "-V") {
      std::cout << cli::version_text();
      return 0;
    }
    if (args[0] == "--describe") {  // for the manual page and completion generators
      std::ostringstream help;
      print_help(help);
      std::cout << cli::describe_json(commands(), help.str(), kCallHelp);
      return 0;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "call") return run_call(rest);
    if (const cli::Command* c = commands().find(args[0])) {
      if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
        std::cout << c->help;
        return 0;
      }
      return c->run(rest);
    }
    std::cerr << cli::error_prefix() << "unknown command '" << args[0] << "' (see lineatlas --help)\n";
    return 2;
  } catch (const ArgumentError& e) {
    std::cerr << cli::error_prefix() << e.what() << "\n";
    return 2;
  } catch (const cli::UsageError& e) {
    std::cerr << cli::error_prefix() << e.what() << "\n";
    return 2;
  } catch (const cli::DataError& e) {
    std::cerr << cli::error_prefix() << e.what() << "\n";
    return cli::kExitDataError;
  } catch (const std::exception& e) {
    std::cerr << cli::error_prefix() << e.what() << "\n";
    return cli::kExitDataError;
  }
}
