#include "report/sort.h"

#include <utility>

namespace dgsel {
namespace {

template <typename Key>
int32_t probe_segment(int32_t first, int32_t last, const Key* keys) {
  const Key base = keys[first];
  const int32_t middle = first + (last - first + 1) / 2;
  int32_t lower = middle;  // runs down to first + 1
  int32_t upper = last;    // runs down to middle + 1
  while (lower > first || upper > middle) {
    if (lower > first) {
      if (keys[lower] != base) return lower;
      --lower;
    }
    if (upper > middle) {
      if (keys[upper] != base) return upper;
      --upper;
    }
  }
  return first;
}

// qsortl: largest first; the pivot is the smaller of the two values found.
struct Descending {
  static double pivot(double base, double other) { return other < base ? other : base; }
  static bool left_of(double key, double pivot) { return key > pivot; }
  static bool right_of(double key, double pivot) { return key <= pivot; }
};

// qsorts: smallest first; the pivot is the larger of the two values found.
struct Ascending {
  static int32_t pivot(int32_t base, int32_t other) { return other > base ? other : base; }
  static bool left_of(int32_t key, int32_t pivot) { return key < pivot; }
  static bool right_of(int32_t key, int32_t pivot) { return key >= pivot; }
};

// The scans need no range checks: in the first pass the i scan stops at the latest on the
// pivot and the j scan on the other value found; after an exchange each stops at the latest
// where the other one stood. Both parts are then non-empty, so every segment shrinks.
// The shorter part is sorted by a nested call and the longer one by the loop, which keeps
// the nesting below log2(length) whatever the key order.
template <typename Order, typename Key, typename Companion>
void sort_segment(int32_t first, int32_t last, Key* keys, Companion* companion, int32_t* rows) {
  while (first < last) {
    const int32_t second = probe_segment(first, last, keys);
    if (second == first) return;  // all keys equal: nothing moves
    const Key pivot = Order::pivot(keys[first], keys[second]);
    int32_t i = first;
    int32_t j = last;
    while (Order::left_of(keys[i], pivot)) ++i;
    while (Order::right_of(keys[j], pivot)) --j;
    while (i <= j) {
      std::swap(keys[i], keys[j]);
      std::swap(companion[i], companion[j]);
      std::swap(rows[i], rows[j]);
      ++i;
      --j;
      while (Order::left_of(keys[i], pivot)) ++i;
      while (Order::right_of(keys[j], pivot)) --j;
    }
    if (i - first < last - i + 1) {
      sort_segment<Order>(first, i - 1, keys, companion, rows);
      first = i;
    } else {
      sort_segment<Order>(i, last, keys, companion, rows);
      last = i - 1;
    }
  }
}

}  // namespace

void qsortl(int32_t first, int32_t last, double* keys, int32_t* idno, int32_t* rows) {
  sort_segment<Descending>(first, last, keys, idno, rows);
}

void qsorts(int32_t first, int32_t last, int32_t* keys, double* lpval, int32_t* rows) {
  sort_segment<Ascending>(first, last, keys, lpval, rows);
}

int32_t probe_second_key(int32_t first, int32_t last, const double* keys) {
  return first < last ? probe_segment(first, last, keys) : first;
}

int32_t probe_second_key(int32_t first, int32_t last, const int32_t* keys) {
  return first < last ? probe_segment(first, last, keys) : first;
}

int32_t idfind(int32_t id, int32_t n, const int32_t* table) {
  int32_t low = 1;
  int32_t high = n;
  while (low <= high) {
    // Same probe as (low + high) / 2 for these non-negative bounds, without the overflow.
    const int32_t mid = low + (high - low) / 2;
    if (table[mid - 1] == id) return mid;
    if (id > table[mid - 1]) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return 0;
}

}  // namespace dgsel
