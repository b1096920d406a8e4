/*
 * Lays out console tables by display width instead of byte count. render_columns splits the
 * headers into lines, measures headers and cells to fix one width per column, and then writes
 * header lines and rows in one loop, padding each text on the left. Widths come from decoding the
 * UTF-8 and looking up each code point in a table of wide blocks.
 */
#include "explain/console/columns.h"

#include <algorithm>

namespace dgsel {
namespace {

constexpr std::string_view kColumnGap = "  ";

// The East Asian wide and full-width blocks: Hangul Jamo, CJK punctuation, kana, CJK
// ideographs, Yi, Hangul syllables, compatibility ideographs and forms, full-width forms.
constexpr char32_t kWideBlocks[][2] = {{0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF},
                                       {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},
                                       {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
                                       {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD}};

// Both ends of a block are inclusive. Half-width katakana such as U+FF71 falls between the blocks
// ending at 0xFF60 and starting at 0xFFE0, so it is narrow.
bool is_wide(char32_t c) {
  return std::any_of(std::begin(kWideBlocks), std::end(kWideBlocks),
                     [c](const auto& block) { return c >= block[0] && c <= block[1]; });
}

// A text wider than width is written whole, without padding.
void pad_left(std::string& out, std::string_view text, int32_t width) {
  out.append(static_cast<size_t>(std::max(0, width - display_width(text))), ' ');
  out += text;
}

// The lines of a header: one for a header without '\n'.
std::vector<std::string> lines_of(const std::string& header) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = header.find('\n'); end != std::string::npos; end = header.find('\n', start)) {
    lines.push_back(header.substr(start, end - start));
    start = end + 1;
  }
  // What follows the last '\n', possibly empty, so the result has at least one line.
  lines.push_back(header.substr(start));
  return lines;
}

}  // namespace

int32_t display_width(std::string_view utf8) {
  int32_t width = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone decides the length, so the text must be valid UTF-8.
    const int32_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the lead's payload bits: for three bytes the mask is 0x3F >> 2 = 0x0F, and 0xE5 gives
    // 5.
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int32_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    width += is_wide(c) ? 2 : 1;
    i += static_cast<size_t>(length);
  }
  return width;
}

std::string render_columns(const std::vector<TextColumn>& columns) {
  std::vector<std::vector<std::string>> headers;
  size_t header_lines = 0;
  for (const TextColumn& column : columns) {
    headers.push_back(lines_of(column.header));
    header_lines = std::max(header_lines, headers.back().size());
  }
  std::vector<int32_t> widths;
  size_t rows = 0;
  for (size_t c = 0; c < columns.size(); ++c) {
    int32_t width = 0;
    for (const std::string& text : headers[c]) width = std::max(width, display_width(text));
    for (const std::string& cell : columns[c].cells) width = std::max(width, display_width(cell));
    widths.push_back(width);
    // The longest column sets the number of rows; shorter ones are filled with blanks.
    rows = std::max(rows, columns[c].cells.size());
  }
  std::string out;
  for (size_t row = 0; row < header_lines + rows; ++row) {
    for (size_t c = 0; c < columns.size(); ++c) {
      out += c == 0 ? " " : kColumnGap;
      const std::vector<std::string>& cells = columns[c].cells;
      // Moves short headers down: beside a two-line header, a one-line header has blank_lines = 1
      // and shows its text at row 1.
      const size_t blank_lines = header_lines - headers[c].size();
      std::string_view text;
      if (row < header_lines) {
        if (row >= blank_lines) text = headers[c][row - blank_lines];
      } else if (row - header_lines < cells.size()) {
        text = cells[row - header_lines];
      }
      pad_left(out, text, widths[c]);
    }
    // A header line above the last ends where its last text does.
    if (row + 1 < header_lines) out.erase(out.find_last_not_of(' ') + 1);
    out += '\n';
  }
  return out;
}

}  // namespace dgsel
