#include "explain/page/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "explain/page/html.h"
#include "explain/text/number_text.h"

namespace dgsel {
namespace {

// 1, 2 or 5 times a power of ten, whichever lies nearest `raw` (> 0) on a logarithmic
// scale.
double round_step(double raw) {
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double error = raw / power;
  if (error >= std::sqrt(50.0)) return 10.0 * power;
  if (error >= std::sqrt(10.0)) return 5.0 * power;
  if (error >= std::sqrt(2.0)) return 2.0 * power;
  return power;
}

double step_of(Span range, int count) {
  return round_step((range.high - range.low) / std::max(count, 1));
}

// Multiples of a step beyond this many steps from 0 are no longer every integer apart in a
// double (EBVs near 1e18 that differ in their last places).
constexpr double kExactMultiples = 9007199254740992.0;  // 2^53
// More ticks than any axis has room for.
constexpr int64_t kMostTicks = 1000;

// The round ticks of a range: every integer multiple of `step` from `first` to `last` times
// it; none when no round step serves the range (a width that is not finite or rounds to a
// step of 0, multiples that doubles cannot count, too many ticks).
struct Multiples {
  double step = 0.0;
  int64_t first = 0;
  int64_t last = -1;

  bool usable() const { return step > 0.0; }
};

Multiples multiples_within(Span range, int count) {
  const double step = step_of(range, count);
  if (!(step > 0.0) || !std::isfinite(step) ||
      !(std::max(std::fabs(range.low), std::fabs(range.high)) / step <= kExactMultiples)) {
    return {};
  }
  const Multiples multiples{step, static_cast<int64_t>(std::ceil(range.low / step)),
                            static_cast<int64_t>(std::floor(range.high / step))};
  if (multiples.last - multiples.first >= kMostTicks) return {};
  return multiples;
}

// The decimals that show a positive width, 0 for one that is not finite.
int decimals_showing(double width) {
  if (!(width > 0.0) || !std::isfinite(width)) return 0;
  return std::max(0, static_cast<int>(-std::floor(std::log10(width))));
}

}  // namespace

Span with_room(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high)) return {0.0, 1.0};
  if (high > low) return {low, high};
  const double pad = low == 0.0 ? 1.0 : std::fabs(low) * 0.1;
  return {low - pad, low + pad};
}

double Scale::operator()(double value) const {
  if (!(high > low)) return (first + last) / 2.0;
  return first + (value - low) / (high - low) * (last - first);
}

Ticks round_ticks(double low, double high, int count) {
  const Span range = with_room(low, high);
  const Multiples multiples = multiples_within(range, count);
  Ticks ticks;
  if (!multiples.usable()) {
    ticks.values = {range.low, range.high};
    ticks.decimals = decimals_showing(range.high - range.low);
    return ticks;
  }
  ticks.decimals = decimals_showing(multiples.step);
  for (int64_t k = multiples.first; k <= multiples.last; ++k) {
    ticks.values.push_back(static_cast<double>(k) * multiples.step);
  }
  return ticks;
}

Span round_span(double low, double high, int count) {
  const Span range = with_room(low, high);
  const Multiples multiples = multiples_within(range, count);
  if (!multiples.usable()) return range;
  const double step = multiples.step;
  return {std::floor(range.low / step) * step, std::ceil(range.high / step) * step};
}

void append_coordinate(std::string& out, double pixels) {
  // Every coordinate within it takes a few characters, which SVG reads as a number.
  constexpr double kFarOff = 1.0e6;
  char text[32];
  const double drawn = std::isnan(pixels) ? 0.0 : std::clamp(pixels, -kFarOff, kFarOff);
  const double tenths = std::round(drawn * 10.0) / 10.0;
  const auto result = std::to_chars(text, text + sizeof text, tenths == 0.0 ? 0.0 : tenths,
                                    std::chars_format::fixed);
  out.append(text, result.ptr);
}

