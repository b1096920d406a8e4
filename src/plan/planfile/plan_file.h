// The plan file: what a breeder asks of a plan besides the desired gains, in TOML (UTF-8).
//
//   [traits.2]             # trait 2 of the data file
//   name = "ロース芯面積"   # shown in every output instead of "形質2"
//   unit = "cm2"
//   at_least = 0.0         # R(2) >= 0, in the EBVs' units ...
//   at_most = 5.0          # ... and <= 5; either alone, or both: a band. Without `drift` the
//                          # trait then no longer follows the desired ratio.
//   drift = 0.1            # its own drift limit (standard deviations), in place of the run's
//
//   [keep]                 # animals that must be chosen, by identification number
//   male = [1101]          # LP type 0: `male` and `female`; LP type 1: `candidates`
//   [exclude]              # animals that must not be chosen
//   female = [2203, 2205]
//
// Every mistake is one line that names the file, the line and what is wrong.
#ifndef DGSEL_PLAN_PLANFILE_PLAN_FILE_H_
#define DGSEL_PLAN_PLANFILE_PLAN_FILE_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plan/model/plan_problem.h"

namespace dgsel {

// A trait as the plan file gives it (trait numbers are the data file's, from 1).
struct PlanTrait {
  bool given = false;  // the file has a table for it
  int64_t line = 0;    // of its table
  std::string name;    // empty: not named
  std::string unit;
  bool has_lower = false;
  double lower = 0.0;
  bool has_upper = false;
  double upper = 0.0;
  bool has_drift = false;
  double drift = 0.0;
};

// An identification number in a keep or exclude list.
struct ListedId {
  int64_t id = 0;
  int64_t line = 0;
};

// The keep and exclude lists of one group key.
struct PlanList {
  std::string key;    // "keep.male", "exclude.candidates", ...
  std::string group;  // "male", "female" or "candidates"
  bool keep = true;
  std::vector<ListedId> ids;
};

struct PlanFile {
  // Indexed by the trait's number less 1; numbers beyond kMaxTraits are refused when read.
  std::array<PlanTrait, kMaxTraits> traits{};
  std::vector<PlanList> lists;
};

// Reads the plan file's text (`name` is how messages name it). On a mistake returns false
// with `error` set to one line without a line end: "<name>:<line>: <what is wrong>".
bool parse_plan_file(std::string_view text, std::string_view name, PlanFile& plan,
                     std::string& error);

// What the plan file is checked against: the run's shape and every candidate's number, by
// column.
struct PlanSubject {
  int32_t lptype = 0;
  int32_t ntrait = 0;
  int32_t iref = 0;  // 0-based
  std::array<int32_t, 2> ncand{};
  std::array<int32_t, 2> nsel{};
  std::span<const int32_t> ids;  // per column
};

// The plan file's names and rules put onto the problem: each trait's rule, the pins. Checks
// what only the data can tell (a trait beyond the file's, a group the LP type lacks, a number
// not in its group or there twice, more to keep than to select, an animal kept and excluded,
// too few left to select from); on a mistake returns false with `error` set as above.
bool apply_plan_file(const PlanFile& plan, std::string_view name, const PlanSubject& subject,
                     PlanProblem& problem, std::string& error);

// The group keys of the plan file for an LP type, group by group.
std::vector<std::string_view> plan_group_keys(int32_t lptype);

}  // namespace dgsel

#endif  // DGSEL_PLAN_PLANFILE_PLAN_FILE_H_
