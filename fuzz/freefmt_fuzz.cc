// Fuzz target: the free-format reader over arbitrary bytes with an arbitrary list of items.
//
// Input: the first line is the item list, one byte per item; the rest of the input is the
// source the items are read from. Item bytes:
//   i  integer            r  real
//   0  text of 0 bytes    1  text of 1 byte    3  text of 3 bytes
//   8  text of 8 bytes    L  text of 100 bytes (a file name field)
//   |  the next items form a new read (the first read begins by itself)
// Every other byte stands for one of these, by its value, so that every mutation of the list
// still means something.
//
// Besides crashes and sanitizer reports the target checks what the reader promises: items
// after a slash keep their values, every read takes at least one line of its own, the exit
// status follows the diagnostics, and the quick path for plain reals agrees with the full
// real parser.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "textio/diag.h"
#include "textio/freefmt.h"
#include "textio/numparse.h"
#include "textio/source.h"

namespace dgsel {
namespace {

constexpr size_t kMaxItems = 256;

enum class ItemKind { kNewRead, kInteger, kReal, kText };

struct Item {
  ItemKind kind;
  int length;  // texts only
};

Item decode_item(unsigned char byte) {
  switch (byte) {
    case '|':
      return {ItemKind::kNewRead, 0};
    case 'i':
      return {ItemKind::kInteger, 0};
    case 'r':
      return {ItemKind::kReal, 0};
    case '0':
      return {ItemKind::kText, 0};
    case '1':
      return {ItemKind::kText, 1};
    case '3':
      return {ItemKind::kText, 3};
    case '8':
      return {ItemKind::kText, 8};
    case 'L':
      return {ItemKind::kText, 100};
  }
  static constexpr Item kByValue[] = {{ItemKind::kNewRead, 0}, {ItemKind::kInteger, 0},
                                      {ItemKind::kReal, 0},    {ItemKind::kText, 0},
                                      {ItemKind::kText, 1},    {ItemKind::kText, 3},
                                      {ItemKind::kText, 8},    {ItemKind::kText, 100}};
  return kByValue[byte % (sizeof kByValue / sizeof kByValue[0])];
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "freefmt_fuzz: %s\n", what);
  std::abort();
}

// Counts the lines handed out, to see that each read starts on a line of its own.
class CountingSource : public LineSource {
 public:
  explicit CountingSource(LineSource& inner) : inner_(inner) {}
  bool next_line(std::string_view& line) override {
    const bool got = inner_.next_line(line);
    if (got) ++lines_;
    return got;
  }
  std::string_view name() const override { return inner_.name(); }
  long lines() const { return lines_; }