void Bars::add(double x0, double x1, double y0, double y1) {
  data_ += 'M';
  append_coordinate(data_, std::min(x0, x1));
  data_ += ' ';
  append_coordinate(data_, std::min(y0, y1));
  data_ += 'h';
  append_coordinate(data_, std::fabs(x1 - x0));
  data_ += 'v';
  append_coordinate(data_, std::fabs(y1 - y0));
  data_ += "h-";
  append_coordinate(data_, std::fabs(x1 - x0));
  data_ += 'z';
}

SvgChart::SvgChart(std::string_view name, int width, int height) {
  const std::string label = html_text(name);
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  out_ = "<svg class=\"chart\" role=\"img\" aria-label=\"" + label + "\" viewBox=\"0 0 " + w + ' ' +
         h + "\" width=\"" + w + "\" height=\"" + h + "\"><title>" + label + "</title>";
  text(8, 16, name, "ttl");
}

void SvgChart::bars(const Bars& bars, std::string_view css_class) {
  if (bars.empty()) return;
  out_ += "<path class=\"";
  out_ += css_class;
  out_ += "\" d=\"";
  out_ += bars.data();
  out_ += "\"/>";
}

void SvgChart::line(double x0, double y0, double x1, double y1, std::string_view css_class) {
  out_ += "<line class=\"";
  out_ += css_class;
  out_ += "\" x1=\"";
  append_coordinate(out_, x0);
  out_ += "\" y1=\"";
  append_coordinate(out_, y0);
  out_ += "\" x2=\"";
  append_coordinate(out_, x1);
  out_ += "\" y2=\"";
  append_coordinate(out_, y1);
  out_ += "\"/>";
}

void SvgChart::text(double x, double y, std::string_view utf8, std::string_view css_class) {
  out_ += "<text x=\"";
  append_coordinate(out_, x);
  out_ += "\" y=\"";
  append_coordinate(out_, y);
  if (!css_class.empty()) {
    out_ += "\" class=\"";
    out_ += css_class;
  }
  out_ += "\">";
  append_html_text(out_, utf8);
  out_ += "</text>";
}

void SvgChart::x_axis(const Area& area, const Scale& x, const Ticks& ticks,
                      std::string_view label) {
  line(area.left, area.bottom(), area.right(), area.bottom(), "ax");
  for (const double value : ticks.values) {
    const double at = x(value);
    line(at, area.top, at, area.bottom(), "grid");
    text(at, area.bottom() + 13, fixed_figure(value, ticks.decimals), "m");
  }
  text(area.left + area.width / 2, area.bottom() + 28, label, "m");
}

void SvgChart::y_axis(const Area& area, const Scale& y, const Ticks& ticks,
                      std::string_view label) {
  line(area.left, area.top, area.left, area.bottom(), "ax");
  for (const double value : ticks.values) {
    const double at = y(value);
    line(area.left, at, area.right(), at, "grid");
    text(area.left - 4, at + 4, fixed_figure(value, ticks.decimals), "e");
  }
  text(4, area.top - 8, label);
}

namespace {

// The length of the UTF-8 character that `lead` starts (1 for a byte that starts none).
size_t character_length(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte >= 0xf0) return 4;
  if (byte >= 0xe0) return 3;
  if (byte >= 0xc0) return 2;
  return 1;
}

double character_width(size_t length, double px) { return length == 1 ? 0.6 * px : px; }

}  // namespace

double text_width(std::string_view utf8, double px) {
  double width = 0.0;
  for (size_t at = 0; at < utf8.size(); at += character_length(utf8[at])) {
    width += character_width(character_length(utf8[at]), px);
  }
  return width;
}

std::string fitted_text(std::string_view utf8, double px, double width) {
  if (text_width(utf8, px) <= width) return std::string(utf8);
  const double room = width - px;  // for the ellipsis
  double used = 0.0;
  size_t at = 0;
  while (at < utf8.size()) {
    const size_t length = std::min(character_length(utf8[at]), utf8.size() - at);
    used += character_width(length, px);
    if (used > room) break;
    at += length;
  }
  return std::string(utf8.substr(0, at)) + "…";
}

std::string SvgChart::finish() {
  out_ += "</svg>";
  return std::move(out_);
}

}  // namespace dgsel
