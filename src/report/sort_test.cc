/*
 * Checks the two sorts, the probe for a second key and the bisection lookup. Small inputs pin the
 * exact place of tied entries, which std::sort cannot confirm; larger and random inputs are
 * compared with std::sort for key order only. The run_ helpers sort copies and number the rows
 * from 0, and check_sort uses those row numbers to prove that each key kept its companions. The
 * last sort test runs on a thread with a small stack, to bound the nesting.
 */
#include "report/sort.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace dgsel {
namespace {

// A sort's three parallel columns; `rows` starts as 0, 1, 2, ... so that it shows where each
// entry came from.
template <typename Key, typename Companion>
struct Columns {
  std::vector<Key> keys;
  std::vector<Companion> companions;
  std::vector<int32_t> rows;
};

std::vector<int32_t> iota_rows(size_t n) {
  std::vector<int32_t> rows(n);
  for (size_t i = 0; i < n; ++i) rows[i] = static_cast<int32_t>(i);
  return rows;
}

// Takes the columns by value, so the caller's input stays unsorted for comparison. An empty input
// gives last = -1, which the sort treats as an empty segment.
Columns<double, int32_t> run_qsortl(std::vector<double> keys, std::vector<int32_t> idno) {
  Columns<double, int32_t> s{std::move(keys), std::move(idno), {}};
  s.rows = iota_rows(s.keys.size());
  qsortl(0, static_cast<int32_t>(s.keys.size()) - 1, s.keys.data(), s.companions.data(),
         s.rows.data());
  return s;
}

Columns<int32_t, double> run_qsorts(std::vector<int32_t> keys, std::vector<double> lpval) {
  Columns<int32_t, double> s{std::move(keys), std::move(lpval), {}};
  s.rows = iota_rows(s.keys.size());
  qsorts(0, static_cast<int32_t>(s.keys.size()) - 1, s.keys.data(), s.companions.data(),
         s.rows.data());
  return s;
}

// The first probe meets 0.2 at position 4, so the pivot is 0.2 and the first exchange swaps
// positions 1 and 5. That puts row 5 ahead of row 2 among the three 0.5 entries; a stable sort
// would give rows 0, 2, 5.
TEST(QsortlTest, TiesLeaveTheirFixedOrder) {
  const auto s =
      run_qsortl({0.5, 0.2, 0.5, 0.0, 0.2, 0.5, 0.0, 0.1}, {11, 12, 13, 14, 15, 16, 17, 18});
  EXPECT_EQ(s.keys, (std::vector<double>{0.5, 0.5, 0.5, 0.2, 0.2, 0.1, 0.0, 0.0}));
  EXPECT_EQ(s.companions, (std::vector<int32_t>{11, 16, 13, 12, 15, 18, 17, 14}));
  // The second companion travels with the first: companion 11 + r came from row r.
  EXPECT_EQ(s.rows, (std::vector<int32_t>{0, 5, 2, 1, 4, 7, 6, 3}));
}

// In "ties" the probe finds 20 at position 2, equal to the first key, then 10 at position 4. The
// pivot is the larger, 20, and the ends are exchanged, so the 10 from row 4 lands before the 10
// from row 1.
TEST(QsortsTest, Examples) {
  struct Case {
    const char* name;
    std::vector<int32_t> keys;
    std::vector<int32_t> sorted;
    std::vector<double> companions;  // companion r + 1 came from row r
  };
  const Case cases[] = {
      {"ties", {20, 10, 20, 30, 10}, {10, 10, 20, 20, 30}, {5.0, 2.0, 3.0, 1.0, 4.0}},
      {"distinct", {50, 20, 40, 10, 30}, {10, 20, 30, 40, 50}, {4.0, 2.0, 5.0, 3.0, 1.0}},
  };
  for (const Case& c : cases) {
    const auto s = run_qsorts(c.keys, {1.0, 2.0, 3.0, 4.0, 5.0});
    EXPECT_EQ(s.keys, c.sorted) << c.name;
    EXPECT_EQ(s.companions, c.companions) << c.name;
    for (size_t p = 0; p < s.rows.size(); ++p) {
      EXPECT_EQ(s.rows[p] + 1.0, s.companions[p]) << c.name << " position " << p;
    }
  }
}

// With five keys, half is 5 / 2 = 2: the probe starts at 1 + 2 = 3, then takes 5, 2 and 4. With an
// even count the lower run is one longer than the upper, so position 2 comes last.
TEST(ProbeTest, OrderOfTheProbedPositions) {
  // 1-based positions, first = 1.
  const std::vector<std::vector<int32_t>> orders = {
      {2}, {2, 3}, {3, 4, 2}, {3, 5, 2, 4}, {5, 9, 4, 8, 3, 7, 2, 6}, {6, 10, 5, 9, 4, 8, 3, 7, 2},
  };
  for (const std::vector<int32_t>& order : orders) {
    const int32_t n = static_cast<int32_t>(order.size()) + 1;
    // Only the positions probed from the k-th on differ from position 1, so the probe must
    // stop at the k-th: any other order stops elsewhere or finds nothing.
    for (size_t k = 0; k < order.size(); ++k) {
      std::vector<double> keys(n + 1, 7.0);  // element 0 unused
      std::vector<int32_t> int_keys(n + 1, 7);
      for (size_t m = k; m < order.size(); ++m) {
        keys[order[m]] = 8.0;
        // Larger in one column and smaller in the other: the probe asks only whether a key
        // differs, not in which direction.
        int_keys[order[m]] = -8;
      }
      EXPECT_EQ(probe_second_key(1, n, keys.data()), order[k]) << "n " << n << " probe " << k;
      EXPECT_EQ(probe_second_key(1, n, int_keys.data()), order[k]) << "n " << n << " probe " << k;
    }
    std::vector<double> equal(n + 1, 7.0);
    EXPECT_EQ(probe_second_key(1, n, equal.data()), 1) << "n " << n << " all equal";
  }
}

// The middle is 11 + 5 / 2 = 13. Halving the sum of the bounds or working from index 0 could
// change which tied entry comes first.
TEST(ProbeTest, RelativeToFirst) {
  // The n = 5 order, shifted to positions 11..15.
  const int32_t order[] = {13, 15, 12, 14};
  for (size_t k = 0; k < 4; ++k) {
    std::vector<double> keys(16, 1.0);
    for (size_t m = k; m < 4; ++m) keys[order[m]] = 2.0;
    EXPECT_EQ(probe_second_key(11, 15, keys.data()), order[k]) << "probe " << k;
  }
}

TEST(SortTest, EmptyAndSingleSegmentsTouchNothing) {
  // Exactly sized heap columns: a read outside the range is a sanitizer error.
  std::vector<double> keys{3.0};
  std::vector<int32_t> ids{4};
  std::vector<int32_t> rows{5};
  qsortl(0, 0, keys.data(), ids.data(), rows.data());
  // Bounds 1 and 0 are an empty segment. choose_selected passes such bounds to qsorts when it
  // finds no zero block: for a single candidate izero is 1 and the last position is 0.
  qsortl(1, 0, keys.data(), ids.data(), rows.data());
  qsorts(0, 0, ids.data(), keys.data(), rows.data());
  qsorts(1, 0, ids.data(), keys.data(), rows.data());
  EXPECT_EQ(keys[0], 3.0);
  EXPECT_EQ(ids[0], 4);
  EXPECT_EQ(rows[0], 5);
}

TEST(SortTest, OnlyTheSegmentMoves) {
  std::vector<double> keys{9.0, 1.0, 3.0, 2.0, 3.0, 0.0};
  std::vector<int32_t> ids{1, 2, 3, 4, 5, 6};
  std::vector<int32_t> rows = iota_rows(6);
  qsortl(1, 4, keys.data(), ids.data(), rows.data());
  EXPECT_EQ(keys, (std::vector<double>{9.0, 3.0, 3.0, 2.0, 1.0, 0.0}));
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[5], 6);
  // The outer keys, 9 in front and -1 at the back, stand in the wrong order for an ascending sort,
  // so a sort that strayed past positions 1 to 4 would move them.
  std::vector<int32_t> int_keys{9, 5, 1, 3, 2, -1};
  std::vector<double> lp{1, 2, 3, 4, 5, 6};
  qsorts(1, 4, int_keys.data(), lp.data(), rows.data());
  EXPECT_EQ(int_keys, (std::vector<int32_t>{9, 1, 2, 3, 5, -1}));
  EXPECT_EQ(lp.front(), 1.0);
  EXPECT_EQ(lp.back(), 6.0);
}

