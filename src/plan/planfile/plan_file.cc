/*
 * Reads a TOML plan file and lays it over a planning problem, in two calls because the first needs
 * no data. parse_plan_file checks what the text alone can show, such as syntax, keys, types and
 * ranges, and fills a PlanFile; apply_plan_file checks that against the data's traits, groups and
 * numbers, and sets the problem's rules and pins. Mistakes go through a Reader, which writes one
 * line to the caller's string and returns false; that false is passed up at once, so the first
 * mistake ends the work. Line numbers are kept in the PlanFile so that the second call can name
 * them too.
 */
#include "plan/planfile/plan_file.h"

#include "textio/diag.h"

// The library reports a syntax error as a value rather than by throwing it.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace dgsel {
namespace {

// Quoted in messages only; it has to match the fields that read_trait tests for.
constexpr std::string_view kTraitKeys = "name, unit, at_least, at_most and drift";

// The line a node or key starts on (0 when the library does not know it).
int64_t line_of(const toml::source_region& region) {
  return static_cast<int64_t>(region.begin.line);
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.1 shows as 0.1. The longest such text has 24 characters, so the buffer always holds it.
std::string number_text(double value) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// Collects the first mistake, as one line.
class Reader {
 public:
  // Keeps a view and a reference, so the name and the error string must outlive the reader.
  Reader(std::string_view name, std::string& error) : name_(name), error_(error) {}

  // Returns false in every case, so a check can report and leave in one statement. A second call
  // would overwrite the first message, which is why callers return at once. The form is name:line:
  // message, as in plan.toml:7: and the text.
  bool fail(int64_t line, std::string_view what) {
    error_ = std::string(name_) + ":" + std::to_string(line) + ": " + std::string(what);
    return false;
  }

  bool unknown(int64_t line, std::string_view key, std::string_view known) {
    return fail(line, "unknown key \"" + std::string(key) + "\" (" + std::string(known) + ")");
  }

 private:
  std::string_view name_;
  std::string& error_;
};

bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, the bytes of a UTF-8 character beyond ASCII are negative and would
    // pass for values below 0x20; without the cast a Japanese name would be refused.
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

bool read_text(Reader& reader, const toml::node& node, const std::string& key, std::string& out) {
  const int64_t line = line_of(node.source());
  // The type is tested first because value() is dereferenced without a check below, and it is
  // empty for a node that is no string.
  if (!node.is_string()) return reader.fail(line, key + " must be a string");
  out = *node.value<std::string>();
  if (has_control_character(out)) return reader.fail(line, key + " holds a control character");
  return true;
}

bool read_number(Reader& reader, const toml::node& node, const std::string& key, double& out) {
  const int64_t line = line_of(node.source());
  // Integers pass as well as floats: at_least = 3 is read as 3.0.
  if (!node.is_number()) return reader.fail(line, key + " must be a number");
  out = *node.value<double>();
  // TOML has inf and nan as numbers. A nan let through would also slip past the comparison of
  // at_least with at_most, as comparing with it is false.
  if (!std::isfinite(out)) return reader.fail(line, key + " must be a finite number");
  return true;
}

// A trait's number from its key: 1 to kMaxTraits.
std::optional<int32_t> trait_number(std::string_view key) {
  int32_t number = 0;
  const auto result = std::from_chars(key.data(), key.data() + key.size(), number);
  // from_chars stops at the first character it cannot use, so "2x" gives 2 without an error; the
  // pointer test refuses it. A number too large for int32_t comes back as an error code.
  if (result.ec != std::errc() || result.ptr != key.data() + key.size()) return std::nullopt;
  if (number < 1 || number > kMaxTraits) return std::nullopt;
  return number;
}

bool read_trait(Reader& reader, const toml::table& table, const std::string& prefix,
                PlanTrait& trait) {
  for (auto&& [k, node] : table) {
    const std::string key = prefix + "." + std::string(k.str());
    const std::string_view field = k.str();
    if (field == "name") {
      if (!read_text(reader, node, key, trait.name)) return false;
    } else if (field == "unit") {
      if (!read_text(reader, node, key, trait.unit)) return false;
    } else if (field == "at_least") {
      // The flag beside each number tells a bound that was given from one left at its default;
      // apply_plan_file copies only what is flagged.
      if (!read_number(reader, node, key, trait.lower)) return false;
      trait.has_lower = true;
    } else if (field == "at_most") {
      if (!read_number(reader, node, key, trait.upper)) return false;
      trait.has_upper = true;
    } else if (field == "drift") {
      if (!read_number(reader, node, key, trait.drift)) return false;
      if (trait.drift < 0.0) return reader.fail(line_of(node.source()), key + " must be 0 or more");
      trait.has_drift = true;
    } else {
      return reader.unknown(line_of(k.source()), key, "a trait has " + std::string(kTraitKeys));
    }
  }
  // Tested after the loop, when both bounds are known whatever their order. The message names the
  // trait's line, since either bound may be the wrong one. Equal bounds pass.
  if (trait.has_lower && trait.has_upper && trait.lower > trait.upper) {
    return reader.fail(trait.line, prefix + ": at_least " + number_text(trait.lower) +
                                       " is above at_most " + number_text(trait.upper));
  }
  return true;
}

bool read_traits(Reader& reader, const toml::node& node, PlanFile& plan) {
  const toml::table* table = node.as_table();
  if (table == nullptr) {
    return reader.fail(line_of(node.source()), "traits must be a table: [traits.1], ...");
  }
  for (auto&& [k, value] : *table) {
    const std::string key = "traits." + std::string(k.str());
    const std::optional<int32_t> number = trait_number(k.str());
    if (!number) {
      return reader.fail(line_of(k.source()), key + ": a trait is named by its number, 1 to " +
                                                  std::to_string(kMaxTraits));
    }
    const toml::table* trait_table = value.as_table();
    if (trait_table == nullptr) {
      return reader.fail(line_of(value.source()),
                         key + " must be a table of " + std::string(kTraitKeys));
    }
    PlanTrait& trait = plan.traits[*number - 1];
    // Set even for a table without keys, so that apply_plan_file still checks the trait's number
    // against the data. The line is kept for its messages.
    trait.given = true;
    trait.line = line_of(k.source());
    if (!read_trait(reader, *trait_table, key, trait)) return false;
  }
  return true;
}

bool read_lists(Reader& reader, const toml::node& node, bool keep, PlanFile& plan) {
  const std::string side = keep ? "keep" : "exclude";
  const toml::table* table = node.as_table();
  if (table == nullptr) {
    return reader.fail(line_of(node.source()),
                       side +
                           " must be a table of lists: male = [...], female = [...] or "
                           "candidates = [...]");
  }
  for (auto&& [k, value] : *table) {
    const std::string key = side + "." + std::string(k.str());
    // All three words are accepted, as the LP type is not known until the data is read;
    // apply_plan_file refuses those that do not fit it.
    if (k.str() != "male" && k.str() != "female" && k.str() != "candidates") {
      return reader.unknown(line_of(k.source()), key, "a list is male, female or candidates");
    }
    const toml::array* array = value.as_array();
    if (array == nullptr) {
      return reader.fail(line_of(value.source()),
                         key + " must be a list of identification numbers");
    }
    // The full key, such as keep.male, is for messages; the bare word after it finds the group.
    PlanList list{key, std::string(k.str()), keep, {}};
    for (const toml::node& element : *array) {
      const int64_t line = line_of(element.source());
      // Only integers count as identification numbers: 12.0 is refused although its value is
      // whole.
      if (!element.is_integer()) {
        return reader.fail(line, key + " holds a value that is not an identification number");
      }
      const int64_t id = *element.value<int64_t>();
      // Tested while the number still has 64 bits: 3000000000 is above 2147483647 and gets a
      // message of its own, instead of being reported as not among the candidates.
      if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) {
        return reader.fail(
            line, key + ": " + std::to_string(id) + " is beyond the identification numbers' range");
      }
      // An element whose line is unknown takes the line its list starts on.
      list.ids.push_back({id, line > 0 ? line : line_of(value.source())});
    }
    plan.lists.push_back(std::move(list));
  }
  return true;
}

// A group's word in messages.
std::string group_word(std::string_view key) {
  if (key == "male") return "males";
  if (key == "female") return "females";
  return "candidates";
}

// The line of the first character that is not ASCII where TOML's syntax has no place for one:
// outside quoted strings and comments, or in a multi-line string after a backslash that ends
// a line (0: none). The library reads such a character as undefined behaviour (the version
// Debian ships classifies some code points, U+3001 among them, by a table with holes), while
// it is a syntax error anyway: a full-width comma or space that an input method typed. A
// quote opens a string only where the library reads one: where a key or a value begins (at a
// line's start, after '=', '[', '{', ',' or a key's '.'); elsewhere it is part of a stray
// value, whose characters the library looks at one by one.
int64_t stray_character_line(std::string_view text) {
  // Follows just enough of TOML to tell strings and comments from syntax. Going byte by byte is
  // enough in UTF-8: each byte of a character beyond ASCII is 0x80 or more, so none can pass for a
  // quote, a backslash or a line end.
  enum class In { kSyntax, kComment, kBasic, kLiteral, kMultiBasic, kMultiLiteral };
  In in = In::kSyntax;
  int64_t line = 1;
  char last = '\n';  // the last character of the syntax that was not a blank
  auto run_of = [&](size_t at, char c) {
    size_t n = 0;
    while (at + n < text.size() && text[at + n] == c) ++n;
    return n;
  };
  // A byte order mark may open the file.
  const size_t start = text.starts_with("\xef\xbb\xbf") ? 3 : 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    const bool ascii = static_cast<unsigned char>(c) < 0x80;
    if (c == '\n') {
      ++line;
      // A comment ends with its line, and so does a one-line string, even an unclosed one:
      // scanning goes on as syntax and the parser reports the mistake. Multi-line strings stay
      // open.
      if (in == In::kComment || in == In::kBasic || in == In::kLiteral) in = In::kSyntax;
      if (in == In::kSyntax) last = '\n';
      continue;
    }
    switch (in) {
      case In::kSyntax: {
        if (!ascii) return line;
        // Taken before `last` moves on, so it judges what stood before this character: in a = "x"
        // that is '=', and the quote opens a string; in a = 1"x" it is '1', and the quote does
        // not.
        const bool opens =
            last == '\n' || last == '=' || last == '[' || last == '{' || last == ',' || last == '.';
        if (c != ' ' && c != '\t' && c != '\r') last = c;
        if (c == '#') {
          in = In::kComment;
        } else if ((c == '"' || c == '\'') && opens) {
          const size_t n = run_of(i, c);
          const bool multi = n >= 3;
          in = c == '"' ? (multi ? In::kMultiBasic : In::kBasic)
                        : (multi ? In::kMultiLiteral : In::kLiteral);
          // An empty string ends where it opens.
          if (n == 2) in = In::kSyntax;
          // The loop's own step passes one quote, this the rest of the opening: two more of three,
          // one more of an empty pair, none for a single quote. With six in a row, three open the
          // string and the other three are met next and close it.
          i += multi ? 2 : n - 1;
        }
        break;
      }
      case In::kComment:
        break;
      case In::kBasic:
        if (c == '\\') {
          // Skips the escaped character, so that \" does not close the string.
          ++i;
        } else if (c == '"') {
          in = In::kSyntax;
          last = c;
        }
        break;
      case In::kLiteral:
        // Literal strings have no escapes: a backslash is an ordinary character, and the next
        // single quote closes.
        if (c == '\'') {
          in = In::kSyntax;
          last = c;
        }
        break;
      case In::kMultiBasic:
      case In::kMultiLiteral: {
        const char quote = in == In::kMultiBasic ? '"' : '\'';
        if (in == In::kMultiBasic && c == '\\') {
          // What follows the backslash, after any blanks and line ends, is looked at as
          // white space.
          size_t k = i + 1;
          while (k < text.size() &&
                 (text[k] == ' ' || text[k] == '\t' || text[k] == '\r' || text[k] == '\n')) {
            // Counted here because `i` jumps past these line ends and the test at the top of the
            // loop never sees them.
            if (text[k] == '\n') ++line;
            ++k;
          }
          if (k < text.size() && static_cast<unsigned char>(text[k]) >= 0x80) return line;
          i = k;  // the escaped character
        } else if (c == quote) {
          // TOML lets one or two quotes stand right before the closing three, so a run of 5 closes
          // the string and is passed over whole. A shorter run than 3 is content.
          const size_t n = run_of(i, c);
          if (n >= 3) {
            in = In::kSyntax;
            last = c;
          }
          i += n - 1;
        }
        break;
      }
    }
  }
  // Lines count from 1, so 0 cannot be mistaken for one. A string left open at the end of the text
  // also gives 0 and is left to the parser.
  return 0;
}

}  // namespace

