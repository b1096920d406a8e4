// Formatted record layouts: fixed sequences of fields that turn an item list into a line.
#ifndef DGSEL_TEXTIO_LAYOUT_H_
#define DGSEL_TEXTIO_LAYOUT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// The program's seven layouts.
extern const Layout kHeadingLayout;       // text
extern const Layout kColumnHeaderLayout;  // blank 1; text; blank 3; text; blank 8; text; blank 5; text
extern const Layout kCandidateLayout;     // blank 3; text; blank 2; integer 10; blank 2; fixed 12.5;
                                          // repeat 10 x fixed 10.5
extern const Layout kTraitHeader2Layout;  // blank 12; blank 4; text
extern const Layout kTraitHeader1Layout;  // blank 26; blank 4; text
extern const Layout kValueLineLayout;     // blank 4; text; repeat 10 x fixed 10.5
extern const Layout kTimeStampLayout;     // repeat 13 x text

// Appends the lines that `items` make through `layout` to `out`, each followed by `eol`.
// A line ends after its last data field; blank moves that no data field follows write
// nothing. When the layout is used up and items remain, a new line starts with the
// layout's first entry.
void write_layout(std::string& out, Layout layout, std::span<const OutItem> items,
                  std::string_view eol);

// Field renderings, appended to `out`: exactly `width` bytes each.
void append_integer_field(std::string& out, int32_t value, int width);
void append_fixed_field(std::string& out, double value, int width, int decimals);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_LAYOUT_H_
