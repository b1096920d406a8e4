// Numbers as dgsel-explain writes them, for every renderer: the console's summary and
// diagnosis, the page, the CSV. Each style takes its digits from std::to_chars in the form it
// asks for (correctly rounded, the same on every platform); the styles differ only in the
// form, in the sign they give a zero, and in how they write a value that is not finite, and
// each says which.
#ifndef DGSEL_EXPLAIN_TEXT_NUMBER_TEXT_H_
#define DGSEL_EXPLAIN_TEXT_NUMBER_TEXT_H_

#include <cstdint>
#include <string>

namespace dgsel {

// Decimals that keep `digits` significant digits of `largest` (at most 15; 0 for 0 and for a
// value that is not finite).
int32_t decimals_for(double largest, int32_t digits);

// ---- Fixed and shortest forms: the console's tables, the CSV, gains to copy

// `value` with `decimals` decimals; a text without a non-zero digit shows no sign (-0.00 is
// 0.00, and -inf is inf).
std::string fixed_text(double value, int32_t decimals);
// The same with a sign, + for a value above zero that shows a non-zero digit.
std::string signed_text(double value, int32_t decimals);
// The shortest text that reads back to the same double; inf, -inf and nan as they are.
std::string shortest_text(double value);
// The same, appended to `out`.
void append_shortest_text(std::string& out, double value);

// ---- The summary's columns

// A number in at most `width` columns: `decimals` decimals (as fixed_text), fewer when it would
// not fit, the exponent form with two decimals when even none fit (a zero keeps its sign
// there); "-" when it is not finite.
std::string column_text(double value, int width = 10, int decimals = 5);
// A small measure, such as a residual: two digits with an exponent ("1.1e-16", a zero keeping
// its sign); "-" when it is not finite.
std::string measure_text(double value);

// ---- The page

// A figure for a table or a chart: `digits` significant digits in the shorter of fixed and
// exponent form, a zero without its sign, and "NaN", "Inf" or "-Inf" for what is not finite.
std::string figure(double value, int digits = 6);
// A value in fixed form with `decimals` decimals, a zero without its sign and what is not
// finite as figure() writes it: for axis ticks.
std::string fixed_figure(double value, int decimals);

// The significant digits of the page's tables: dgsel's report gives a share five decimals,
// five significant digits of an upper share 1/nsel from 1/2 to 1/10, and the page gives
// every figure as many of the size of what it stands beside.
constexpr int32_t kPageDigits = 5;

// A figure of the page's tables: in fixed form, with the decimals that keep kPageDigits
// significant digits of `scale` (the size of what it stands beside: every share the upper
// share of the group with the most selected, a trait's figures its spread; the value's own
// size when that is larger), and "0" for a value within rounding of 0, one whose text at
// those decimals has no digit 1 to 9. Sizes from 1e15 up and below 1e-9 take the exponent
// form with kPageDigits digits. What is not finite is written as figure() writes it.
std::string page_figure(double value, double scale);
// The decimals page_figure gives a value no larger than `scale`.
int32_t page_decimals(double scale);
// A figure that stands in a column of figures of other scales: "0" where page_figure gives 0
// (within rounding at its own scale), otherwise with the column's `decimals` (the most its
// rows' scales ask for, or fewer for values the data gave: given_decimals), so that the
// column lines up and no figure loses a digit. The exponent form stays as page_figure writes it.
std::string page_figure(double value, double scale, int32_t decimals);

// The decimals of the shortest text that reads back to `value` (shortest_text) in fixed form:
// 2 for 20.93, 0 for 12; 15 for what only the exponent form writes that short, and 0 for what
// is not finite.
int32_t given_decimals(double value);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_TEXT_NUMBER_TEXT_H_
