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

// A plan meets every limit looser than its own drift: the frontier never shows less gain at a
// looser limit than at a tighter one. The first case is a run whose time ran out: the smallest
// limit's point, searched last, found more than the 0.005 and 0.01 searches before it.
TEST(Frontier, LooserLimitsTakeTighterPlansWithMoreGain) {
  struct Searched {
    double limit;
    double k;  // < 0: no plan
    double max_drift;
    double bound;
    PlanSearchStatus::Value status;
  };
  const auto stopped = PlanSearchStatus::kStopped;
  const auto not_found = PlanSearchStatus::kNotFound;
  struct Case {
    std::string what;
    std::vector<Searched> points;
    Searched least;
    std::vector<double> k_after;  // per point; < 0: still no plan
    std::vector<PlanSearchStatus::Value> status_after;
  };
  const Searched no_least{0.0, -1, 0, 0, not_found};
  const std::vector<Case> cases = {
      {"the smallest limit's plan",
       {{0.02, 11.90, 0.0199, 11.95, stopped},
        {0.01, 11.75, 0.0099, 11.85, stopped},
        {0.005, 11.71, 0.0049, 11.80, stopped},
        {0.0002, 11.77, 0.0002, 11.78, stopped}},
       no_least,
       {11.90, 11.77, 11.77, 11.77},
       {stopped, stopped, stopped, stopped}},
      {"a search that found none but has its bound",
       {{0.1, -1, 0, 12.0, not_found}, {0.05, 11.0, 0.05, 11.5, stopped}},
       no_least,
       {11.0, 11.0},
       {stopped, stopped}},
      {"a search with no bound keeps none",
       {{0.1, -1, 0, kNoBound, not_found}, {0.05, 11.0, 0.05, 11.5, stopped}},
       no_least,
       {-1, 11.0},
       {not_found, stopped}},
      {"a looser plan never goes to a tighter limit",
       {{0.1, 12.0, 0.09, 12.1, stopped}, {0.05, 11.0, 0.05, 11.5, stopped}},
       no_least,
       {12.0, 11.0},
       {stopped, stopped}},
      {"the least drift's plan, and a gap closed by it",
       {{0.01, 9.0, 0.01, 9.5, stopped}},
       {0.003, 9.5, 0.003, 0.003, PlanSearchStatus::kProven},
       {9.5},
       {PlanSearchStatus::kProven}},
  };
  auto search_of = [](const Searched& s) {
    PlanSearch search;
    search.status = s.status;
    search.bound = s.bound;
    if (s.k >= 0.0) {
      search.value = s.k;
      search.figures.k = s.k;
      search.figures.max_drift = s.max_drift;
      search.gap = (s.bound - s.k) / s.bound;
      search.choice = Choice(1, static_cast<char>(1));
    }
    return search;
  };
  for (const Case& c : cases) {
    std::vector<FrontierPoint> points;
    for (const Searched& s : c.points) {
      FrontierPoint p;
      p.limit = s.limit;
      p.search = search_of(s);
      points.push_back(p);
    }
    carry_tighter_plans(points, search_of(c.least), 1.0e-4);
    for (size_t i = 0; i < points.size(); ++i) {
      const PlanSearch& s = points[i].search;
      EXPECT_EQ(s.status, c.status_after[i]) << c.what << ", point " << i;
      if (c.k_after[i] < 0.0) continue;
      EXPECT_EQ(s.value, c.k_after[i]) << c.what << ", point " << i;
      EXPECT_EQ(s.figures.k, c.k_after[i]) << c.what << ", point " << i;
      EXPECT_LE(s.figures.max_drift, points[i].limit) << c.what << ", point " << i;
      EXPECT_GE(s.bound, s.value) << c.what << ", point " << i;
      EXPECT_DOUBLE_EQ(s.gap, (s.bound - s.value) / s.bound) << c.what << ", point " << i;
    }
  }
}

}  // namespace
}  // namespace dgsel
