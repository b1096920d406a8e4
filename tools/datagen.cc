/*
 * Turns a seed into 64-bit integers, those into normal deviates, those into correlated EBVs in
 * whole units of the last decimal, and these into the text of a data file. generate_ebvs and
 * generate_data_file each start a new NormalSource from the same seed and both go through
 * group_ebvs, which is why their values agree. Within one call the groups share that source, so
 * group 1 has to be drawn before group 2. The order of the draws is part of the result: one extra
 * or swapped draw changes the values after it.
 */
#include "tools/datagen.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace dgsel {
namespace {

constexpr int kIdWidth = 6;
constexpr int kEbvExtraWidth = 6;  // blanks, sign and integer digits beside the decimals

// splitmix64: small, fast and fully specified, so every platform draws the same stream.
class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t seed) : state_(seed) {}

  // The step added to the state is odd, so the state runs through all 2^64 values before it
  // repeats. The arithmetic is unsigned and wraps by definition.
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }

  // Uniform on [-1, 1) in steps of 2^-52; both operations are exact.
  double next_signed_unit() { return static_cast<double>(next() >> 11) * 0x1p-52 - 1.0; }

 private:
  uint64_t state_;
};

// The natural logarithm from frexp and the atanh series. The host's log is not correctly
// rounded everywhere, and one differing bit can change a printed digit.
double natural_log(double x) {
  constexpr double kSqrtHalf = 0.70710678118654752440;
  constexpr double kLn2 = 0.69314718055994530942;
  int exponent = 0;
  double m = std::frexp(x, &exponent);  // x = m * 2^exponent, m in [0.5, 1)
  // Moves m into [sqrt(1/2), sqrt(2)), which keeps z small enough for the short series. For x =
  // 0.5, m = 0.5 and exponent = 0 become 1.0 and -1; z is then 0 and the result is -kLn2.
  if (m < kSqrtHalf) {
    m *= 2.0;
    --exponent;
  }
  // log m = 2 atanh(z) = 2 (z + z^3/3 + z^5/5 + ...) with |z| <= 0.172; the terms past
  // z^23/23 are below 1e-18 of the sum.
  const double z = (m - 1.0) / (m + 1.0);
  const double z2 = z * z;
  double series = 1.0 / 23.0;
  // Horner's scheme from the highest term down; the last pass, k = 1, adds the leading 1.
  for (int k = 21; k >= 1; k -= 2) series = series * z2 + 1.0 / k;
  return 2.0 * z * series + exponent * kLn2;
}

// Standard normal deviates by Marsaglia's polar method, which needs no sine or cosine.
class NormalSource {
 public:
  explicit NormalSource(uint64_t seed) : uniform_(seed) {}

