/*
 * Reads a run's data file front to back and stops at the first failure. Reading steps alternate
 * with checks, because the values of one step decide how much the next one reads and where it
 * writes: the LP type and trait count come before the counts, the counts before the candidates. A
 * failed check comes back as a data check outcome, and a read that cannot go on as a fatal one.
 * The steps share the reader's position in the file and the parameters filled so far.
 */
#include "driver/datafile.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "driver/stats.h"
#include "textio/freefmt.h"

namespace dgsel {
namespace {

// A check's failure, with the item it found wrong.
Outcome failed(DataCheck check, int64_t value = 0) {
  // Only the check and the value are set here; callers that know the group, animal or trait add it
  // to the outcome afterwards.
  DataCheckFailure failure;
  failure.check = check;
  failure.value = value;
  return data_check_failed(failure);
}

void read_header(RecordReader& reader, RunParams& params) {
  reader.begin();
  reader.integer(params.lptype);
  reader.begin();
  reader.integer(params.ntrait);
  // Gains past the table's 20 are read and dropped: the check of the traits ends such a run.
  reader.begin();
  // With 21 traits 20 gains are stored and one is skipped; with a count of 0 or less neither step
  // reads anything.
  const int32_t kept = std::min(params.ntrait, kMaxTraits);
  for (int32_t t = 0; t < kept; ++t) reader.real(params.dgain[t]);
  if (params.ntrait > kMaxTraits) reader.skip_reals(params.ntrait - kMaxTraits);
}

Outcome check_traits_and_gains(RunParams& params) {
  if (params.lptype != 0 && params.lptype != 1) return failed(DataCheck::kLpType, params.lptype);
  if (params.ntrait < 2) return failed(DataCheck::kTooFewTraits, params.ntrait);
  if (params.ntrait > kMaxTraits) return failed(DataCheck::kTooManyTraits, params.ntrait);
  // iref counts from 1, so 0 can mean "none found yet" and ends the loop at the first hit: gains
  // 0, -2, 1 give 2. A negative zero equals 0 and is passed over, while a not-a-number gain
  // differs from 0 and is taken, to be refused later by check_finite.
  params.iref = 0;
  for (int t = 0; t < params.ntrait && params.iref == 0; ++t) {
    if (params.dgain[t] != 0.0) params.iref = t + 1;
  }
  if (params.iref == 0) return failed(DataCheck::kGainsAllZero);
  return {};
}

void read_counts(RecordReader& reader, RunParams& params) {
  reader.begin();
  // Type 1 has a single group; the second group's counts are left as the caller passed them.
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
Outcome check_counts(const RunParams& params) {
  int64_t total = 0;
  for (int g = 0; g < params.groups(); ++g) total += params.ncand[g];
  if (total > kMaxCandidates) return failed(DataCheck::kTooManyCandidates, total);
  for (int g = 0; g < params.groups(); ++g) {
    // Equality fails too, so at least one candidate must stay unselected.
    if (params.ncand[g] <= params.nsel[g]) {
      Outcome outcome = failed(DataCheck::kSelectionTooLarge, params.nsel[g]);
      outcome.data_check.group = g;
      return outcome;
    }
  }
  // A loop of its own, so that a selection too large in either group is reported ahead of one
  // below 1. Counts of -5 candidates and -10 selected pass the test above, as -5 > -10, and are
  // caught here.
  for (int g = 0; g < params.groups(); ++g) {
    if (params.nsel[g] < 1) {
      Outcome outcome = failed(DataCheck::kSelectionBelowOne, params.nsel[g]);
      outcome.data_check.group = g;
      return outcome;
    }
  }
  return {};
}

void read_group(RecordReader& reader, const RunParams& params, CandidateTable& candidates,
                TraitStats& stats, int group, int first_row) {
  int32_t* idno = candidates.idno[group].data();
  for (int32_t i = 0; i < params.ncand[group]; ++i) {
    // EBV rows run on across the groups, whereas the identification numbers start again at 0 in
    // each group.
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
Outcome check_finite(const RunParams& params, const CandidateTable& candidates) {
  for (int t = 0; t < params.ntrait; ++t) {
    if (!std::isfinite(params.dgain[t])) {
      Outcome outcome = failed(DataCheck::kNonFiniteGain);
      outcome.data_check.trait = t + 1;
      return outcome;
    }
  }
  // Advances with the inner loop and is not reset between groups, matching the rows that
  // read_group filled.
  int row = 0;
  for (int g = 0; g < params.groups(); ++g) {
    for (int32_t i = 0; i < params.ncand[g]; ++i, ++row) {
      const double* ebv = &candidates.ebv[static_cast<size_t>(row) * kMaxTraits];
      for (int t = 0; t < params.ntrait; ++t) {
        if (!std::isfinite(ebv[t])) {
          Outcome outcome = failed(DataCheck::kNonFiniteEbv);
          outcome.data_check.group = g;
          outcome.data_check.id = candidates.idno[g][i];
          outcome.data_check.trait = t + 1;
          return outcome;
        }
      }
    }
  }
  return {};
}

}  // namespace

Outcome read_data_file(LineSource& data, RunParams& params, CandidateTable& candidates,
                       TraitStats& stats, Diagnostics& diag) {
  RecordReader reader(data, diag);
  if (MaybeFatal stop = reader.reading([&] { read_header(reader, params); })) {
    return fatal_outcome(std::move(*stop));
  }
  // Must precede the counts: the LP type decides how many there are, and the trait limit keeps
  // each candidate's EBVs inside its row of kMaxTraits.
  if (Outcome outcome = check_traits_and_gains(params); !outcome.ok()) return outcome;
  if (MaybeFatal stop = reader.reading([&] { read_counts(reader, params); })) {
    return fatal_outcome(std::move(*stop));
  }
  if (Outcome outcome = check_counts(params); !outcome.ok()) return outcome;
  // The sums build up candidate by candidate, so they must be cleared before the first group.
  clear_stats(stats);
  if (MaybeFatal stop = reader.reading([&] {
        read_group(reader, params, candidates, stats, 0, 0);
        if (params.lptype == 0) read_group(reader, params, candidates, stats, 1, params.ncand[0]);
      })) {
    return fatal_outcome(std::move(*stop));
  }
  return check_finite(params, candidates);
}

}  // namespace dgsel
