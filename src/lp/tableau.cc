#include "lp/tableau.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace dgsel {
namespace {

constexpr std::size_t kCacheLine = 64;

}  // namespace

TableauStore::TableauStore(int32_t rows, int32_t ntc, int32_t slots)
    : rows_held_(std::max(rows, 1)),
      ntc_(ntc),
      block_((rows_held_ + std::max(slots, 0)) * kBlockColumns),
      bytes_(0),
      amat_(nullptr) {
  const std::size_t blocks =
      (static_cast<std::size_t>(std::max(ntc, 0)) + kBlockColumns - 1) / kBlockColumns;
  bytes_ = std::max<std::size_t>(blocks, 1) * static_cast<std::size_t>(block_) * sizeof(double);
  amat_ = static_cast<double*>(::operator new (bytes_, std::align_val_t{kCacheLine}));
  std::memset(amat_, 0, bytes_);
}

TableauStore::~TableauStore() { ::operator delete (amat_, std::align_val_t{kCacheLine}); }

Tableau TableauStore::load(int32_t nrow, const double* columns, int32_t ld, double* rhs,
                           const double* xlow, const double* xupp, int32_t* ibasis, int32_t* inonb,
                           int32_t* iatub) {
  Tableau tab{nrow, ntc_, rows_held_, block_, amat_, rhs, xlow, xupp, ibasis, inonb, iatub};
  for (int32_t k = 0; k < ntc_; ++k) {
    const double* col = columns + static_cast<std::ptrdiff_t>(k) * ld;
    for (int32_t i = 0; i < nrow; ++i) tab.at(i, k) = col[i];
  }
  return tab;
}

void store_columns(const Tableau& tab, double* columns, int32_t ld) {
  for (int32_t k = 0; k < tab.ntc; ++k) {
    double* col = columns + static_cast<std::ptrdiff_t>(k) * ld;
    for (int32_t i = 0; i < tab.nrow; ++i) col[i] = tab.at(i, k);
  }
}

}  // namespace dgsel
