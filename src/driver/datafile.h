// Reading the data file: run parameters, desired gains, counts and every candidate's
// identification number and EBVs, with the checks that stop a run on bad data.
#ifndef DGSEL_DRIVER_DATAFILE_H_
#define DGSEL_DRIVER_DATAFILE_H_

#include "driver/tables.h"
#include "textio/console.h"
#include "textio/diag.h"
#include "textio/source.h"

namespace dgsel {

// Reads the open data file `data` to its last candidate record and closes it. Fills
// `params` (with the reference trait iref), `candidates` (group 1's EBVs in rows
// 0..ncand1-1, group 2's in the rows after them) and `stats`. Returns only when every check
// has passed; otherwise the check's message is written on the console and the run is
// stopped. A file that ends early stops the run with the end-of-input diagnostic.
void read_data_file(LineSource& data, RunParams& params, CandidateTable& candidates,
                    TraitStats& stats, Console& console, Diagnostics& diag);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_DATAFILE_H_
