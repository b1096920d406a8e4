#include "driver/datafile.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "driver/stats.h"
#include "textio/freefmt.h"

namespace dgsel {
namespace {

// The checks' console messages, Shift-JIS.
constexpr std::string_view kLpTypeIs = "LP\x82\xcc\x8e\xed\x97\xde\x82\xaa";  // LPの種類が
constexpr std::string_view kLpTypeIsTail =
    "\x82\xc9\x82\xc8\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e";  // になっています.
constexpr std::string_view kLpTypeValues =  // LPの種類は 0 または 1 です.
    "LP\x82\xcc\x8e\xed\x97\xde\x82\xcd 0 \x82\xdc\x82\xbd\x82\xcd 1 \x82\xc5\x82\xb7\x2e";
constexpr std::string_view kTooFewTraits =  // 形質数は２以上必要です.
    "\x8c\x60\x8e\xbf\x90\x94\x82\xcd\x82\x51\x88\xc8\x8f\xe3\x95\x4b\x97\x76\x82\xc5\x82\xb7\x2e";
constexpr std::string_view kTooManyTraits =  // 形質数が制限を超えています.
    "\x8c\x60\x8e\xbf\x90\x94\x82\xaa\x90\xa7\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2"
    "\x82\xdc\x82\xb7\x2e";
constexpr std::string_view kGainsAllZero =  // 希望改良量がすべて０です.
    "\x8a\xf3\x96\x5d\x89\xfc\x97\xc7\x97\xca\x82\xaa\x82\xb7\x82\xd7\x82\xc4\x82\x4f\x82\xc5"
    "\x82\xb7\x2e";
constexpr std::string_view kTooManyCandidates =  // 選抜候補個体数が制限を超えています.
    "\x91\x49\x94\xb2\x8c\xf3\x95\xe2\x8c\xc2\x91\xcc\x90\x94\x82\xaa\x90\xa7\x8c\xc0\x82\xf0"
    "\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e";
constexpr std::string_view kSelectionTooLarge =  // 選抜個体数が選抜候補個体数を超えています.
    "\x91\x49\x94\xb2\x8c\xc2\x91\xcc\x90\x94\x82\xaa\x91\x49\x94\xb2\x8c\xf3\x95\xe2\x8c\xc2"
    "\x91\xcc\x90\x94\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e";
constexpr std::string_view kSelectionBelowOne =  // 選抜個体数は１以上必要です.
    "\x91\x49\x94\xb2\x8c\xc2\x91\xcc\x90\x94\x82\xcd\x82\x50\x88\xc8\x8f\xe3\x95\x4b\x97\x76"
    "\x82\xc5\x82\xb7\x2e";
constexpr std::string_view kNonFiniteEbv =  // 数値でない値があります. 個体番号
    "\x90\x94\x92\x6c\x82\xc5\x82\xc8\x82\xa2\x92\x6c\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7"
    "\x2e\x20\x8c\xc2\x91\xcc\x94\xd4\x8d\x86";
constexpr std::string_view kNonFiniteGain =  // 希望改良量に数値でない値があります.
    "\x8a\xf3\x96\x5d\x89\xfc\x97\xc7\x97\xca\x82\xc9\x90\x94\x92\x6c\x82\xc5\x82\xc8\x82\xa2"
    "\x92\x6c\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x2e";

// Writes a check's message lines and stops the run.
[[noreturn]] void fail_check(Console& console, Diagnostics& diag,
                             std::initializer_list<std::initializer_list<OutItem>> lines) {
  for (const auto& line : lines) {
    write_console_items(console, std::span<const OutItem>(line.begin(), line.size()));
  }
  stop_run(diag);
}

[[noreturn]] void fail_check(Console& console, Diagnostics& diag, std::string_view message) {
  fail_check(console, diag, {{OutItem::text(message)}});
}

void read_header(RecordReader& reader, RunParams& params) {
  reader.begin();
  reader.integer(params.lptype);
  reader.begin();
  reader.integer(params.ntrait);
  // Gains past the table's 20 are read and dropped: check C stops such a run.
  reader.begin();
  const int32_t kept = std::min(params.ntrait, kMaxTraits);
  for (int32_t t = 0; t < kept; ++t) reader.real(params.dgain[t]);
  if (params.ntrait > kMaxTraits) reader.skip_reals(params.ntrait - kMaxTraits);
}

void check_traits_and_gains(RunParams& params, Console& console, Diagnostics& diag) {
  if (params.lptype != 0 && params.lptype != 1) {
    fail_check(
        console, diag,
        {{OutItem::text(kLpTypeIs), OutItem::integer(params.lptype), OutItem::text(kLpTypeIsTail)},
         {OutItem::text(kLpTypeValues)}});
  }
  if (params.ntrait < 2) fail_check(console, diag, kTooFewTraits);
  if (params.ntrait > kMaxTraits) fail_check(console, diag, kTooManyTraits);
  params.iref = 0;
  for (int t = 0; t < params.ntrait && params.iref == 0; ++t) {
    if (params.dgain[t] != 0.0) params.iref = t + 1;
  }
  if (params.iref == 0) fail_check(console, diag, kGainsAllZero);
}

void read_counts(RecordReader& reader, RunParams& params) {
  reader.begin();
  if (params.lptype == 0) {
    reader.integer(params.ncand[0]);
    reader.integer(params.ncand[1]);
    reader.integer(params.nsel[0]);
    reader.integer(params.nsel[1]);
  } else {
    reader.integer(params.ncand[0]);
    reader.integer(params.nsel[0]);
  }
}

// Together the three checks let no negative or oversized count reach the candidate table:
// the sum is taken in 64 bits, and 1 <= nsel < ncand in every group.
void check_counts(const RunParams& params, Console& console, Diagnostics& diag) {
  int64_t total = 0;
  for (int g = 0; g < params.groups(); ++g) total += params.ncand[g];
  if (total > kMaxCandidates) fail_check(console, diag, kTooManyCandidates);
  for (int g = 0; g < params.groups(); ++g) {
    if (params.ncand[g] <= params.nsel[g]) fail_check(console, diag, kSelectionTooLarge);
  }
  for (int g = 0; g < params.groups(); ++g) {
    if (params.nsel[g] < 1) fail_check(console, diag, kSelectionBelowOne);
  }
}

void read_group(RecordReader& reader, const RunParams& params, CandidateTable& candidates,
                TraitStats& stats, int group, int first_row) {
  int32_t* idno = candidates.idno[group].data();
  for (int32_t i = 0; i < params.ncand[group]; ++i) {
    const int row = first_row + i;
    double* ebv = &candidates.ebv[static_cast<size_t>(row) * kMaxTraits];
    reader.begin();
    reader.integer(idno[i]);
    for (int t = 0; t < params.ntrait; ++t) reader.real(ebv[t]);
    add_candidate(stats, candidates, params.ntrait, group, row);
  }
  std::copy(idno, idno + params.ncand[group], candidates.idorg[group].data());
  finish_group(stats, params.ntrait, group, params.ncand[group]);
}

// Infinite or not-a-number inputs would reach the solver; the first one is named.
void check_finite(const RunParams& params, const CandidateTable& candidates, Console& console,
                  Diagnostics& diag) {
  for (int t = 0; t < params.ntrait; ++t) {
    if (!std::isfinite(params.dgain[t])) fail_check(console, diag, kNonFiniteGain);
  }
  int row = 0;
  for (int g = 0; g < params.groups(); ++g) {
    for (int32_t i = 0; i < params.ncand[g]; ++i, ++row) {
      const double* ebv = &candidates.ebv[static_cast<size_t>(row) * kMaxTraits];
      for (int t = 0; t < params.ntrait; ++t) {
        if (!std::isfinite(ebv[t])) {
          fail_check(console, diag,
                     {{OutItem::text(kNonFiniteEbv), OutItem::integer(candidates.idno[g][i])}});
        }
      }
    }
  }
}

}  // namespace

void read_data_file(LineSource& data, RunParams& params, CandidateTable& candidates,
                    TraitStats& stats, Console& console, Diagnostics& diag) {
  RecordReader reader(data, diag);
  read_header(reader, params);
  check_traits_and_gains(params, console, diag);
  read_counts(reader, params);
  check_counts(params, console, diag);
  clear_stats(stats);
  read_group(reader, params, candidates, stats, 0, 0);
  if (params.lptype == 0) read_group(reader, params, candidates, stats, 1, params.ncand[0]);
  check_finite(params, candidates, console, diag);
  data.close();
}

}  // namespace dgsel