// The order is that of the groups in the data: apply_plan_file uses a word's place here as the
// index into ncand and nsel.
std::vector<std::string_view> plan_group_keys(int32_t lptype) {
  if (lptype == 0) return {"male", "female"};
  return {"candidates"};
}

bool parse_plan_file(std::string_view text, std::string_view name, PlanFile& plan,
                     std::string& error) {
  Reader reader(name, error);
  // Has to come before toml::parse, the call it guards. The result 0 reads as false, so a text
  // without such a character goes on to the parser.
  if (const int64_t line = stray_character_line(text)) {
    return reader.fail(line,
                       "not a TOML file: a character that is not ASCII outside quotes (a "
                       "full-width one from the input method?)");
  }
  toml::parse_result parsed = toml::parse(text);
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    // The library quotes the text it stumbled on, control bytes and all: shown as \xNN, they
    // keep the mistake on one line and off the terminal's controls.
    return reader.fail(line_of(e.source()), "not a TOML file: " + shown_name(e.description()));
  }
  // Clears what the caller's object held. After a mistake further down it holds the part read so
  // far, so it is of use only when true is returned.
  plan = PlanFile{};
  for (auto&& [k, node] : parsed.table()) {
    if (k.str() == "traits") {
      if (!read_traits(reader, node, plan)) return false;
    } else if (k.str() == "keep" || k.str() == "exclude") {
      if (!read_lists(reader, node, k.str() == "keep", plan)) return false;
    } else {
      return reader.unknown(line_of(k.source()), k.str(),
                            "a plan file has traits, keep and exclude");
    }
  }
  return true;
}

