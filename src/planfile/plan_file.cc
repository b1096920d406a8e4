/*
 * Turns the text of a TOML plan file into a PlanFile: the traits' names, units, limits and drifts,
 * and the lists of candidates to keep or exclude. read_plan_file_text gathers the text, then
 * parse_plan_file encodes it as ASCII, parses it and walks the table through read_traits and
 * read_lists. One Reader is handed down that walk; the first mistake is written to the caller's
 * error string, and false is passed straight back up. check_plan_traits comes after the parse,
 * since it needs the data file's number of traits.
 */
#include "planfile/plan_file.h"

#include "textio/files.h"

// The library reports a syntax error as a value rather than by throwing it.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

namespace dgsel {
namespace {

// Quoted in two messages of mistakes; it has to name the same keys as the branches of read_trait.
constexpr std::string_view kTraitKeys = "name, unit, at_least, at_most and drift";

// The library reads only ASCII here: the version Debian ships classifies some code points
// (U+3001, the full-width comma, among them) by a table with holes, which is undefined
// behaviour wherever it looks at a character one by one, in and out of strings. Every
// character that is not ASCII reaches it as kMark and six hex digits (and kMark itself as two
// of it), which TOML takes as text in any string and comment and refuses anywhere else, as it
// does the character itself; the strings read are turned back.
constexpr char kMark = '~';

// The file as the library reads it; false (at `line`) when it is not UTF-8.
bool ascii_text(std::string_view text, std::string& ascii, int64_t& line) {
  // A byte order mark may open the file.
  if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
  // Kept at the line being read, so that on a false return it is the line of the bad character.
  // The encoding adds no line breaks, so the library's line numbers are the file's own.
  line = 1;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead == '\n') ++line;
    if (lead < 0x80) {
      ascii += static_cast<char>(lead);
      // Doubling keeps a "~0000E9" typed in the file apart from an encoded character: it goes in
      // as "~~0000E9" and comes back as typed.
      if (lead == kMark) ascii += kMark;
      ++i;
      continue;
    }
    // A continuation byte (0x80 to 0xBF) cannot start a character and gets length 0.
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For "é"
    // (C3 A9), c starts as 3, becomes (3 << 6) | 0x29 = 0xE9, and is written as "~0000E9".
    char32_t c = lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length. A longer spelling than needed is refused, as
    // C0 AF, which would be 0x2F in two bytes; so are surrogates and values past 0x10FFFF.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    // Room for six digits and the terminating null; 10FFFF, the largest value let through, takes
    // exactly six.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(c));
    ascii += kMark;
    ascii += digits;
    i += static_cast<size_t>(length);
  }
  return true;
}

// A text the library read, as the file has it.
std::string original(std::string_view ascii) {
  // Undoes ascii_text. It also runs on the library's error descriptions, which may hold a mark
  // without its digits, so a mark that fits neither form is kept as it is.
  std::string text;
  for (size_t i = 0; i < ascii.size(); ++i) {
    if (ascii[i] != kMark) {
      text += ascii[i];
      continue;
    }
    if (i + 1 < ascii.size() && ascii[i + 1] == kMark) {
      text += kMark;
      ++i;
      continue;
    }
    uint32_t c = 0;
    const auto result =
        std::from_chars(ascii.data() + i + 1, ascii.data() + std::min(ascii.size(), i + 7), c, 16);
    // All six digits must have been read; a shorter run, or the end of the text, leaves the
    // pointer elsewhere.
    if (result.ptr != ascii.data() + i + 7) {
      text += kMark;
      continue;
    }
    // Back to UTF-8.
    if (c < 0x800) {
      // No one-byte case is needed, as ascii_text writes this form only from 0x80 up. 0xE9 gives
      // C3 here and A9 below.
      text += static_cast<char>(0xC0 | (c >> 6));
    } else {
      if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
      } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      }
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    text += static_cast<char>(0x80 | (c & 0x3F));
    // Passes the six digits; the loop's own step passes the mark.
    i += 6;
  }
  return text;
}

