// The run's shared tables: parameters, candidates and their statistics. The run driver owns
// them and hands them to each phase.
#ifndef DGSEL_DRIVER_TABLES_H_
#define DGSEL_DRIVER_TABLES_H_

#include <array>
#include <cstdint>
#include <vector>

namespace dgsel {

inline constexpr int kMaxTraits = 20;
inline constexpr int kMaxCandidates = 100000;

// Group index 0 is group 1 (the male group of LP type 0, the only group of LP type 1),
// index 1 is group 2 (the female group).
struct RunParams {
  int32_t lptype = 0;
  int32_t ntrait = 0;
  std::array<double, kMaxTraits> dgain{};
  int32_t iref = 0;  // 1-based
  std::array<int32_t, 2> ncand{};
  std::array<int32_t, 2> nsel{};

  // Groups the run selects from: 2 for LP type 0, 1 for LP type 1.
  int groups() const { return lptype == 0 ? 2 : 1; }
};

struct CandidateTable {
  CandidateTable();

  std::array<std::vector<int32_t>, 2> idno;    // per group, read order; later list order
  std::array<std::vector<int32_t>, 2> idorg;   // per group, data-file order, never reordered
  std::array<std::vector<int32_t>, 2> ebvrow;  // per group and list position: EBV row
  std::vector<double> ebv;  // kMaxCandidates rows of kMaxTraits; group 2's rows follow group 1's
};

struct TraitStats {
  double ebvsum[2][kMaxTraits] = {};
  double ebvssq[2][kMaxTraits] = {};
  double ebvsd[2][kMaxTraits] = {};
};

}  // namespace dgsel

#endif  // DGSEL_DRIVER_TABLES_H_
