// Choosing the selected individuals and writing the report.
#ifndef DGSEL_REPORT_REPORT_H_
#define DGSEL_REPORT_REPORT_H_

#include <cstdint>
#include <string>

namespace dgsel {

// Traits the report's tables hold room for.
inline constexpr int kReportTraits = 20;

// One group's list: three parallel columns over positions 0..ncand-1, permuted together.
struct GroupList {
  int32_t* idno;      // identification numbers, in data-file order until chosen
  double* lpval;      // LP values, same order
  int32_t* ebv_row;   // 0-based EBV row of each entry; filled by choose_selected
  int32_t first_row;  // EBV row of the group's first candidate in file order
  int32_t ncand;
  int32_t nsel;
};

// Orders the group into its list: by LP value, the top and zero blocks by identification
// number. Positions 0..nsel-1 are then the selected individuals. Each entry carries its own
// EBV row, so the report shows every candidate's own EBVs whatever the order of the numbers.
void choose_selected(GroupList& group);

// What the report reads of the run.
struct ReportInput {
  int32_t lptype;       // 0: male and female groups, 1: one group
  int32_t ntrait;       // 1..kReportTraits
  GroupList groups[2];  // chosen lists; group 2 only for lptype 0
  const double* ebv;    // trait t (1-based) of row r at ebv[r * ebv_stride + t - 1]
  int32_t ebv_stride;
  const double (*ebvsum)[kReportTraits];  // per group and trait: sum of all candidates' EBVs
  const double (*ebvsd)[kReportTraits];   // per group and trait: standard deviation (divisor n)
};

// The whole report file's bytes, every line ended by CR LF.
std::string render_report(const ReportInput& input);

}  // namespace dgsel

#endif  // DGSEL_REPORT_REPORT_H_
