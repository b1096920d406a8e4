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
// Every mistake is one line that names the file, the line and what is wrong. dgsel-plan reads
// all of it; dgsel-explain (--plan) takes the traits' names and units.
#ifndef DGSEL_PLANFILE_PLAN_FILE_H_
#define DGSEL_PLANFILE_PLAN_FILE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/tables.h"
#include "textio/diag.h"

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

// The plan file's text (UTF-8, as a file of any line ends holds it), its lines joined by LF:
// the fatal diagnostic of a file that cannot be read or is not there.
[[nodiscard]] MaybeFatal read_plan_file_text(std::string_view name, Diagnostics& diag,
                                             std::string& text);

// A mistake in the plan file as one line without a line end: "<name>:<line>: <what>".
std::string plan_file_mistake(std::string_view name, int64_t line, std::string_view what);

// Checks what the data file tells of the traits: none beyond its `ntrait`. On a mistake
// returns false with `error` set as above.
bool check_plan_traits(const PlanFile& plan, std::string_view name, int32_t ntrait,
                       std::string& error);

// The group keys of the plan file for an LP type, group by group.
std::vector<std::string_view> plan_group_keys(int32_t lptype);

}  // namespace dgsel

#endif  // DGSEL_PLANFILE_PLAN_FILE_H_
