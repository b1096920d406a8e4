/*
 * Puts a parsed plan file onto the problem in two stages: first the traits' bounds and drift
 * limits go into problem.rules, then the keep and exclude lists become one pin per candidate
 * column. The first mistake ends the call with its message. Rules are written as the traits are
 * read, but the pins gather in a local vector and reach the problem only once the lists have all
 * passed, so a failed call can leave rules set and pins untouched.
 */
#include "plan/planfile/plan_rules.h"

#include <algorithm>
#include <map>
#include <vector>

namespace dgsel {
namespace {

// A group's word in messages.
std::string group_word(std::string_view key) {
  if (key == "male") return "males";
  if (key == "female") return "females";
  return "candidates";
}

// "1 male is" or "3 males are": a count of the group's animals and the verb that agrees.
std::string animals_are(int32_t count, std::string_view key) {
  // The three words all end in a plain "s", so dropping the last letter gives the singular. A
  // count of 0 takes the plural: "0 males are".
  std::string plural = group_word(key);
  if (count != 1) return std::to_string(count) + " " + plural + " are";
  plural.pop_back();
  return "1 " + plural + " is";
}

}  // namespace

bool apply_plan_file(const PlanFile& plan, std::string_view name, const PlanSubject& subject,
                     PlanProblem& problem, std::string& error) {
  const auto fail = [&](int64_t line, std::string_view what) {
    error = plan_file_mistake(name, line, what);
    return false;
  };
  for (int32_t t = 0; t < kMaxTraits; ++t) {
    const PlanTrait& trait = plan.traits[t];
    if (!trait.given) continue;
    // The first trait beyond the data file's is this one.
    if (t >= subject.ntrait) return check_plan_traits(plan, name, subject.ntrait, error);
    const std::string key = "traits." + std::to_string(t + 1);
    // Any drift given for the reference trait is refused, even 0; bounds on it are accepted.
    if (trait.has_drift && t == subject.iref) {
      return fail(trait.line, key + ".drift: trait " + std::to_string(t + 1) +
                                  " is the reference trait, whose drift is always 0");
    }
    // Only what the file gives is overwritten; a missing side keeps the problem's own value.
    // at_least = 0 alone turns the ratio off, at_least with drift keeps it on, and so does a table
    // that holds just a name.
    TraitRule& rule = problem.rules[t];
    if (trait.has_lower) rule.lower = trait.lower;
    if (trait.has_upper) rule.upper = trait.upper;
    if (trait.has_drift) rule.own_limit = trait.drift;
    // Bounds alone take the place of the ratio.
    rule.follows_ratio = trait.has_drift || !(trait.has_lower || trait.has_upper);
  }

  // A key's place in this list is also the group's index into ncand, nsel, kept and excluded.
  const std::vector<std::string_view> groups = plan_group_keys(subject.lptype);
  std::vector<Pin> pins(subject.ids.size(), Pin::kFree);
  // Kept beside the pins so that a conflict can name the other list and its line; the pointers
  // refer to elements of plan.lists.
  std::vector<const PlanList*> pinned_by(subject.ids.size(), nullptr);
  std::vector<int64_t> pinned_line(subject.ids.size(), 0);
  std::array<int32_t, 2> kept{};
  std::array<int32_t, 2> excluded{};
  for (const PlanList& list : plan.lists) {
    const auto at = std::find(groups.begin(), groups.end(), list.group);
    const int64_t first_line = list.ids.empty() ? 0 : list.ids.front().line;
    if (at == groups.end()) {
      return fail(first_line, list.key + ": the data file has " +
                                  (subject.lptype == 0 ? "male and female groups (LP type 0)"
                                                       : "one group (LP type 1): use candidates"));
    }
    // The second group's columns follow the first's: with ncand {4, 5}, female 0 is column 4.
    const int32_t g = static_cast<int32_t>(at - groups.begin());
    const int32_t first = g == 0 ? 0 : subject.ncand[0];
    // Where each number stands in the group, and whether it stands there more than once.
    std::map<int64_t, int32_t> column;
    // For a number that stands twice, `column` holds just the last place, so the count must be
    // checked before that column is used.
    std::map<int64_t, int32_t> times;
    for (int32_t i = 0; i < subject.ncand[g]; ++i) {
      column[subject.ids[first + i]] = first + i;
      ++times[subject.ids[first + i]];
    }
    std::map<int64_t, bool> listed;
    for (const ListedId& listed_id : list.ids) {
      const std::string number = std::to_string(listed_id.id);
      const auto found = column.find(listed_id.id);
      if (found == column.end()) {
        return fail(listed_id.line, list.key + ": " + number + " is not among the data file's " +
                                        group_word(list.group));
      }
      if (times[listed_id.id] > 1) {
        return fail(listed_id.line, list.key + ": " + number +
                                        " stands more than once among the data file's " +
                                        group_word(list.group));
      }
      // Must come before the pin check: a repeated number already has the same pin, would pass
      // there and be counted twice.
      if (listed[listed_id.id]) {
        return fail(listed_id.line, list.key + ": " + number + " is listed twice");
      }
      listed[listed_id.id] = true;
      const int32_t j = found->second;
      const Pin pin = list.keep ? Pin::kKept : Pin::kExcluded;
      if (pins[j] != Pin::kFree && pins[j] != pin) {
        // Not null here: a column's pin and its list are set together.
        const PlanList& other = *pinned_by[j];
        const PlanList& keep_list = list.keep ? list : other;
        const PlanList& exclude_list = list.keep ? other : list;
        // The lists are read in the order of their keys; the later line is the one to mend.
        return fail(std::max(listed_id.line, pinned_line[j]),
                    number + " is in both " + keep_list.key + " and " + exclude_list.key);
      }
      pins[j] = pin;
      pinned_by[j] = &list;
      pinned_line[j] = listed_id.line;
      ++(list.keep ? kept : excluded)[g];
    }
    const int32_t line = static_cast<int32_t>(first_line);
    if (list.keep && kept[g] > subject.nsel[g]) {
      return fail(line, list.key + ": " + std::to_string(kept[g]) + " to keep, but " +
                            animals_are(subject.nsel[g], list.group) + " selected");
    }
    // With 4 males of which 2 are to be selected, excluding 3 leaves 1 and fails; excluding 2
    // leaves just enough.
    if (!list.keep && subject.ncand[g] - excluded[g] < subject.nsel[g]) {
      return fail(line, list.key + ": " + animals_are(subject.ncand[g] - excluded[g], list.group) +
                            " left, fewer than the " + std::to_string(subject.nsel[g]) +
                            " to select");
    }
  }
  problem.pins = std::move(pins);
  return true;
}

}  // namespace dgsel