 private:
  LineSource& inner_;
  long lines_ = 0;
};

// One item of the list with its own storage: a text field is a heap block of exactly its
// length, so that a write past it is caught.
struct Slot {
  Item item;
  int32_t integer = 0;
  double real = 0.0;
  std::unique_ptr<char[]> text;
};

bool same_value(const Slot& slot, const Slot& before) {
  switch (slot.item.kind) {
    case ItemKind::kInteger:
      return slot.integer == before.integer;
    case ItemKind::kReal:
      return std::memcmp(&slot.real, &before.real, sizeof slot.real) == 0;
    case ItemKind::kText:
      return std::memcmp(slot.text.get(), before.text.get(), slot.item.length) == 0;
    case ItemKind::kNewRead:
      return true;
  }
  return true;
}

void read_item(RecordReader& reader, Slot& slot) {
  switch (slot.item.kind) {
    case ItemKind::kInteger:
      return reader.integer(slot.integer);
    case ItemKind::kReal:
      return reader.real(slot.real);
    case ItemKind::kText:
      return reader.text(slot.text.get(), slot.item.length);
    case ItemKind::kNewRead:
      return reader.begin();
  }
}

Slot copy_of(const Slot& slot) {
  Slot copy{slot.item, slot.integer, slot.real, nullptr};
  if (slot.item.kind == ItemKind::kText) {
    copy.text = std::make_unique<char[]>(slot.item.length);
    std::memcpy(copy.text.get(), slot.text.get(), slot.item.length);
  }
  return copy;
}

// Reads the whole item list, to its end or to the fatal diagnostic that ends the reads.
void read_all(RecordReader& reader, CountingSource& source, std::vector<Slot>& slots) {
  reader.begin();
  bool read_has_items = false;
  long lines_at_begin = 0;
  for (Slot& slot : slots) {
    if (slot.item.kind == ItemKind::kNewRead) {
      if (read_has_items && source.lines() <= lines_at_begin) fail("a read took no line");
      reader.begin();
      read_has_items = false;
      lines_at_begin = source.lines();
      continue;
    }
    const bool was_ended = reader.ended();
    const Slot before = copy_of(slot);
    read_item(reader, slot);
    if (was_ended && !same_value(slot, before)) fail("an item after a slash changed");
    read_has_items = true;
  }
  if (read_has_items && source.lines() <= lines_at_begin) fail("a read took no line");
}

void check_status(const Diagnostics& diag, bool stopped) {
  const long long warnings = diag.counts[static_cast<int>(DiagKind::kBadByte)] +
                             diag.counts[static_cast<int>(DiagKind::kQuotedNumber)];
  long long errors = 0;
  bool error_limit = false;
  for (DiagKind kind : {DiagKind::kIntegerRange, DiagKind::kRealRange, DiagKind::kRealUnderflow}) {
    const long long count = diag.counts[static_cast<int>(kind)];
    errors += count;
    if (count >= 10) error_limit = true;
  }
  const long long end_of_input = diag.counts[static_cast<int>(DiagKind::kEndOfInput)];
  if (stopped) {
    if (diag.exit_status != kFatal) fail("stopped without a fatal status");
    if (end_of_input + (error_limit ? 1 : 0) != 1) fail("stopped for no single reason");
    return;
  }
  if (end_of_input != 0 || error_limit) fail("a fatal condition did not stop the read");
  const int expected = errors > 0 ? kError : warnings > 0 ? kWarning : 0;
  if (diag.exit_status != expected) fail("exit status does not follow the diagnostics");
}

void check_diagnostic_lines(const std::string& err) {
  size_t start = 0;
  while (start < err.size()) {
    const size_t end = err.find('\n', start);
    if (end == std::string::npos) fail("a diagnostic without its line end");
    if (err.compare(start, 7, "dgsel: ") != 0) fail("a diagnostic line of another form");
    start = end + 1;
  }
}

// Where the quick path takes a plain real, the full parser must read the same bytes alike.
void check_plain_reals(std::string_view source) {
  while (!source.empty()) {
    const size_t lf = source.find('\n');
    std::string_view line = source.substr(0, lf);
    source = lf == std::string_view::npos ? std::string_view() : source.substr(lf + 1);
    for (size_t at = 0; at < line.size(); ++at) {
      double quick = 0.0;
      const size_t length = parse_plain_real(line.substr(at), quick);
      if (length == 0) continue;
      const RealValue full = parse_real(line.substr(at, length));
      if (full.bad_bytes != 0 || full.range != RealRange::kInRange ||
          std::memcmp(&quick, &full.value, sizeof quick) != 0) {
        fail("parse_plain_real and parse_real disagree");
      }
      at += length - 1;
    }
  }
}

}  // namespace
}  // namespace dgsel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dgsel;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lf = input.find('\n');
  const std::string_view list = input.substr(0, std::min(lf, kMaxItems));
  const std::string_view text =
      lf == std::string_view::npos ? std::string_view() : input.substr(lf + 1);
  std::vector<Slot> slots;
  slots.reserve(list.size());
  for (unsigned char byte : list) {
    Slot slot{decode_item(byte), 0, 0.0, nullptr};
    if (slot.item.kind == ItemKind::kText) {
      slot.text = std::make_unique<char[]>(slot.item.length);
      std::memset(slot.text.get(), ' ', slot.item.length);
    }
    slots.push_back(std::move(slot));
  }

  std::ostringstream err;
  Diagnostics diag(err);
  std::istringstream in{std::string(text)};
  StreamLineSource lines(in, "fuzz input", diag);
  CountingSource source(lines);
  RecordReader reader(source, diag);
  const MaybeFatal stop = reader.reading([&] { read_all(reader, source, slots); });
  check_status(diag, stop.has_value());
  check_diagnostic_lines(err.str());
  check_plain_reals(text);
  return 0;
}
