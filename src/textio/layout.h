// Formatted record layouts: fixed sequences of fields that turn an item list into a line.
#ifndef DGSEL_TEXTIO_LAYOUT_H_
#define DGSEL_TEXTIO_LAYOUT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textio/fixed.h"
#include "textio/items.h"

namespace dgsel {

// One entry of a layout.
struct LayoutEntry {
  enum class Kind {
    kText,     // takes one text item and writes all its bytes
    kBlank,    // moves the write position `width` columns to the right
    kInteger,  // one integer, right-aligned in `width` columns
    kFixed,    // one real, right-aligned in `width` columns with `decimals` decimals
    kRepeat,   // the next field is used up to `width` times in a row
  };
  Kind kind;
  int width = 0;
  int decimals = 0;
};

using Layout = std::span<const LayoutEntry>;

// The program's seven layouts, entries left to right:
//   heading             text
//   column header       blank 1; text; blank 3; text; blank 8; text; blank 5; text
//   candidate           blank 3; text; blank 2; integer 10; blank 2; fixed 12.5;
//                       repeat 10 x fixed 10.5
//   trait header (2)    blank 12; blank 4; text
//   trait header (1)    blank 26; blank 4; text
//   value line          blank 4; text; repeat 10 x fixed 10.5
//   time stamp          repeat 13 x text
extern const Layout kHeadingLayout;
extern const Layout kColumnHeaderLayout;
extern const Layout kCandidateLayout;
extern const Layout kTraitHeader2Layout;  // two groups
extern const Layout kTraitHeader1Layout;  // one group
extern const Layout kValueLineLayout;
extern const Layout kTimeStampLayout;

// Appends the lines that `items` make through `layout` to `out`, each followed by `eol`.
// A line ends after its last data field; blank moves that no data field follows write
// nothing. When the layout is used up and items remain, a new line starts with the
// layout's first entry. No items make one empty line.
//
// On such a new line a field may meet an item of another kind. It still uses the item up:
// a text field given a number writes nothing, an integer or fixed-point field given any
// other kind writes its width of asterisks, as for a number that does not fit.
void write_layout(std::string& out, Layout layout, std::span<const OutItem> items,
                  std::string_view eol);

// Field renderings, appended to `out`: exactly `width` bytes each (none for a width of 0
// or less).
//
// An integer is right-aligned, with "-" when negative; one too wide is all asterisks.
void append_integer_field(std::string& out, int32_t value, int width);

// A real is rounded to `decimals` (0..kMaxFixedDecimals) decimals as round_fixed says and
// right-aligned: "-" when negative and not rounded to zero, "0" before the point when the
// integer part is zero and there is room for it, all asterisks when too wide (in 10
// columns with 5 decimals: 10000 or more, -1000 or less after rounding). Inf, -Inf, NaN
// and -NaN (the sign bit's sign) start at the left edge, padded with blanks.
void append_fixed_field(std::string& out, double value, int width, int decimals);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_LAYOUT_H_
