#include "plan/solve/frontier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dgsel {
namespace {

struct Point {
  double limit;
  double k;          // < 0: no plan at the limit
  double max_drift;  // the plan's own largest drift
};

std::vector<FrontierPoint> frontier_of(const std::vector<Point>& points) {
  std::vector<FrontierPoint> out;
  for (const Point& p : points) {
    FrontierPoint f;
    f.limit = p.limit;
    if (p.k >= 0.0) {
      f.search.status = PlanSearchStatus::kStopped;
      f.search.value = p.k;
      f.search.figures.k = p.k;
      f.search.figures.max_drift = p.max_drift;
    } else {
      f.search.status = PlanSearchStatus::kNotFound;
    }
    out.push_back(f);
  }
  return out;
}

// The default plan drifts no more than dgsel's marked animals when a plan on the frontier does,
// and keeps 95 % of the largest k among those. The first case is a big run's frontier, whose k
// grows steeply with the limit: the loosest plan has the largest k by far and drifts more than
// twice as far as the marked animals.
TEST(Frontier, DefaultPlanDriftsNoMoreThanTheMarkedAnimals) {
  const std::vector<Point> big_run = {{0.2, 16.70, 0.1993},  {0.1, 14.39, 0.0995},
                                      {0.05, 13.21, 0.0499}, {0.02, 12.43, 0.0198},
                                      {0.01, 12.06, 0.0094}, {0.005, 11.87, 0.0048}};
  const std::vector<Point> flat = {
      {0.2, 6.76, 0.0872}, {0.1, 6.76, 0.0872}, {0.05, 3.59, 0.0443}, {0.02, -1, 0}};
  struct Case {
    std::string what;
    std::vector<Point> points;
    double marked_drift;
    double limit;  // of the default plan; < 0: none
  };
  const std::vector<Case> cases = {
      {"marked animals drift 0.09", big_run, 0.0898, 0.05},
      {"marked animals drift 0.0065: only the tightest plan drifts less", big_run, 0.0065, 0.005},
      {"no marked animals", big_run, kNoBound, 0.2},
      {"marked animals drift more than every plan", flat, 0.2325, 0.1},
      {"no plan drifts as little as the marked animals", flat, 0.01, 0.1},
      {"the tightest limits have no plan", {{0.2, 5.0, 0.15}, {0.1, -1, 0}}, 0.05, 0.2},
      {"no plan at all", {{0.2, -1, 0}, {0.1, -1, 0}}, 0.05, -1.0},
  };
  for (const Case& c : cases) {
    const std::vector<FrontierPoint> points = frontier_of(c.points);
    const int32_t chosen = default_point(points, c.marked_drift);
    if (c.limit < 0.0) {
      EXPECT_EQ(chosen, -1) << c.what;
      continue;
    }
    ASSERT_GE(chosen, 0) << c.what;
    EXPECT_EQ(points[chosen].limit, c.limit) << c.what;
  }
}

}  // namespace
}  // namespace dgsel