// The line a node or key starts on (0 when the library does not know it).
int64_t line_of(const toml::source_region& region) {
  return static_cast<int64_t>(region.begin.line);
}

std::string number_text(double value) {
  // to_chars gives the shortest text that reads back as the same double (2.5 as "2.5") and writes
  // no terminating null, hence the explicit end.
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// Collects the first mistake, as one line.
class Reader {
 public:
  // Holds a view and a reference, so the name and the error string must outlive the reader.
  Reader(std::string_view name, std::string& error) : name_(name), error_(error) {}

  // Returns false so that a caller can report and give up in one statement. A second call would
  // overwrite the first mistake, so callers must return at once.
  bool fail(int64_t line, std::string_view what) {
    error_ = plan_file_mistake(name_, line, what);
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
    // Where char is signed, the bytes of a non-ASCII character are negative and would count as
    // below 0x20 without this cast.
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

bool read_text(Reader& reader, const toml::node& node, const std::string& key, std::string& out) {
  const int64_t line = line_of(node.source());
  if (!node.is_string()) return reader.fail(line, key + " must be a string");
  // Turned back before the check and before it is stored. Tabs and the line breaks of a multi-line
  // string are control characters too, and are refused.
  out = original(*node.value<std::string>());
  if (has_control_character(out)) return reader.fail(line, key + " holds a control character");
  return true;
}

bool read_number(Reader& reader, const toml::node& node, const std::string& key, double& out) {
  const int64_t line = line_of(node.source());
  // Integers pass as well as floats, so "drift = 1" reads as 1.0. TOML also has inf and nan as
  // numbers, which the finite check below refuses.
  if (!node.is_number()) return reader.fail(line, key + " must be a number");
  out = *node.value<double>();
  if (!std::isfinite(out)) return reader.fail(line, key + " must be a finite number");
  return true;
}

// A trait's number from its key: 1 to kMaxTraits.
std::optional<int32_t> trait_number(std::string_view key) {
  int32_t number = 0;
  const auto result = std::from_chars(key.data(), key.data() + key.size(), number);
  // The whole key must be digits: for "2x" reading stops at the x, short of the end. An empty key
  // or an overflow shows in ec.
  if (result.ec != std::errc() || result.ptr != key.data() + key.size()) return std::nullopt;
  if (number < 1 || number > kMaxTraits) return std::nullopt;
  return number;
}

bool read_trait(Reader& reader, const toml::table& table, const std::string& prefix,
                PlanTrait& trait) {
  for (auto&& [k, node] : table) {
    // The turned-back key is for messages; the comparisons can use the raw one, since the known
    // names are plain ASCII without a mark.
    const std::string key = prefix + "." + original(k.str());
    const std::string_view field = k.str();
    if (field == "name") {
      if (!read_text(reader, node, key, trait.name)) return false;
    } else if (field == "unit") {
      if (!read_text(reader, node, key, trait.unit)) return false;
    } else if (field == "at_least") {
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
  // Checked after the loop, when both limits have been seen whatever their order. Equal limits
  // pass; at_least 2.5 with at_most 1.5 does not.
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
    const std::string key = "traits." + original(k.str());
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
    trait.given = true;
    // Set before read_trait, which reports contradictory limits at this line; check_plan_traits
    // uses it later too.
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
    const std::string key = side + "." + original(k.str());
    if (k.str() != "male" && k.str() != "female" && k.str() != "candidates") {
      return reader.unknown(line_of(k.source()), key, "a list is male, female or candidates");
    }
    const toml::array* array = value.as_array();
    if (array == nullptr) {
      return reader.fail(line_of(value.source()),
                         key + " must be a list of identification numbers");
    }
    // Keep and exclude lists share plan.lists, told apart by the keep flag. An empty array still
    // adds a list, and a repeated number stays repeated.
    PlanList list{key, std::string(k.str()), keep, {}};
    for (const toml::node& element : *array) {
      const int64_t line = line_of(element.source());
      if (!element.is_integer()) {
        return reader.fail(line, key + " holds a value that is not an identification number");
      }
      const int64_t id = *element.value<int64_t>();
      // TOML integers have 64 bits, but identification numbers must fit in 32: 2147483648 is
      // refused.
      if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) {
        return reader.fail(
            line, key + ": " + std::to_string(id) + " is beyond the identification numbers' range");
      }
      // An element without a known line takes that of its array.
      list.ids.push_back({id, line > 0 ? line : line_of(value.source())});
    }
    plan.lists.push_back(std::move(list));
  }
  return true;
}

}  // namespace

// The names that read_lists accepts, as they apply to one LP type. The views are of string
// literals and stay valid after the call.
std::vector<std::string_view> plan_group_keys(int32_t lptype) {
  if (lptype == 0) return {"male", "female"};
  return {"candidates"};
}

bool parse_plan_file(std::string_view text, std::string_view name, PlanFile& plan,
                     std::string& error) {
  Reader reader(name, error);
  std::string ascii;
  int64_t line = 0;
  if (!ascii_text(text, ascii, line)) return reader.fail(line, "not a TOML file: not UTF-8 text");
  toml::parse_result parsed = toml::parse(ascii);
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    // The library quotes the text it stumbled on, control bytes and all: shown as \xNN, they
    // keep the mistake on one line and off the terminal's controls.
    std::string what = shown_name(original(e.description()));
    if (what.find(std::string("'") + kMark + "'") != std::string::npos) {
      what +=
          " (a character that is not ASCII outside quotes: a full-width one from the input "
          "method?)";
    }
    return reader.fail(line_of(e.source()), "not a TOML file: " + what);
  }
  // Reached only once the syntax is good, so an earlier failure leaves the caller's plan
  // untouched. A later one leaves it partly filled: use it only when true is returned.
  plan = PlanFile{};
  for (auto&& [k, node] : parsed.table()) {
    if (k.str() == "traits") {
      if (!read_traits(reader, node, plan)) return false;
    } else if (k.str() == "keep" || k.str() == "exclude") {
      if (!read_lists(reader, node, k.str() == "keep", plan)) return false;
    } else {
      return reader.unknown(line_of(k.source()), original(k.str()),
                            "a plan file has traits, keep and exclude");
    }
  }
  return true;
}

// Appends to text without clearing it. Each line, the last included, is ended with a line break,
// so that the parser counts the same lines. A read that stops midway returns its fatal outcome,
// with the lines read so far left in text.
MaybeFatal read_plan_file_text(std::string_view name, Diagnostics& diag, std::string& text) {
  FileLineSource source(name, diag);
  if (MaybeFatal not_open = source.open()) return not_open;
  try {
    std::string_view line;
    while (source.next_line(line)) {
      text += line;
      text += '\n';
    }
  } catch (const ReadStopped& stopped) {
    return stopped.fatal;
  }
  return source.close();
}

std::string plan_file_mistake(std::string_view name, int64_t line, std::string_view what) {
  return std::string(name) + ":" + std::to_string(line) + ": " + std::string(what);
}

bool check_plan_traits(const PlanFile& plan, std::string_view name, int32_t ntrait,
                       std::string& error) {
  // Index t stands for trait t + 1. With 3 traits in the data file the check starts at index 3, so
  // a given [traits.5] is found at index 4 and reported as traits.5.
  for (int32_t t = ntrait; t < kMaxTraits; ++t) {
    if (!plan.traits[t].given) continue;
    error = plan_file_mistake(name, plan.traits[t].line,
                              "traits." + std::to_string(t + 1) + ": the data file has " +
                                  std::to_string(ntrait) + " traits");
    return false;
  }
  return true;
}

}  // namespace dgsel
