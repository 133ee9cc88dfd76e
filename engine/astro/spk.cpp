#include "astro/spk.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace lineatlas {

namespace {

constexpr int kTargetIdx = 0, kCentreIdx = 1, kTypeIdx = 3, kFirstIdx = 4, kLastIdx = 5;

// A finite integral double in [lo, hi], as an integer.
std::optional<std::uint64_t> as_count(std::optional<double> v, double lo, double hi) {
  if (!v || !std::isfinite(*v) || *v != std::floor(*v) || *v < lo || *v > hi) return std::nullopt;
  return static_cast<std::uint64_t>(*v);
}

// Type 21 records with more difference terms than this are not evaluated (NAIF's own
// limit is 25).
constexpr std::uint32_t kMaxType21Terms = 64;

}  // namespace

std::optional<SpkKernel> SpkKernel::parse(std::vector<std::uint8_t> bytes, std::string* why) {
  SpkKernel k;
  k.owned_ = std::move(bytes);
  auto view = DafView::open(std::span<const std::uint8_t>(k.owned_), why);
  if (!view) return std::nullopt;
  k.daf_ = std::move(view);
  return build(std::move(k), why);
}

std::optional<SpkKernel> SpkKernel::parse_static(std::span<const std::uint8_t> bytes, std::string* why) {
  SpkKernel k;
  auto view = DafView::open(bytes, why);
  if (!view) return std::nullopt;
  k.daf_ = std::move(view);
  return build(std::move(k), why);
}

std::optional<SpkKernel> SpkKernel::parse_checked(std::vector<std::uint8_t> bytes, std::string* why) {
  SpkKernel k;
  k.owned_ = std::move(bytes);
  auto view = DafView::open(std::span<const std::uint8_t>(k.owned_), why);
  if (!view) return std::nullopt;
  const auto refuse = [&](const std::string& text) -> std::optional<SpkKernel> {
    if (why) *why = text;
    return std::nullopt;
  };
  const std::uint64_t words = k.owned_.size() / 8;
  if (view->free_address() < 1 || static_cast<std::uint64_t>(view->free_address() - 1) > words)
    return refuse("the file ends before its last word (" + std::to_string(k.owned_.size()) + " bytes; truncated?)");
  if (!view->chain_complete()) return refuse("the summary records do not form a complete chain (truncated or damaged?)");
  k.daf_ = std::move(view);
  return build(std::move(k), why, true);
}

std::optional<SpkKernel> SpkKernel::build(SpkKernel k, std::string* why, bool strict) {
  const DafView& daf = *k.daf_;
  k.little_endian_ = daf.little_endian();
  const double file_words = static_cast<double>(daf.size() / 8);
  std::size_t index = 0;
  for (const DafSummary& sum : daf.summaries()) {
    ++index;
    const std::int32_t type = sum.i[kTypeIdx];
    if (type != 2 && type != 3 && type != 21) continue;  // other types are not understood: skipped
    const auto bad = [&](const char* what) {
      if (strict && why)
        *why = "segment " + std::to_string(index) + " (type " + std::to_string(type) + ", body " +
               std::to_string(sum.i[kTargetIdx]) + " relative to " + std::to_string(sum.i[kCentreIdx]) + "): " + what;
      return strict;
    };
    const std::int64_t first = sum.i[kFirstIdx], last = sum.i[kLastIdx];
    if (last < 4 || first < 1 || first > last) {
      if (bad("bad data addresses")) return std::nullopt;
      continue;
    }
    if (!(sum.d[0] <= sum.d[1])) {  // also rejects NaN bounds
      if (bad("bad time bounds")) return std::nullopt;
      continue;
    }
    SpkSegment s;
    s.type = type;
    s.start_et = sum.d[0];
    s.end_et = sum.d[1];
    s.target = sum.i[kTargetIdx];
    s.centre = sum.i[kCentreIdx];
    s.first_byte = static_cast<std::size_t>(first - 1) * 8;
    const auto w = [&](std::int64_t n) { return daf.word(static_cast<std::uint64_t>(n)); };
    if (type != 21) {
      // Chebyshev records: MID, RADIUS, n coefficients per position axis (type 3: then n per
      // velocity axis).
      const std::uint64_t per_axis_sets = type == 2 ? 3 : 6;
      const auto init = w(last - 3), intlen = w(last - 2);
      const auto rsize = as_count(w(last - 1), 2 + per_axis_sets, file_words);
      const auto n = as_count(w(last), 1, file_words);
      if (!init || !intlen || !rsize || !n || !std::isfinite(*init) || !std::isfinite(*intlen) || !(*intlen > 0)) {
        if (bad("bad directory (INIT, INTLEN, RSIZE, N) or data past the end of the file")) return std::nullopt;
        continue;
      }
      if ((*rsize - 2) % per_axis_sets != 0) {
        if (bad("record size does not fit the type")) return std::nullopt;
        continue;
      }
      if (*n > static_cast<std::uint64_t>(file_words) / *rsize ||  // records × size overflow
          !daf.has_words(static_cast<std::uint64_t>(first), *rsize * *n)) {
        if (bad("records run past the end of the file")) return std::nullopt;
        continue;
      }
      s.init = *init;
      s.intlen = *intlen;
      s.rsize = static_cast<std::uint32_t>(*rsize);
      s.ncoef = static_cast<std::uint32_t>((*rsize - 2) / per_axis_sets);
      s.records = *n;
    } else {
      const auto n = as_count(w(last), 1, file_words);
      const auto maxdim = as_count(w(last - 1), 1, file_words);
      if (!n || !maxdim) {
        if (bad("bad directory (MAXDIM, N) or data past the end of the file")) return std::nullopt;
        continue;
      }
      const std::uint64_t rs = 4 * *maxdim + 11;
      if (*n > static_cast<std::uint64_t>(file_words) / (rs + 1) ||
          !daf.has_words(static_cast<std::uint64_t>(first), rs * *n + *n)) {
        if (bad("records run past the end of the file")) return std::nullopt;
        continue;
      }
      s.maxdim = static_cast<std::uint32_t>(*maxdim);
      s.records = *n;
      s.epochs_byte = s.first_byte + static_cast<std::size_t>(rs * *n) * 8;
    }
    if (strict) {
      std::string fault;
      if (!k.records_in_place(s, &fault)) {
        bad(fault.c_str());
        return std::nullopt;
      }
    }
    k.segments_.push_back(s);
  }
  if (strict && k.segments_.empty()) {
    if (why) *why = "no segment of type 2, 3 or 21 (the types read here)";
    return std::nullopt;
  }
  return k;
}