// This rests on the early return when the probe finds no second value. Without it the pivot would
// equal every key, and the downward scan would run past the front of the segment.
TEST(SortTest, AllEqualKeysKeepTheirOrder) {
  const auto l = run_qsortl(std::vector<double>(7, 0.25), {7, 3, 5, 1, 2, 6, 4});
  EXPECT_EQ(l.companions, (std::vector<int32_t>{7, 3, 5, 1, 2, 6, 4}));
  EXPECT_EQ(l.rows, iota_rows(7));
  const auto s = run_qsorts(std::vector<int32_t>(6, -3), {6, 5, 4, 3, 2, 1});
  EXPECT_EQ(s.companions, (std::vector<double>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(s.rows, iota_rows(6));
}

// Key order against std::sort, and every entry still paired with its companions: `rows` is
// a permutation and each position holds the key and companion of the row it names.
template <typename Key, typename Companion, typename Order>
void check_sort(const std::vector<Key>& keys, const std::vector<Companion>& companions,
                const Columns<Key, Companion>& sorted, Order order, const std::string& name) {
  // Ties are indistinguishable in this column, so any correct sort gives the same keys and
  // std::sort can serve as the reference.
  std::vector<Key> expected = keys;
  std::sort(expected.begin(), expected.end(), order);
  ASSERT_EQ(sorted.keys, expected) << name;
  std::vector<bool> seen(keys.size());
  for (size_t p = 0; p < sorted.rows.size(); ++p) {
    const int32_t row = sorted.rows[p];
    // The range is tested before seen[row] is read. As many distinct rows in range as there are
    // keys make a permutation. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    ASSERT_TRUE(row >= 0 && row < static_cast<int32_t>(keys.size()) && !seen[row])
        << name << " position " << p;
    seen[row] = true;
    ASSERT_EQ(sorted.keys[p], keys[row]) << name << " position " << p;
    ASSERT_EQ(sorted.companions[p], companions[row]) << name << " position " << p;
  }
}

// The ids 1000, 1003, 1006, ... are all different, so a companion moved without its key cannot
// pass unnoticed, even between tied keys.
void check_qsortl(const std::vector<double>& keys, const std::string& name) {
  std::vector<int32_t> ids(keys.size());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int32_t>(1000 + 3 * i);
  check_sort(keys, ids, run_qsortl(keys, ids), std::greater<>(), name);
}

void check_qsorts(const std::vector<int32_t>& keys, const std::string& name) {
  std::vector<double> lp(keys.size());
  for (size_t i = 0; i < lp.size(); ++i) lp[i] = 0.5 * static_cast<double>(i);
  check_sort(keys, lp, run_qsorts(keys, lp), std::less<>(), name);
}

TEST(SortTest, AgreesWithStdSortOnRandomInput) {
  // The fixed seed makes the generator produce the same sequence on every run, so a failing round
  // can be repeated.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 400; ++round) {
    // Rounds 0 to 299 run through the lengths 1 to 40, where segment bounds matter most; rounds
    // 300 to 399 use 1300 to 1399.
    const size_t n = round < 300 ? round % 40 + 1 : 1000 + round;
    // Few distinct values make many ties, as LP values do.
    const int distinct = round % 3 == 0 ? 3 : 1000000;
    // Every third round draws from only seven values, -3 to 3.
    std::uniform_int_distribution<int> value(-distinct, distinct);
    std::vector<double> lkeys(n);
    std::vector<int32_t> skeys(n);
    for (size_t i = 0; i < n; ++i) {
      lkeys[i] = value(rng) / 7.0;
      // The largest key, 1000000 * 2000 = 2000000000, still fits an int32_t, but the difference of
      // two such keys need not, so a comparison by subtraction would fail here.
      skeys[i] = value(rng) * 2000;
    }
    const std::string name = "round " + std::to_string(round) + " n " + std::to_string(n);
    check_qsortl(lkeys, name);
    check_qsorts(skeys, name);
  }
}

TEST(SortTest, ExtremeIntegerKeysCompareSigned) {
  // Compared as unsigned, -1 and INT32_MIN would sort above INT32_MAX.
  check_qsorts({INT32_MAX, INT32_MIN, 0, -1, INT32_MAX, INT32_MIN, 1}, "extremes");
}

// Large inputs in the orders that make simple quicksorts slow or deep.
TEST(SortTest, LargeAdversarialInputs) {
  // Being constexpr, n can be used in the lambdas below without a capture.
  constexpr int32_t n = 100000;
  struct Shape {
    const char* name;
    std::function<int32_t(int32_t)> key;
  };
  const Shape shapes[] = {
      {"sorted ascending", [](int32_t i) { return i; }},
      {"sorted descending", [](int32_t i) { return n - i; }},
      {"all equal", [](int32_t) { return 5; }},
      {"two values alternating", [](int32_t i) { return i % 2; }},
      {"organ pipe", [](int32_t i) { return std::min(i, n - 1 - i); }},
      {"mostly zero, a block at the top", [](int32_t i) { return i % 1000 == 0 ? 7 : 0; }},
  };
  for (const Shape& shape : shapes) {
    std::vector<double> lkeys(n);
    std::vector<int32_t> skeys(n);
    for (int32_t i = 0; i < n; ++i) {
      lkeys[i] = shape.key(i) * 0.001;
      skeys[i] = shape.key(i);
    }
    // The measured time includes the copies, std::sort and the checks. The limit is wide for n log
    // n work, while a quadratic sort would need about n * n / 2 = 5000000000 comparisons.
    const auto start = std::chrono::steady_clock::now();
    check_qsortl(lkeys, shape.name);
    check_qsorts(skeys, shape.name);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0) << shape.name;
  }
}