// The rules are changed trait by trait while the pins are set at the very end, so a false return
// can leave the problem partly changed; the caller must then drop it, as plan does.
bool apply_plan_file(const PlanFile& plan, std::string_view name, const PlanSubject& subject,
                     PlanProblem& problem, std::string& error) {
  Reader reader(name, error);
  // Runs over all trait numbers the file could name, not just the data's, so that traits.5 with 3
  // traits is refused rather than ignored.
  for (int32_t t = 0; t < kMaxTraits; ++t) {
    const PlanTrait& trait = plan.traits[t];
    if (!trait.given) continue;
    const std::string key = "traits." + std::to_string(t + 1);
    if (t >= subject.ntrait) {
      return reader.fail(trait.line,
                         key + ": the data file has " + std::to_string(subject.ntrait) + " traits");
    }
    if (trait.has_drift && t == subject.iref) {
      return reader.fail(trait.line, key + ".drift: trait " + std::to_string(t + 1) +
                                         " is the reference trait, whose drift is always 0");
    }
    TraitRule& rule = problem.rules[t];
    if (trait.has_lower) rule.lower = trait.lower;
    if (trait.has_upper) rule.upper = trait.upper;
    if (trait.has_drift) rule.own_limit = trait.drift;
    // Bounds alone take the place of the ratio.
    rule.follows_ratio = trait.has_drift || !(trait.has_lower || trait.has_upper);
  }

  const std::vector<std::string_view> groups = plan_group_keys(subject.lptype);
  std::vector<Pin> pins(subject.ids.size(), Pin::kFree);
  // Who pinned each column and on which line, for the message when another list claims it. The
  // pointers go into plan.lists, which does not change during the call.
  std::vector<const PlanList*> pinned_by(subject.ids.size(), nullptr);
  std::vector<int64_t> pinned_line(subject.ids.size(), 0);
  std::array<int32_t, 2> kept{};
  std::array<int32_t, 2> excluded{};
  for (const PlanList& list : plan.lists) {
    const auto at = std::find(groups.begin(), groups.end(), list.group);
    const int64_t first_line = list.ids.empty() ? 0 : list.ids.front().line;
    if (at == groups.end()) {
      return reader.fail(first_line,
                         list.key + ": the data file has " +
                             (subject.lptype == 0 ? "male and female groups (LP type 0)"
                                                  : "one group (LP type 1): use candidates"));
    }
    const int32_t g = static_cast<int32_t>(at - groups.begin());
    // The second group's columns follow the first's: with 40 and 60 candidates it takes columns 40
    // to 99.
    const int32_t first = g == 0 ? 0 : subject.ncand[0];
    // Where each number stands in the group, and whether it stands there more than once.
    std::map<int64_t, int32_t> column;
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
        return reader.fail(
            listed_id.line,
            list.key + ": " + number + " is not among the data file's " + group_word(list.group));
      }
      // A number that stands twice does not say which column is meant, and `column` holds just the
      // last one. Repeats in the data matter only for numbers a list names.
      if (times[listed_id.id] > 1) {
        return reader.fail(listed_id.line, list.key + ": " + number +
                                               " stands more than once among the data file's " +
                                               group_word(list.group));
      }
      // Covers repeats within one list; the same number under keep and exclude is caught by the
      // pins below.
      if (listed[listed_id.id]) {
        return reader.fail(listed_id.line, list.key + ": " + number + " is listed twice");
      }
      listed[listed_id.id] = true;
      const int32_t j = found->second;
      const Pin pin = list.keep ? Pin::kKept : Pin::kExcluded;
      // Compared by column, not by number, so male 7 and female 7 do not clash.
      if (pins[j] != Pin::kFree && pins[j] != pin) {
        const PlanList& other = *pinned_by[j];
        const PlanList& keep_list = list.keep ? list : other;
        const PlanList& exclude_list = list.keep ? other : list;
        // The lists are read in the order of their keys; the later line is the one to mend.
        return reader.fail(std::max(listed_id.line, pinned_line[j]),
                           number + " is in both " + keep_list.key + " and " + exclude_list.key);
      }
      pins[j] = pin;
      pinned_by[j] = &list;
      pinned_line[j] = listed_id.line;
      ++(list.keep ? kept : excluded)[g];
    }
    const int32_t line = static_cast<int32_t>(first_line);
    // Keeping exactly nsel passes and settles the whole group; one more is refused.
    if (list.keep && kept[g] > subject.nsel[g]) {
      return reader.fail(line, list.key + ": " + std::to_string(kept[g]) + " to keep, but " +
                                   std::to_string(subject.nsel[g]) + " " + group_word(list.group) +
                                   " are selected");
    }
    // With 40 candidates and 10 to select, 30 excluded leave 10 and pass, 31 leave 9 and fail. As
    // no column is both kept and excluded, a group that passes both tests has enough candidates to
    // fill its selection around the kept ones.
    if (!list.keep && subject.ncand[g] - excluded[g] < subject.nsel[g]) {
      return reader.fail(line, list.key + ": " + std::to_string(subject.ncand[g] - excluded[g]) +
                                   " " + group_word(list.group) + " are left, fewer than the " +
                                   std::to_string(subject.nsel[g]) + " to select");
    }
  }
  // Handed over only once every list has passed, so the problem never holds the pins of a refused
  // file.
  problem.pins = std::move(pins);
  return true;
}

}  // namespace dgsel