// Cheap soundness checks of a segment's records (two words per record): what a damaged copy
// usually breaks. The coefficients themselves are not read.
bool SpkKernel::records_in_place(const SpkSegment& s, std::string* why) const {
  const auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  if (s.type == 21) {
    double prev = -std::numeric_limits<double>::infinity();
    for (std::uint64_t i = 0; i < s.records; ++i) {
      const double e = read(s.epochs_byte + static_cast<std::size_t>(i) * 8);
      if (!std::isfinite(e) || e < prev) return fail("epoch " + std::to_string(i + 1) + " out of order");
      prev = e;
    }
    return true;
  }
  const double tolerance = 1e-6 * s.intlen + 1e-3;
  for (std::uint64_t i = 0; i < s.records; ++i) {
    const std::size_t rec = s.first_byte + static_cast<std::size_t>(i * s.rsize) * 8;
    const double mid = read(rec), radius = read(rec + 8);
    const double want = s.init + (static_cast<double>(i) + 0.5) * s.intlen;
    if (!std::isfinite(mid) || !std::isfinite(radius) || !(radius > 0.0) || std::fabs(mid - want) > tolerance ||
        std::fabs(radius - s.intlen / 2.0) > tolerance)
      return fail("record " + std::to_string(i + 1) + " is not where the segment's directory puts it");
  }
  return true;
}

double SpkKernel::read(std::size_t byte_offset) const {
  if (byte_offset > daf_->size() || daf_->size() - byte_offset < 8) {
    // Cannot happen for a file that passed parsing; continuing would read foreign memory.
    std::fprintf(stderr, "ephemeris kernel read past the end of the file (byte %zu of %zu)\n", byte_offset,
                 daf_->size());
    std::abort();
  }
  return daf_->double_at(byte_offset);
}

bool SpkKernel::covers(std::int32_t target, std::int32_t centre, double jd) const {
  const double et = jd_to_et(jd);
  for (const SpkSegment& s : segments_)
    if (s.target == target && s.centre == centre && s.start_et <= et && et <= s.end_et) return true;
  return false;
}

std::optional<Vec3> SpkKernel::evaluate(std::int32_t target, std::int32_t centre, double jd) const {
  return evaluate_et(target, centre, jd_to_et(jd));
}

std::optional<Vec3> SpkKernel::evaluate_et(std::int32_t target, std::int32_t centre, double et) const {
  for (const SpkSegment& s : segments_) {
    if (s.target != target || s.centre != centre || !(s.start_et <= et && et <= s.end_et)) continue;
    auto v = s.type == 21 ? eval_type21(s, et) : eval_chebyshev(s, et);
    if (v) return v;
  }
  return std::nullopt;
}

