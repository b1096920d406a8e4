// The selection response figures of the report's summary lines.
//
// The printed digits depend on the order of the operations, so every figure is formed
// exactly as written here; nothing is tested for validity, and a standard deviation of 0 or
// NaN simply gives non-finite standardized figures.
#ifndef DGSEL_REPORT_RESPONSE_H_
#define DGSEL_REPORT_RESPONSE_H_

#include <cstdint>

#include "report/report.h"

namespace dgsel {

// Per group (0: group 1, 1: group 2) and trait (0-based). `smean` holds the sums of the
// selected individuals' EBVs until form_means turns them into means.
struct ResponseMeans {
  double smean[2][kReportTraits] = {};
  double amean[2][kReportTraits] = {};
};

// What one summary line shows, trait by trait.
enum class Figure {
  kSelectedMean,       // smean
  kCandidateMean,      // amean
  kDifferential,       // smean - amean
  kStandardized,       // (smean - amean) / ebvsd
  kStandardDeviation,  // ebvsd
};

// Adds one selected entry's EBVs of traits 1..ntrait (ebv[0..ntrait-1]) to `sums`, so that
// the sums grow in list order.
void add_selected(double* sums, const double* ebv, int32_t ntrait);

// smean = sum / nsel and amean = ebvsum / ncand for the group's traits 1..ntrait.
void form_means(ResponseMeans& means, int group, const double* ebvsum, int32_t ncand, int32_t nsel,
                int32_t ntrait);

// The figure of one group for traits 1..ntrait into out[0..ntrait-1].
void group_figure(Figure figure, const ResponseMeans& means, int group, const double* ebvsd,
                  int32_t ntrait, double* out);

// The two groups weighed equally (divisor 2, whatever the group sizes): (group 2 + group 1)
// / 2 for the means, ((smean2 + smean1) - (amean2 + amean1)) / 2 for the differential,
// (standardized 1 + standardized 2) / 2 for the standardized differential.
void average_figure(Figure figure, const ResponseMeans& means, const double (*ebvsd)[kReportTraits],
                    int32_t ntrait, double* out);

}  // namespace dgsel

#endif  // DGSEL_REPORT_RESPONSE_H_
