// Runs the command-line tool and captures its output and exit status.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace lineatlas::test {

struct Run {
  int status;
  std::string out;
  std::string err;
};

// `args` is appended to the tool's path as shell words; `input` is fed to standard input.
inline Run run_cli(const std::string& args, const std::string& input = "") {
  static int counter = 0;
  const std::string base = ::testing::TempDir() + "lineatlas_cli_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  const std::string in = base + ".in", out = base + ".out", err = base + ".err";
  std::ofstream(in) << input;
  const std::string cmd = std::string(LINEATLAS_CLI) + " " + args + " <" + in + " >" + out + " 2>" + err;
  int raw = std::system(cmd.c_str());
  auto slurp = [](const std::string& p) {
    std::ifstream f(p);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  Run r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

// A refused command: status 2 (bad input; 3 for a data or kernel error), nothing on standard
// output, and exactly one line on standard error that contains `says`.
inline void expect_refused(const std::string& args, const std::string& says = "", int status = 2) {
  SCOPED_TRACE(args);
  const Run r = run_cli(args);
  EXPECT_EQ(r.status, status);
  EXPECT_TRUE(r.out.empty());
  ASSERT_FALSE(r.err.empty());
  EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // exactly one line
}

}  // namespace lineatlas::test