std::optional<Vec3> SpkKernel::evaluate_segment(std::size_t index, double et) const {
  const SpkSegment& s = segments_[index];
  return s.type == 21 ? eval_type21(s, et) : eval_chebyshev(s, et);
}

std::optional<Vec3> SpkKernel::eval_chebyshev(const SpkSegment& s, double et) const {
  double q = std::trunc((et - s.init) / s.intlen);
  if (!(q >= 0.0)) q = 0.0;  // an ET before INIT (inside the segment bounds) uses record 0
  const std::uint64_t i = q >= static_cast<double>(s.records - 1) ? s.records - 1 : static_cast<std::uint64_t>(q);
  const std::size_t rec = s.first_byte + static_cast<std::size_t>(i * s.rsize) * 8;
  const double mid = read(rec), radius = read(rec + 8);
  if (radius == 0.0 || !std::isfinite(radius)) return std::nullopt;
  double x = (et - mid) / radius;
  x = x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
  const std::uint32_t n = s.ncoef;
  double out[3];
  for (int axis = 0; axis < 3; ++axis) {
    const std::size_t c = rec + 16 + static_cast<std::size_t>(axis) * n * 8;
    // Σ c_k T_k(x) with the recurrence T_k = 2x T_(k−1) − T_(k−2).
    double t0 = 1.0, t1 = x, sum = read(c);
    if (n > 1) sum += read(c + 8) * x;
    for (std::uint32_t k = 2; k < n; ++k) {
      const double t2 = 2.0 * x * t1 - t0;
      sum += read(c + 8 * k) * t2;
      t0 = t1;
      t1 = t2;
    }
    out[axis] = sum;
  }
  return Vec3{out[0], out[1], out[2]};
}

std::optional<Vec3> SpkKernel::eval_type21(const SpkSegment& s, double et) const {
  // Number of epochs ≤ ET by bisection; the record is that index, clamped to N − 1.
  std::uint64_t lo = 0, hi = s.records;
  while (lo < hi) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    if (read(s.epochs_byte + static_cast<std::size_t>(mid) * 8) <= et) lo = mid + 1;
    else hi = mid;
  }
  const std::uint64_t i = lo < s.records ? lo : s.records - 1;
  const std::uint32_t md = s.maxdim;
  const std::size_t rec = s.first_byte + static_cast<std::size_t>(i * (4ull * md + 11)) * 8;
  const auto word = [&](std::size_t k) { return read(rec + 8 * k); };  // 0-based within the record

  const double tl = word(0);
  const double kqmax1_d = word(4ull * md + 7);
  if (!std::isfinite(kqmax1_d) || kqmax1_d < 2.0 || kqmax1_d > md + 1.0 || kqmax1_d > kMaxType21Terms)
    return std::nullopt;
  const auto kqmax1 = static_cast<std::uint32_t>(kqmax1_d);
  std::uint32_t kq[3];
  for (int a = 0; a < 3; ++a) {
    const double v = word(4ull * md + 8 + a);
    if (!std::isfinite(v) || v < 0.0 || v > kqmax1 - 1.0) return std::nullopt;
    kq[a] = static_cast<std::uint32_t>(v);
  }

  const double delta = et - tl;
  const std::uint32_t mq2 = kqmax1 - 2;
  double fc[kMaxType21Terms + 1], wc[kMaxType21Terms + 1], w[kMaxType21Terms + 2];
  double tp = delta;
  for (std::uint32_t j = 1; j <= mq2; ++j) {
    const double g = word(j);
    if (g == 0.0) return std::nullopt;
    fc[j] = tp / g;
    wc[j] = delta / g;
    tp = delta + g;
  }
  for (std::uint32_t j = 1; j <= kqmax1; ++j) w[j] = 1.0 / j;
  std::uint32_t ks = kqmax1 - 1, jx = 0;
  while (ks >= 2) {
    ++jx;
    for (std::uint32_t j = 1; j <= jx; ++j) w[j + ks] = fc[j] * w[j + ks - 1] - wc[j] * w[j + ks];
    --ks;
  }
  double out[3];
  for (int a = 0; a < 3; ++a) {
    const double ref_pos = word(md + 1 + 2 * a), ref_vel = word(md + 2 + 2 * a);
    double sum = 0.0;
    for (std::uint32_t j = kq[a]; j >= 1; --j)
      sum += word(md + 7 + static_cast<std::size_t>(a) * md + (j - 1)) * w[j + ks];
    out[a] = ref_pos + delta * (ref_vel + delta * sum);
  }
  return Vec3{out[0], out[1], out[2]};
}

}  // namespace lineatlas