// The order that makes every partition split off a single entry: the smallest key first,
// then the others from the largest down (qsortl), or the largest first and the others from
// the smallest up (qsorts). The nesting of a plain recursion would reach the segment length;
// on a thread with a small stack only bounded nesting survives.
struct DeepInput {
  Columns<double, int32_t> l;
  Columns<int32_t, double> s;
};

// Has the signature pthread_create asks for. It only sorts in place, and the results are checked
// by the test after the join.
void* sort_deep_input(void* arg) {
  DeepInput& in = *static_cast<DeepInput*>(arg);
  const int32_t last = static_cast<int32_t>(in.l.keys.size()) - 1;
  qsortl(0, last, in.l.keys.data(), in.l.companions.data(), in.l.rows.data());
  qsorts(0, last, in.s.keys.data(), in.s.companions.data(), in.s.rows.data());
  return nullptr;
}

TEST(SortTest, WorstCaseOrderNeedsLittleStack) {
  constexpr int32_t n = 10000;
  DeepInput in{{std::vector<double>(n), std::vector<int32_t>(n), iota_rows(n)},
               {std::vector<int32_t>(n), std::vector<double>(n), iota_rows(n)}};
  in.l.keys[0] = 1.0;
  in.s.keys[0] = n;
  // For n = 4 the qsortl keys are 1, 4, 3, 2. The pivot is 1 and the ends are exchanged, giving 2,
  // 4, 3, 1: the 1 is split off, and 2, 4, 3 has the same shape again.
  for (int32_t i = 1; i < n; ++i) {
    in.l.keys[i] = n + 1 - i;
    in.s.keys[i] = i;
  }
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  // 128 KiB shared by 10000 nested calls would leave about 13 bytes for each, too little for a
  // call frame.
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 128 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, sort_deep_input, &in), 0);
  // The thread works on `in`, a local of this test, so it must have ended before the columns are
  // read.
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);
  for (int32_t i = 0; i < n; ++i) {
    ASSERT_EQ(in.l.keys[i], n - i) << "qsortl position " << i;
    ASSERT_EQ(in.s.keys[i], i + 1) << "qsorts position " << i;
  }
}

