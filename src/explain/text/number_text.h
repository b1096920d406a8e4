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

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_TEXT_NUMBER_TEXT_H_
