// libFuzzer target for the DAF container and the SPK segment reader: any byte string is
// parsed, leniently (the embedded kernels' reading) and strictly (a user's file); a file that
// parses is evaluated at the bounds, the middle and just outside each segment. Built by the
// fuzz preset and run by tests/fuzz/run.sh.
// With -DFUZZ_SPK_SEEDS instead of the fuzzer flags it builds a program that writes a seed
// corpus of small valid kernels (type 2 and type 21, both byte orders) into a directory.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "astro/spk.hpp"

#ifndef FUZZ_SPK_SEEDS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  std::string why;
  (void)lineatlas::SpkKernel::parse_checked(bytes, &why);
  auto k = lineatlas::SpkKernel::parse(std::move(bytes));
  if (!k) return 0;
  for (const lineatlas::SpkSegment& s : k->segments()) {
    for (double et : {s.start_et, s.end_et, (s.start_et + s.end_et) / 2, s.start_et - 1.0, s.end_et + 1.0}) {
      auto v = k->evaluate_et(s.target, s.centre, et);
      if (v) {
        volatile double sink = v->x + v->y + v->z;
        (void)sink;
      }
    }
  }
  return 0;
}
#else
#include <fstream>

#include "daf_writer.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  using namespace lineatlas::gen;
  int n = 0;
  for (bool le : {true, false}) {
    DafWriter w(le);
    std::vector<double> c(2 * 9);
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = 1.0 + i;
    w.add(type2_segment("A", 5, 0, 0.0, 86400.0, 3, c));
    DafSegmentOut t21{"B", 0.0, 200.0, 20002060, 10, 1, 21, {}};
    const double rec[] = {0, 50, 1, 1000, 2, 2000, 2, 3000, 2, 0.5, 0.25, 0.5, 0.25, 0.5, 0.25, 3, 2, 2, 2};
    t21.words.assign(rec, rec + 19);
    t21.words.insert(t21.words.end(), {200.0, 2.0, 1.0});
    w.add(t21);
    const auto bytes = w.bytes();
    std::ofstream(std::string(argv[1]) + "/seed" + std::to_string(n++), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
#endif