// In the seven-entry table the probes are position 4, holding 9, and then 2, holding 4: the answer
// is 2 although 4 also stands at 1. In the unordered table 9 is missed because the middle 3 sends
// the search to the right. An empty table answers 0 without being read.
TEST(IdfindTest, Bisection) {
  struct Case {
    const char* name;
    std::vector<int32_t> table;
    int32_t id;
    int32_t position;
  };
  const Case cases[] = {
      {"first", {3, 7, 9}, 3, 1},
      {"middle", {3, 7, 9}, 7, 2},
      {"last", {3, 7, 9}, 9, 3},
      {"between", {3, 7, 9}, 8, 0},
      {"below", {3, 7, 9}, 1, 0},
      {"above", {3, 7, 9}, 10, 0},
      {"empty", {}, 3, 0},
      {"repeated: the first probe that meets it", {5, 5, 5}, 5, 2},
      {"repeated, met above its first position", {4, 4, 4, 9, 9, 9, 9}, 4, 2},
      {"out of order: met", {9, 3, 7}, 3, 2},
      {"out of order: missed", {9, 3, 7}, 9, 0},
      {"negative numbers", {-20, -10, 0, 10}, -20, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(idfind(c.id, static_cast<int32_t>(c.table.size()), c.table.data()), c.position)
        << c.name;
  }
}

}  // namespace
}  // namespace dgsel
