// The pieces the page's charts are drawn with: inline SVG of a fixed size, linear scales,
// round axis ticks, and paths that draw many bars in one element, so that a chart costs
// bytes by what it shows, not by how many candidates stand behind it.
#ifndef DGSEL_EXPLAIN_PAGE_SVG_H_
#define DGSEL_EXPLAIN_PAGE_SVG_H_

#include <string>
#include <string_view>
#include <vector>

namespace dgsel {

// A linear map from data values onto pixels; a data range of width 0 maps onto the middle.
struct Scale {
  double low = 0.0;  // data
  double high = 1.0;
  double first = 0.0;  // pixels: where low and high land
  double last = 1.0;

  double operator()(double value) const;
};

// Round values within [low, high] (with room), about `count` steps of 1, 2 or 5 times a power
// of ten apart, and the decimals that show them; the two ends of the range when no such step
// serves it (a range too wide for a double, or too narrow for its size to count in steps).
struct Ticks {
  std::vector<double> values;
  int decimals = 0;
};
Ticks round_ticks(double low, double high, int count);

// A range of data values.
struct Span {
  double low;
  double high;
};

// [low, high] with room in it: a single value gets a tenth of itself on each side (1 around
// 0), a range that is not finite becomes [0, 1].
Span with_room(double low, double high);

// The smallest range of round ticks that holds [low, high] (with room): what an axis spans;
// the range itself when no round step serves it.
Span round_span(double low, double high, int count);

// A pixel coordinate: rounded to a tenth, without trailing zeros. One beyond a million pixels
// (a value far outside its scale's range, or an infinity) is drawn at a million, far off any
// chart, and one that is not a number at 0.
void append_coordinate(std::string& out, double pixels);

// Rectangles collected into one path's data.
class Bars {
 public:
  // The rectangle between the two x and the two y pixel coordinates, in either order.
  void add(double x0, double x1, double y0, double y1);
  bool empty() const { return data_.empty(); }
  const std::string& data() const { return data_; }

 private:
  std::string data_;
};

// The plot area inside a chart, in pixels.
struct Area {
  double left;
  double top;
  double width;
  double height;

  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// About how wide `utf8` is drawn at `px` pixels a character: a Latin letter, digit or sign
// about 0.6 of it, any other character (Japanese above all) all of it.
double text_width(std::string_view utf8, double px);

// `utf8` as it fits `width` pixels at `px`: whole, or cut after a character and ended with "…".
std::string fitted_text(std::string_view utf8, double px, double width);

// One chart: an <svg class="chart"> with role="img", its accessible name in aria-label and in
// <title>, and the name shown at its top. Classes name every colour and line; the page's
// style sheet defines them.
class SvgChart {
 public:
  SvgChart(std::string_view name, int width, int height);

  // A path of the collected rectangles with the class, none when there are none.
  void bars(const Bars& bars, std::string_view css_class);
  void line(double x0, double y0, double x1, double y1, std::string_view css_class);
  // Text at (x, y); the class says how it is anchored ("e" at its end, "m" at its middle).
  void text(double x, double y, std::string_view utf8, std::string_view css_class = {});
  // Ticks, tick labels and grid lines: an x axis along the area's bottom, a y axis along its
  // left edge, each scale mapping onto the area.
  void x_axis(const Area& area, const Scale& x, const Ticks& ticks, std::string_view label);
  void y_axis(const Area& area, const Scale& y, const Ticks& ticks, std::string_view label);

  // The chart's markup, closed.
  std::string finish();

 private:
  std::string out_;
};

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_SVG_H_
