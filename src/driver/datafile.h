// Reading the data file: run parameters, desired gains, counts and every candidate's
// identification number and EBVs, with the checks that end a run on bad data.
#ifndef DGSEL_DRIVER_DATAFILE_H_
#define DGSEL_DRIVER_DATAFILE_H_

#include "driver/outcome.h"
#include "driver/tables.h"
#include "textio/diag.h"
#include "textio/source.h"

namespace dgsel {

// Reads the open data file `data` to its last candidate record, leaving it open. Fills
// `params` (with the reference trait iref), `candidates` (group 1's EBVs in rows
// 0..ncand1-1, group 2's in the rows after them) and `stats`. Ends with kDone when every
// check has passed, kDataCheck naming the first check that failed, or kFatal when a read
// cannot go on (the file ends early or cannot be read, the tenth error of one kind).
Outcome read_data_file(LineSource& data, RunParams& params, CandidateTable& candidates,
                       TraitStats& stats, Diagnostics& diag);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_DATAFILE_H_
