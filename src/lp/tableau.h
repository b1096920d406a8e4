// The condensed simplex tableau: where its entries live, and the memory that holds them.
#ifndef DGSEL_LP_TABLEAU_H_
#define DGSEL_LP_TABLEAU_H_

#include <cstddef>
#include <cstdint>

#include "lp/constants.h"

namespace dgsel {

// The tableau stores one column per nonbasic position and none for the basic variables. When
// the variable of position k rises by t from its bound, the basic variable of row i falls by
// amat(i, k) * t. rhs(i) is the value of the variable basic in row i; a nonbasic variable sits
// exactly on its lower bound (iatub 0) or its upper bound (iatub 1).
//
// The entries are kept in blocks of kBlockColumns consecutive positions: block b holds
// positions b * kBlockColumns onwards, row after row, each row's entries side by side (a whole
// cache line; every kGroupColumns of them one 256-bit vector); behind its rows_held rows come
// `slots` rows more, where the exchange steps whose row updates are deferred keep their factors
// (deferred.h). Blocks are `block` doubles apart, so that with the memory aligned no vector of
// them splits a line.
struct Tableau {
  int32_t nrow;
  int32_t ntc;        // number of column positions
  int32_t rows_held;  // rows per block, >= nrow (the drive-out lowers nrow, not this)
  int32_t block;      // doubles from one block to the next
  double* amat;
  double* rhs;
  const double* xlow;  // by variable index
  const double* xupp;
  int32_t* ibasis;  // by row: the basic variable
  int32_t* inonb;   // by position: the nonbasic variable
  int32_t* iatub;   // by position: 1 at the upper bound, 0 at the lower bound

  static std::ptrdiff_t offset(int32_t block, int32_t i, int32_t k) {
    return static_cast<std::ptrdiff_t>(k / kBlockColumns) * block +
           static_cast<std::ptrdiff_t>(i) * kBlockColumns + k % kBlockColumns;
  }
  // A const tableau is read only: its accessors hand out what they point to as const.
  double& at(int32_t i, int32_t k) { return amat[offset(block, i, k)]; }
  double at(int32_t i, int32_t k) const { return amat[offset(block, i, k)]; }
  // The deferred factor of position k in slot s.
  double& slot(int32_t s, int32_t k) { return at(rows_held + s, k); }
  double slot(int32_t s, int32_t k) const { return at(rows_held + s, k); }
  int32_t blocks() const { return (ntc + kBlockColumns - 1) / kBlockColumns; }
};

// The memory of a tableau of up to `rows` rows and `ntc` positions with `slots` slots for
// deferred factors per block, aligned to a 2 MiB huge page (Linux backs it by huge pages where
// the system allows it) or at least to a cache line. Every entry, padding included, starts at
// zero. Throws std::bad_alloc when the memory cannot be obtained.
class TableauStore {
 public:
  TableauStore(int32_t rows, int32_t ntc, int32_t slots);
  ~TableauStore();
  TableauStore(const TableauStore&) = delete;
  TableauStore& operator=(const TableauStore&) = delete;

  // The tableau of nrow rows (at most the store's), its entries copied from `columns` (column k
  // at columns + k * ld), with the bookkeeping arrays given.
  Tableau load(int32_t nrow, const double* columns, int32_t ld, double* rhs, const double* xlow,
               const double* xupp, int32_t* ibasis, int32_t* inonb, int32_t* iatub);

 private:
  int32_t rows_held_;
  int32_t ntc_;
  int32_t block_;
  std::size_t bytes_;
  double* amat_;
  void* mapping_ = nullptr;  // Linux: the mapping that holds amat_
  std::size_t mapped_ = 0;
};

// Copies the tableau's entries out by columns: column k to columns + k * ld.
void store_columns(const Tableau& tab, double* columns, int32_t ld);

}  // namespace dgsel

#endif  // DGSEL_LP_TABLEAU_H_
