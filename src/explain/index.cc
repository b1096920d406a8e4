/*
 * Returns a value-initialised SelectionIndex for all input, reading neither argument.
 */
#include "explain/index.h"

namespace dgsel {

SelectionIndex selection_index(const RunTables&, const std::vector<int32_t>&) { return {}; }

}  // namespace dgsel
