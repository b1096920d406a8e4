#include "lp/tableau.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace dgsel {
namespace {

#if defined(__linux__)
// Most exchange steps read a line or a few of every block (1.75 KiB apart at full scale), and
// every full pass reads the tableau whole: in 4 KiB pages the full-scale tableau needs more
// address translations than the processor keeps, and the strided passes wait on them; in
// 2 MiB pages it needs a dozen. The memory is mapped with room to align it to a huge page, and
// the system asked for huge pages before the first touch, so that the pages are huge from the
// start (where the system grants them; otherwise they are ordinary pages and nothing else
// changes). Mapped memory starts at zero.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Mapping {
  void* base;
  std::size_t length;
};

double* map_aligned(std::size_t bytes, Mapping& mapping) {
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  mapping.length = rounded + kHugePage;
  mapping.base =
      mmap(nullptr, mapping.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping.base == MAP_FAILED) throw std::bad_alloc();
  const auto at = reinterpret_cast<std::uintptr_t>(mapping.base);
  auto* aligned = reinterpret_cast<char*>((at + kHugePage - 1) / kHugePage * kHugePage);
  madvise(aligned, rounded, MADV_HUGEPAGE);
  return reinterpret_cast<double*>(aligned);
}
#else
constexpr std::size_t kCacheLine = 64;
#endif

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
#if defined(__linux__)
  Mapping mapping{};
  amat_ = map_aligned(bytes_, mapping);
  mapping_ = mapping.base;
  mapped_ = mapping.length;
#else
  amat_ = static_cast<double*>(::operator new (bytes_, std::align_val_t{kCacheLine}));
  std::memset(amat_, 0, bytes_);
#endif
}

TableauStore::~TableauStore() {
#if defined(__linux__)
  munmap(mapping_, mapped_);
#else
  ::operator delete (amat_, std::align_val_t{kCacheLine});
#endif
}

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
