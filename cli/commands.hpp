// Sub-commands of the `lineatlas` tool and the small option parser they share.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lineatlas::cli {

// A usage error: printed as one line on standard error, exit status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A data or kernel error (a kernel file that cannot be read or used): one line, exit status 3.
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Command {
  std::string name;
  std::string summary;  // one line for `lineatlas --help`
  std::string help;     // full text for `lineatlas NAME --help`
  std::function<int(const std::vector<std::string>& args)> run;
};

class CommandTable {
 public:
  void add(Command c) { cmds_.push_back(std::move(c)); }
  const std::vector<Command>& all() const { return cmds_; }
  const Command* find(const std::string& name) const {
    for (const auto& c : cmds_)
      if (c.name == name) return &c;
    return nullptr;
  }

 private:
  std::vector<Command> cmds_;
};

void register_cmd_all(CommandTable& t);  // generated from cmd_*.cpp

// "--name value" / "--name=value" options and "--flag" switches. Unknown options and any other
// argument are usage errors. An option given twice keeps its last value; all() has every one.
class Options {
 public:
  Options(const std::vector<std::string>& args, const std::vector<std::string>& valued,
          const std::vector<std::string>& flags);
  // The same with more option names (shared option groups).
  Options(const std::vector<std::string>& args, std::initializer_list<std::vector<std::string>> valued,
          std::initializer_list<std::vector<std::string>> flags);
  bool has(const std::string& name) const { return values_.count(name) > 0; }
  std::optional<std::string> get(const std::string& name) const;
  std::vector<std::string> all(const std::string& name) const;
  std::string require(const std::string& name) const;
  double number(const std::string& name, double lo, double hi) const;            // required
  double number_or(const std::string& name, double fallback, double lo, double hi) const;

 private:
  std::map<std::string, std::vector<std::string>> values_;
};

// Parses a finite number in [lo, hi]; `what` names it in the error.
double parse_number(const std::string& text, const std::string& what, double lo, double hi);

// "YYYY-MM-DD" (a real calendar date) and "HH:MM[:SS]" (a real wall-clock time).
struct Date { int year; unsigned month, day; };
struct Time { unsigned hour, minute, second; };
Date parse_date(const std::string& text);
Time parse_time(const std::string& text);

}  // namespace lineatlas::cli
