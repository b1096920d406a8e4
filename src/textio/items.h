// Items of a written line: texts, 32-bit integers and doubles.
#ifndef DGSEL_TEXTIO_ITEMS_H_
#define DGSEL_TEXTIO_ITEMS_H_

#include <cstdint>
#include <string_view>

namespace dgsel {

// One item of a free-format line or a record layout. A text item is its bytes (Shift-JIS
// passes through unchanged); its width is its length in bytes.
struct OutItem {
  enum class Kind { kText, kInteger, kReal };

  static constexpr OutItem text(std::string_view bytes) { return {Kind::kText, bytes, 0, 0.0}; }
  static constexpr OutItem integer(int32_t v) { return {Kind::kInteger, {}, v, 0.0}; }
  static constexpr OutItem real(double v) { return {Kind::kReal, {}, 0, v}; }

  Kind kind;
  std::string_view bytes;
  int32_t int_value;
  double real_value;
};

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_ITEMS_H_
