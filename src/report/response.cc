/*
 * Turns summed EBVs into the report's summary figures. For each group the caller first runs
 * add_selected over the selected entries, then form_means once; group_figure and average_figure
 * only read the means after that. Arrays are indexed by trait from 0, and `ntrait` must not exceed
 * kReportTraits.
 */
#include "report/response.h"

namespace dgsel {

void add_selected(double* sums, const double* ebv, int32_t ntrait) {
  for (int32_t t = 0; t < ntrait; ++t) sums[t] += ebv[t];
}

void form_means(ResponseMeans& means, int group, const double* ebvsum, int32_t ncand, int32_t nsel,
                int32_t ntrait) {
  // As doubles, so that the divisions below are not integer ones and a count of 0 gives a
  // non-finite mean instead of an integer division by zero.
  const double candidates = ncand;
  const double selected = nsel;
  for (int32_t t = 0; t < ntrait; ++t) {
    means.amean[group][t] = ebvsum[t] / candidates;
    // Overwrites the sum in place: 5 + 4 = 9 over 2 selected becomes 4.5. A second call for the
    // same group would divide again.
    means.smean[group][t] = means.smean[group][t] / selected;
  }
}

void group_figure(Figure figure, const ResponseMeans& means, int group, const double* ebvsd,
                  int32_t ntrait, double* out) {
  const double* smean = means.smean[group];
  const double* amean = means.amean[group];
  for (int32_t t = 0; t < ntrait; ++t) {
    switch (figure) {
      case Figure::kSelectedMean:
        out[t] = smean[t];
        break;
      case Figure::kCandidateMean:
        out[t] = amean[t];
        break;
      case Figure::kDifferential:
        out[t] = smean[t] - amean[t];
        break;
      case Figure::kStandardized:
        out[t] = (smean[t] - amean[t]) / ebvsd[t];
        break;
      case Figure::kStandardDeviation:
        out[t] = ebvsd[t];
        break;
    }
  }
}

void average_figure(Figure figure, const ResponseMeans& means, const double (*ebvsd)[kReportTraits],
                    int32_t ntrait, double* out) {
  if (figure == Figure::kDifferential) {
    // Not the mean of the two differentials: the sums of the means are differenced.
    for (int32_t t = 0; t < ntrait; ++t) {
      out[t] =
          ((means.smean[1][t] + means.smean[0][t]) - (means.amean[1][t] + means.amean[0][t])) / 2.0;
    }
    return;
  }
  double male[kReportTraits];
  double female[kReportTraits];
  group_figure(figure, means, 0, ebvsd[0], ntrait, male);
  group_figure(figure, means, 1, ebvsd[1], ntrait, female);
  // The operand order is kept as in the formulas: with two NaNs it decides the printed sign.
  for (int32_t t = 0; t < ntrait; ++t) {
    out[t] =
        figure == Figure::kStandardized ? (male[t] + female[t]) / 2.0 : (female[t] + male[t]) / 2.0;
  }
}

}  // namespace dgsel
