// Every input a fuzz target once failed on (tests/fuzz/regressions/<target>/) and every corpus
// input, replayed through the same target code in the ordinary test builds (the sanitizer
// build catches what the fuzzer's build caught). Then the fixed behaviour of each finding, in
// words.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "cli/commands.hpp"

#define LINEATLAS_FUZZ_TARGETS(X) \
  X(fuzz_spk) X(fuzz_kernel_loader) X(fuzz_scout_readers) X(fuzz_chart_files) X(fuzz_cli_args) X(fuzz_request_head)
#define DECLARE(name) extern "C" int name##_one_input(const std::uint8_t*, std::size_t);
LINEATLAS_FUZZ_TARGETS(DECLARE)
#undef DECLARE

namespace {

namespace fs = std::filesystem;
using Target = int (*)(const std::uint8_t*, std::size_t);

struct Harness {
  const char* name;
  Target run;
};
#define ENTRY(name) Harness{#name, name##_one_input},
const Harness kHarnesses[] = {LINEATLAS_FUZZ_TARGETS(ENTRY)};
#undef ENTRY

std::vector<fs::path> inputs(const std::string& target) {
  std::vector<fs::path> out;
  for (const char* set : {"regressions", "corpus"}) {
    const fs::path dir = fs::path(LINEATLAS_FUZZ_DIR) / set / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) out.push_back(e.path());
  }
  return out;
}

class Replay : public ::testing::TestWithParam<Harness> {};

TEST_P(Replay, EveryKeptInputRunsClean) {
  const auto files = inputs(GetParam().name);
  EXPECT_FALSE(files.empty()) << "no corpus for " << GetParam().name;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    std::ifstream in(f, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(GetParam().run(bytes.data(), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(kHarnesses),
                         [](const auto& info) { return std::string(info.param.name); });

// What each finding does now.
TEST(FuzzFindings, AreRefusedWithAClearMessage) {
  using lineatlas::cli::UsageError;
  const struct {
    const char* what;
    std::function<void()> run;
    const char* message;
  } cases[] = {
      // A month or day of many digits used to escape as std::out_of_range ("lineatlas: stoul", status 1).
      {"long month", [] { (void)lineatlas::cli::parse_date("2020-0555555555555555555555-01"); },
       "no month 0555555555555555555555 in date"},
      {"long day", [] { (void)lineatlas::cli::parse_date("2020-01-99999999999999999999"); },
       "no day 99999999999999999999 in date"},
  };
  for (const auto& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
