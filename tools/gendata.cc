// dgsel_gendata: writes a seeded data file for dgsel to standard output or to a file.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/datagen.h"

namespace dgsel {
namespace {

// Goes to standard output for --help and to standard error after a mistake. The defaults in
// parentheses repeat the initialisers of DataFileOptions and CommandLine, so they have to be
// changed together.
constexpr char kUsage[] =
    "usage: dgsel_gendata [options]\n"
    "  --lptype N           LP type: 1 one group, else male and female groups (0)\n"
    "  --ntrait N           number of traits, 0..100 (3)\n"
    "  --dgain G1,G2,...    ntrait desired gains (1,0.5,0,0.5,0,...)\n"
    "  --ncand N1[,N2]      candidates per group; N2 needed for two groups (300,600)\n"
    "  --nsel N1[,N2]       numbers to select per group; N2 needed for two groups (10,60)\n"
    "  --decimals D         decimals of every EBV, 0..9 (3)\n"
    "  --correlation R      correlation of neighbouring traits' EBVs, -1..1 (0.5)\n"
    "  --sd S1,S2,...       ntrait EBV standard deviations, each above 0 and up to 1e6 (1,...)\n"
    "  --first-id N         first identification number; group 2 continues after group 1 "
    "(1001)\n"
    "  --seed N             seed of the random numbers, 0..2^64-1 (1)\n"
    "  --out FILE           write to FILE instead of standard output\n"
    "The file is written as asked, even when dgsel would reject it.\n";

// The whole text has to be one number: 12x is refused because parsing stops at the x, and empty
// text or a value out of range sets an error. from_chars skips no leading blanks, takes no plus
// sign, and accepts a minus only for signed types, so a seed of -1 fails.
template <typename Number>
std::optional<Number> parse_number(std::string_view text) {
  Number value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// A comma-separated list of numbers; nothing when any element is malformed.
template <typename Number>
std::optional<std::vector<Number>> parse_list(std::string_view text) {
  std::vector<Number> values;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a comma the length is npos and substr takes all that is left. An empty element fails
    // to parse, so both 1,,2 and a trailing comma as in 1, are refused.
    const std::optional<Number> value = parse_number<Number>(text.substr(0, comma));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string_view::npos) return values;
    text.remove_prefix(comma + 1);
  }
}

// The counts stay in lists until all options are read, since --lptype may follow --ncand and
// decides how many values are needed.
struct CommandLine {
  DataFileOptions options;
  std::vector<int32_t> ncand{300, 600};
  std::vector<int32_t> nsel{10, 60};
  std::string out_file;  // empty: standard output
};

// Takes one option and its value into `command`; false for an unknown option or a bad value.
bool take_option(std::string_view name, std::string_view value, CommandLine& command) {
  DataFileOptions& options = command.options;
  // These helpers write to the target only when parsing succeeds; a list replaces the default as a
  // whole, so --ncand 50 leaves one element and not 50,600.
  auto set_int = [&](int32_t& target) {
    const auto number = parse_number<int32_t>(value);
    if (number) target = *number;
    return number.has_value();
  };
  auto set_int_list = [&](std::vector<int32_t>& target) {
    auto list = parse_list<int32_t>(value);
    if (list) target = std::move(*list);
    return list.has_value();
  };
  auto set_double_list = [&](std::vector<double>& target) {
    auto list = parse_list<double>(value);
    if (list) target = std::move(*list);
    return list.has_value();
  };
  if (name == "--lptype") return set_int(options.lptype);
  if (name == "--ntrait") return set_int(options.ntrait);
  if (name == "--decimals") return set_int(options.decimals);
  if (name == "--first-id") return set_int(options.first_id);
  if (name == "--ncand") return set_int_list(command.ncand);
  if (name == "--nsel") return set_int_list(command.nsel);
  if (name == "--dgain") return set_double_list(options.dgain);
  if (name == "--sd") return set_double_list(options.sd);
  if (name == "--correlation") {
    const auto number = parse_number<double>(value);
    if (number) options.correlation = *number;
    return number.has_value();
  }
  if (name == "--seed") {
    const auto number = parse_number<uint64_t>(value);
    if (number) options.seed = *number;
    return number.has_value();
  }
  if (name == "--out") {
    command.out_file = std::string(value);
    // An empty name is refused because an empty out_file stands for standard output.
    return !value.empty();
  }
  return false;
}

// Checks what keeps the file well formed and its bytes reproducible, then moves the counts
// into the options. Returns what is wrong, or nullptr.
const char* complete_options(CommandLine& command) {
  DataFileOptions& options = command.options;
  const std::size_t groups = options.lptype == 1 ? 1 : 2;
  if (options.ntrait < 0 || options.ntrait > 100) return "--ntrait must be 0..100";
  if (options.decimals < 0 || options.decimals > 9) return "--decimals must be 0..9";
  // Written as a negated range because from_chars also reads nan: its comparisons are false, so it
  // is refused here, whereas testing for values outside the range would let it pass. The check of
  // the sd values works the same way.
  if (!(options.correlation >= -1.0 && options.correlation <= 1.0)) {
    return "--correlation must be -1..1";
  }
  // A second count is allowed for one group and then has no effect. A third would run past the
  // two-element arrays filled below.
  if (command.ncand.size() < groups || command.ncand.size() > 2) {
    return "--ncand needs one value per group";
  }
  if (command.nsel.size() < groups || command.nsel.size() > 2) {
    return "--nsel needs one value per group";
  }
  const auto ntrait = static_cast<std::size_t>(options.ntrait);
  // An empty list means that the option was not given and the defaults apply.
  if (!options.dgain.empty() && options.dgain.size() != ntrait) {
    return "--dgain needs ntrait values";
  }
  if (!options.sd.empty() && options.sd.size() != ntrait) return "--sd needs ntrait values";
  for (double sd : options.sd) {
    if (!(sd > 0.0 && sd <= 1e6)) return "--sd values must be above 0 and up to 1e6";
  }
  // With one group and one value, the second element keeps its default, which the generator then
  // does not use.
  for (std::size_t g = 0; g < command.ncand.size(); ++g) options.ncand[g] = command.ncand[g];
  for (std::size_t g = 0; g < command.nsel.size(); ++g) options.nsel[g] = command.nsel[g];
  return nullptr;
}

bool write_all(const std::string& text, const std::string& out_file) {
  // Binary mode keeps a named file's line ends as LF on Windows as well.
  std::FILE* file = out_file.empty() ? stdout : std::fopen(out_file.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered bytes may fail to reach the disk only at this point, so the result counts as much as
  // that of fwrite. A named file is closed even after a short write; standard output is flushed
  // and left open.
  const bool closed = out_file.empty() ? std::fflush(file) == 0 : std::fclose(file) == 0;
  return written && closed;
}

// Returns the exit status: 0 for success or help, 1 when writing fails, 2 for a bad command line.
int run(int argc, char** argv) {
  CommandLine command;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    // Recognised only where an option name is due: in --out --help it is taken as the file name.
    if (name == "--help" || name == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // The end of the arguments is tested first, so a last option without a value never has the
    // null pointer at argv[argc] read as text.
    if (i + 1 == argc || !take_option(name, argv[i + 1], command)) {
      std::fprintf(stderr, "dgsel_gendata: bad or incomplete option %s\n%s", argv[i], kUsage);
      return 2;
    }
    // Steps over the value; the loop's own increment then moves to the next name.
    ++i;
  }
  // Runs after the loop because the checks compare options with each other, whatever order they
  // came in.
  if (const char* problem = complete_options(command)) {
    std::fprintf(stderr, "dgsel_gendata: %s\n%s", problem, kUsage);
    return 2;
  }
  // The text is complete before write_all opens the file, so a refused command line leaves an
  // existing file untouched.
  if (!write_all(generate_data_file(command.options), command.out_file)) {
    // The joined string is a temporary that lives until the end of this statement, so its c_str
    // stays valid during the call.
    std::perror(command.out_file.empty() ? "dgsel_gendata: standard output"
                                         : ("dgsel_gendata: " + command.out_file).c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace dgsel

int main(int argc, char** argv) { return dgsel::run(argc, argv); }