  // Each accepted pair (u, v) gives two deviates: u's is returned at once and v's waits in spare_
  // for the next call.
  double next() {
    if (has_spare_) {
      has_spare_ = false;
      return spare_;
    }
    double u = 0.0;
    double v = 0.0;
    double s = 0.0;
    // Only points inside the unit circle count, about 79 in 100. The origin is refused as well,
    // because s = 0 has no logarithm and would be a divisor. Two separate statements fix that u is
    // drawn before v.
    do {
      u = uniform_.next_signed_unit();
      v = uniform_.next_signed_unit();
      s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double factor = std::sqrt(-2.0 * natural_log(s) / s);
    spare_ = v * factor;
    has_spare_ = true;
    return u * factor;
  }

 private:
  SplitMix64 uniform_;
  double spare_ = 0.0;
  // spare_ means something only while this is true.
  bool has_spare_ = false;
};

// Keeps a negative count from becoming a huge std::size_t in the size calculations.
int at_least_zero(int value) { return value > 0 ? value : 0; }

double default_dgain(int trait) {
  if (trait == 0) return 1.0;
  return trait % 2 == 1 ? 0.5 : 0.0;
}

// Text wider than the column is added whole, never cut. The comparison also keeps the unsigned
// difference from wrapping.
void append_right_aligned(std::string& out, const std::string& text, int width) {
  if (static_cast<int>(text.size()) < width) out.append(width - text.size(), ' ');
  out += text;
}

// The value units / 10^decimals with exactly `decimals` decimals, e.g. -567, 3 -> -0.567.
std::string fixed_point_text(long long units, int decimals) {
  std::string digits = std::to_string(std::llabs(units));
  if (static_cast<int>(digits.size()) <= decimals) {
    // Pads so that one digit is left before the point: -5 with 3 decimals goes from 5 to 0005,
    // then 0.005, then -0.005. The sign comes last so that no zeros land in front of it.
    digits.insert(0, decimals + 1 - digits.size(), '0');
  }
  if (decimals > 0) digits.insert(digits.size() - decimals, 1, '.');
  if (units < 0) digits.insert(0, 1, '-');
  return digits;
}

void append_shortest(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// One group's EBVs, candidate by candidate: whole units of 10^-decimals while not centred.
std::vector<double> group_ebvs(const DataFileOptions& options, int ncand, double units_per_one,
                               NormalSource& normals) {
  const int ntrait = at_least_zero(options.ntrait);
  // Keeps each trait's variance at 1 before scaling: with correlation 0.6 this is 0.8, and 0.36 +
  // 0.64 = 1. A correlation outside -1..1 would give a NaN.
  const double innovation = std::sqrt(1.0 - options.correlation * options.correlation);
  std::vector<double> units;
  units.reserve(static_cast<std::size_t>(at_least_zero(ncand)) * ntrait);
  for (int i = 0; i < ncand; ++i) {
    double trait_value = 0.0;
    for (int t = 0; t < ntrait; ++t) {
      const double fresh = normals.next();
      trait_value = t == 0 ? fresh : options.correlation * trait_value + innovation * fresh;
      // The scale is applied to the stored value only; trait_value goes on unscaled, so one
      // trait's sd does not leak into the next.
      const double sd = static_cast<std::size_t>(t) < options.sd.size() ? options.sd[t] : 1.0;
      // Going through an integer also turns a small negative value into plain 0, so no minus zero
      // is stored.
      units.push_back(static_cast<double>(std::llround(trait_value * sd * units_per_one)));
    }
  }
  if (!options.centred || ncand <= 0) return units;
  for (int t = 0; t < ntrait; ++t) {
    double sum = 0.0;
    // Whole units add up exactly while the sum stays below 2^53, so rounding enters only with the
    // divisions.
    for (int i = 0; i < ncand; ++i) sum += units[static_cast<std::size_t>(i) * ntrait + t];
    const double mean = sum / units_per_one / ncand;
    for (int i = 0; i < ncand; ++i) {
      double& value = units[static_cast<std::size_t>(i) * ntrait + t];
      // From here on the element is a plain value and no longer a number of units; callers look at
      // options.centred to tell the two apart.
      value = value / units_per_one - mean;
    }
  }
  return units;
}

double units_per_one(const DataFileOptions& options) {
  double units = 1.0;
  for (int d = 0; d < options.decimals; ++d) units *= 10.0;
  return units;
}

void append_candidates(std::string& out, const DataFileOptions& options, int ncand,
                       long long first_id, NormalSource& normals) {
  const int ntrait = at_least_zero(options.ntrait);
  const double per_one = units_per_one(options);
  const int ebv_width = options.decimals + kEbvExtraWidth;
  // The whole group is made before its first line is written, because centring needs all its
  // values.
  const std::vector<double> ebvs = group_ebvs(options, ncand, per_one, normals);
  for (int i = 0; i < ncand; ++i) {
    append_right_aligned(out, std::to_string(first_id + i), kIdWidth);
    for (int t = 0; t < ntrait; ++t) {
      const double value = ebvs[static_cast<std::size_t>(i) * ntrait + t];
      // A leading blank even when the value fills its column keeps the values apart.
      out += ' ';
      if (options.centred) {
        append_shortest(out, value);
      } else {
        // One column narrower, as the blank above is already part of the width: with 3 decimals
        // the column is 9 wide and the text gets 8, enough for -999.999.
        append_right_aligned(out, fixed_point_text(std::llround(value), options.decimals),
                             ebv_width - 1);
      }
    }
    out += '\n';
  }
}

}  // namespace

std::vector<double> generate_ebvs(const DataFileOptions& options) {
  NormalSource normals(options.seed);
  const double per_one = units_per_one(options);
  std::vector<double> ebvs;
  for (int g = 0; g < (options.lptype != 1 ? 2 : 1); ++g) {
    std::vector<double> group = group_ebvs(options, options.ncand[g], per_one, normals);
    if (!options.centred) {
      for (double& value : group) value /= per_one;
    }
    ebvs.insert(ebvs.end(), group.begin(), group.end());
  }
  return ebvs;
}

std::vector<double> desired_gains(const DataFileOptions& options) {
  std::vector<double> dgain;
  for (int t = 0; t < options.ntrait; ++t) {
    dgain.push_back(static_cast<std::size_t>(t) < options.dgain.size() ? options.dgain[t]
                                                                       : default_dgain(t));
  }
  return dgain;
}

std::string generate_data_file(const DataFileOptions& options) {
  const bool two_groups = options.lptype != 1;
  std::string out;
  out += std::to_string(options.lptype) + '\n';
  out += std::to_string(options.ntrait) + '\n';
  const std::vector<double> dgain = desired_gains(options);
  for (std::size_t t = 0; t < dgain.size(); ++t) {
    if (t > 0) out += ' ';
    append_shortest(out, dgain[t]);
  }
  out += '\n';
  if (two_groups) {
    out += std::to_string(options.ncand[0]) + ' ' + std::to_string(options.ncand[1]) + ' ' +
           std::to_string(options.nsel[0]) + ' ' + std::to_string(options.nsel[1]) + '\n';
  } else {
    out += std::to_string(options.ncand[0]) + ' ' + std::to_string(options.nsel[0]) + '\n';
  }

  const long long group1_count = at_least_zero(options.ncand[0]);
  const long long group2_count = two_groups ? at_least_zero(options.ncand[1]) : 0;
  // Only an estimate for the reservation: 3 traits with 3 decimals take 6 + 3 * 9 + 1 = 34 bytes.
  // Centred values may need more, and the string then grows by itself.
  const long long line_length =
      kIdWidth + at_least_zero(options.ntrait) * (options.decimals + kEbvExtraWidth) + 1;
  out.reserve(out.size() + (group1_count + group2_count) * line_length);

  NormalSource normals(options.seed);
  // Widened to 64 bits so that adding the counts cannot overflow an int32_t.
  const long long first_id = options.first_id;
  append_candidates(out, options, options.ncand[0], first_id, normals);
  if (two_groups) {
    // The clamped count is used, so a negative group 1 does not pull these numbers below first_id.
    // With 300 candidates from 1001, group 2 starts at 1301.
    append_candidates(out, options, options.ncand[1], first_id + group1_count, normals);
  }
  return out;
}

}  // namespace dgsel
