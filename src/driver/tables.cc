/*
 * Allocates the candidate arrays zero-filled at full capacity; both groups share the
 * kMaxCandidates EBV rows.
 */
#include "driver/tables.h"

#include <cstddef>

namespace dgsel {

CandidateTable::CandidateTable() : ebv(static_cast<size_t>(kMaxCandidates) * kMaxTraits) {
  for (int g = 0; g < 2; ++g) {
    idno[g].assign(kMaxCandidates, 0);
    idorg[g].assign(kMaxCandidates, 0);
    ebvrow[g].assign(kMaxCandidates, 0);
  }
}

}  // namespace dgsel
