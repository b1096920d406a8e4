/*
 * Turns doubles into text, mostly through digits(), with each style adding its own rules for
 * zeros, signs and values that are not finite. Zero is judged on the rounded text, not on the
 * value, so -0.0004 at three decimals loses its sign. The page's figures derive their decimals
 * from the power of ten of a scale, and the column overload of page_figure asks the plain one
 * first whether the value counts as 0.
 */
#include "explain/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace dgsel {
namespace {

constexpr int32_t kMostDecimals = 15;

// The digits of `value` in `format` with `precision`, as std::to_chars writes them ("inf",
// "-nan" for what is not finite). The fixed form of the largest doubles takes over 300
// characters before its decimals.
std::string digits(double value, std::chars_format format, int precision) {
  // The largest double has 309 digits before its point, so 330 leaves room for sign, point and
  // exponent, and the result's error code needs no check.
  std::string text(static_cast<size_t>(330 + std::max(precision, 0)), '\0');
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
  text.resize(static_cast<size_t>(result.ptr - text.data()));
  return text;
}

// True when the text shows no digit 1 to 9 before its exponent: a zero, whatever its sign.
bool shows_zero(std::string_view text) {
  // "inf" and "nan" have no such digit either and count as zero here, so the page's styles deal
  // with them beforehand.
  return text.substr(0, text.find('e')).find_first_of("123456789") == std::string_view::npos;
}

std::string without_sign_of_zero(std::string text) {
  if (!text.empty() && text.front() == '-' && shows_zero(text)) text.erase(0, 1);
  return text;
}

// The page's words for what is not finite.
std::string not_finite_word(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

}  // namespace

int32_t decimals_for(double largest, int32_t digits) {
  // The negated comparison also catches NaN.
  if (!(largest > 0.0) || !std::isfinite(largest)) return 0;
  const int32_t exponent = static_cast<int32_t>(std::floor(std::log10(largest)));
  // For 25.1 and 4 digits the exponent is 1, giving 4 - 1 - 1 = 2 decimals; 0.05 has exponent -2
  // and gets 5.
  return std::clamp(digits - 1 - exponent, 0, kMostDecimals);
}

std::string fixed_text(double value, int32_t decimals) {
  return without_sign_of_zero(digits(value, std::chars_format::fixed, decimals));
}

std::string signed_text(double value, int32_t decimals) {
  std::string text = fixed_text(value, decimals);
  if (text.front() != '-' && !shows_zero(text)) text.insert(text.begin(), '+');
  return text;
}

std::string shortest_text(double value) {
  std::string text;
  append_shortest_text(text, value);
  return text;
}

void append_shortest_text(std::string& out, double value) {
  // The shortest form of a double takes at most 24 characters.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

std::string column_text(double value, int width, int decimals) {
  if (!std::isfinite(value)) return "-";
  // At width 10, -12345.678901 takes 12 characters with five decimals and 11 with four, and fits
  // with three as "-12345.679".
  for (int d = decimals; d >= 0; --d) {
    std::string text = fixed_text(value, d);
    if (static_cast<int>(text.size()) <= width) return text;
  }
  return digits(value, std::chars_format::scientific, 2);
}

std::string measure_text(double value) {
  return std::isfinite(value) ? digits(value, std::chars_format::scientific, 1) : "-";
}

std::string figure(double value, int digits_shown) {
  if (!std::isfinite(value)) return not_finite_word(value);
  return without_sign_of_zero(digits(value, std::chars_format::general, digits_shown));
}

std::string page_figure(double value, double scale) {
  if (!std::isfinite(value)) return not_finite_word(value);
  // The larger size decides, so a value above its scale is rounded by its own digits. A scale that
  // is not finite counts as 0.
  const double size = std::max(std::fabs(value), std::isfinite(scale) ? std::fabs(scale) : 0.0);
  if (size == 0.0) return "0";
  const int32_t exponent = static_cast<int32_t>(std::floor(std::log10(size)));
  if (exponent >= 15 || exponent < -9) {
    // Rounding at the scale's last digit, as the fixed form rounds.
    if (std::fabs(value) < 0.5 * std::pow(10.0, exponent - (kPageDigits - 1))) return "0";
    return without_sign_of_zero(digits(value, std::chars_format::scientific, kPageDigits - 1));
  }
  const std::string text = digits(value, std::chars_format::fixed, page_decimals(size));
  // 1.1e-16 beside 1/3 gets five decimals, reads "0.00000" and so becomes "0".
  return shows_zero(text) ? "0" : text;
}

int32_t page_decimals(double scale) {
  const double size = std::fabs(scale);
  if (!(size > 0.0) || !std::isfinite(size)) return 0;
  const int32_t exponent = static_cast<int32_t>(std::floor(std::log10(size)));
  return std::clamp(kPageDigits - 1 - exponent, 0, kMostDecimals);
}

std::string page_figure(double value, double scale, int32_t decimals) {
  // Zero is decided at the value's own scale: 3e-6 beside 30 has three decimals there and is "0",
  // though a column of six decimals would show 0.000003.
  const std::string alone = page_figure(value, scale);
  if (alone == "0" || !std::isfinite(value) || alone.find('e') != std::string::npos) return alone;
  const std::string text =
      digits(value, std::chars_format::fixed, std::clamp(decimals, 0, kMostDecimals));
  return shows_zero(text) ? "0" : text;
}

int32_t given_decimals(double value) {
  if (!std::isfinite(value)) return 0;
  const std::string text = shortest_text(value);
  if (text.find('e') != std::string::npos) return kMostDecimals;
  const size_t point = text.find('.');
  // "20.93" has 5 characters and its point at index 2, so 5 - 2 - 1 = 2.
  return point == std::string::npos ? 0 : static_cast<int32_t>(text.size() - point - 1);
}

std::string fixed_figure(double value, int decimals) {
  if (!std::isfinite(value)) return not_finite_word(value);
  return without_sign_of_zero(digits(value, std::chars_format::fixed, decimals));
}

}  // namespace dgsel
