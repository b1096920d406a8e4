#include "report/report.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "report/response.h"
#include "textio/freefmt.h"
#include "textio/items.h"
#include "textio/layout.h"

namespace dgsel {
namespace {

using Entry = LayoutEntry;

// The report file's line end, on every platform.
constexpr std::string_view kReportEol = "\r\n";

// The report's texts, Shift-JIS.
constexpr std::string_view kMaleList = "\x81\x89\x8c\xf3\x95\xe2\x8c\xc2\x91\xcc";  // ♂候補個体
constexpr std::string_view kFemaleList = "\x81\x8a\x8c\xf3\x95\xe2\x8c\xc2\x91\xcc";  // ♀候補個体
constexpr std::string_view kOneGroupList = "\x8c\xf3\x95\xe2\x8c\xc2\x91\xcc";  // 候補個体

// The column header above every list: 選抜 / 個体番号 / LP-解 / EBV1,  EBV2, ...
constexpr OutItem kColumnHeader[] = {
    OutItem::text("\x91\x49\x94\xb2"),
    OutItem::text("\x8c\xc2\x91\xcc\x94\xd4\x8d\x86"),
    OutItem::text("LP-\x89\xf0"),
    OutItem::text("EBV1,  EBV2, ..."),
};

// 形質１，形質２，...
constexpr OutItem kTraitHeader[] = {
    OutItem::text("\x8c\x60\x8e\xbf\x82\x50\x81\x43\x8c\x60\x8e\xbf\x82\x51\x81\x43..."),
};

// Value line labels: the two groups' lines and the average line carry 9 bytes, the one-group
// lines 23.
constexpr std::string_view kMaleLabel = "\x81\x89     = ";           // ♂     =
constexpr std::string_view kFemaleLabel = "\x81\x8a     = ";         // ♀     =
constexpr std::string_view kAverageLabel = "\x95\xbd\x8b\xcf   = ";  // 平均   =

struct TwoGroupBlock {
  std::string_view heading;
  Figure figure;
};

constexpr TwoGroupBlock kTwoGroupBlocks[] = {
    // 選抜個体の推定育種価の平均
    {"\x91\x49\x94\xb2\x8c\xc2\x91\xcc\x82\xcc\x90\x84\x92\xe8\x88\xe7\x8e\xed\x89\xbf\x82\xcc"
     "\x95\xbd\x8b\xcf",
     Figure::kSelectedMean},
    // 全選抜候補個体の推定育種価の平均
    {"\x91\x53\x91\x49\x94\xb2\x8c\xf3\x95\xe2\x8c\xc2\x91\xcc\x82\xcc\x90\x84\x92\xe8\x88\xe7"
     "\x8e\xed\x89\xbf\x82\xcc\x95\xbd\x8b\xcf",
     Figure::kCandidateMean},
    // 形質毎の選抜差
    {"\x8c\x60\x8e\xbf\x96\x88\x82\xcc\x91\x49\x94\xb2\x8d\xb7", Figure::kDifferential},
    // 形質毎の標準選抜差
    {"\x8c\x60\x8e\xbf\x96\x88\x82\xcc\x95\x57\x8f\x80\x91\x49\x94\xb2\x8d\xb7",
     Figure::kStandardized},
};

// 推定育種価の平均
constexpr std::string_view kOneGroupHeading =
    "\x90\x84\x92\xe8\x88\xe7\x8e\xed\x89\xbf\x82\xcc\x95\xbd\x8b\xcf";

struct OneGroupRow {
  std::string_view label;
  Figure figure;
};

constexpr OneGroupRow kOneGroupRows[] = {
    // 選抜個体             =
    {"\x91\x49\x94\xb2\x8c\xc2\x91\xcc             = ", Figure::kSelectedMean},
    // 全選抜候補個体       =
    {"\x91\x53\x91\x49\x94\xb2\x8c\xf3\x95\xe2\x8c\xc2\x91\xcc       = ", Figure::kCandidateMean},
    // 形質毎の選抜差       =
    {"\x8c\x60\x8e\xbf\x96\x88\x82\xcc\x91\x49\x94\xb2\x8d\xb7       = ", Figure::kDifferential},
    // The standard deviation line keeps the short male label of the two-group report.
    {kMaleLabel, Figure::kStandardDeviation},
    // 形質毎の標準選抜差   =
    {"\x8c\x60\x8e\xbf\x96\x88\x82\xcc\x95\x57\x8f\x80\x91\x49\x94\xb2\x8d\xb7   = ",
     Figure::kStandardized},
};

// A line holds at most this many numbers; the rest go on continuation lines that put number
// 11 in the columns of number 1.
constexpr int32_t kNumbersPerLine = 10;

// Continuation of a candidate line: the EBVs past the tenth from column 31.
constexpr Entry kCandidateContinuation[] = {
    {Entry::Kind::kBlank, 30},
    {Entry::Kind::kRepeat, kNumbersPerLine},
    {Entry::Kind::kFixed, 10, 5},
};

// A value line's continuation is a value line whose label is as many blanks.
constexpr std::string_view kLabelBlanks = "                       ";
static_assert(kLabelBlanks.size() == 23 &&
              kLabelBlanks.find_first_not_of(' ') == kLabelBlanks.npos);

struct ReportWriter {
  std::string& out;
  const ReportInput& input;
  const std::string blank_line = free_format_line({});

  void line(Layout layout, std::span<const OutItem> items) {
    write_layout(out, layout, items, kReportEol);
  }

  void blank() {
    out += blank_line;
    out += kReportEol;
  }

  void heading(std::string_view text) {
    const OutItem item = OutItem::text(text);
    line(kHeadingLayout, {&item, 1});
  }

  // The list of one group, adding the selected entries' EBVs to `sums` in list order.
  void list(std::string_view title, const GroupList& group, double* sums) {
    heading(title);
    line(kColumnHeaderLayout, kColumnHeader);
    blank();
    const int32_t ntrait = input.ntrait;
    const int32_t first_numbers = std::min(ntrait, kNumbersPerLine);
    OutItem items[3 + kNumbersPerLine];
    for (int32_t i = 0; i < group.ncand; ++i) {
      const bool selected = i < group.nsel;
      const double* ebv = input.ebv + static_cast<size_t>(group.ebv_row[i]) * input.ebv_stride;
      items[0] = OutItem::text(selected ? "S" : " ");
      items[1] = OutItem::integer(group.idno[i]);
      items[2] = OutItem::real(group.lpval[i]);
      for (int32_t t = 0; t < first_numbers; ++t) items[3 + t] = OutItem::real(ebv[t]);
      line(kCandidateLayout, {items, static_cast<size_t>(3 + first_numbers)});
      for (int32_t t0 = kNumbersPerLine; t0 < ntrait; t0 += kNumbersPerLine) {
        const int32_t count = std::min(ntrait - t0, kNumbersPerLine);
        for (int32_t t = 0; t < count; ++t) items[t] = OutItem::real(ebv[t0 + t]);
        line(kCandidateContinuation, {items, static_cast<size_t>(count)});
      }
      if (selected) add_selected(sums, ebv, ntrait);
    }
  }

  void value_line(std::string_view label, const double* figures) {
    OutItem items[1 + kNumbersPerLine];
    items[0] = OutItem::text(label);
    for (int32_t t0 = 0; t0 < input.ntrait; t0 += kNumbersPerLine) {
      const int32_t count = std::min(input.ntrait - t0, kNumbersPerLine);
      for (int32_t t = 0; t < count; ++t) items[1 + t] = OutItem::real(figures[t0 + t]);
      line(kValueLineLayout, {items, static_cast<size_t>(1 + count)});
      items[0] = OutItem::text(kLabelBlanks.substr(0, label.size()));
    }
  }

  void summary_header(std::string_view title, Layout trait_header) {
    blank();
    blank();
    heading(title);
    line(trait_header, kTraitHeader);
    blank();
  }
};

// Bytes of the candidate lines, so that the report is built without reallocation.
size_t candidate_bytes(const ReportInput& input) {
  size_t per_candidate = 0;
  for (int32_t t0 = 0; t0 < input.ntrait; t0 += kNumbersPerLine) {
    per_candidate += 30 + 10 * std::min(input.ntrait - t0, kNumbersPerLine) + kReportEol.size();
  }
  size_t count = input.groups[0].ncand;
  if (input.lptype == 0) count += input.groups[1].ncand;
  return per_candidate * count;
}

}  // namespace

std::string render_report(const ReportInput& input) {
  std::string out;
  out.reserve(candidate_bytes(input) + 16384);
  ReportWriter writer{out, input};
  ResponseMeans means;
  double figures[kReportTraits];
  const int32_t ntrait = input.ntrait;

  if (input.lptype == 0) {
    writer.list(kMaleList, input.groups[0], means.smean[0]);
    writer.blank();
    writer.blank();
    writer.list(kFemaleList, input.groups[1], means.smean[1]);
    for (int g = 0; g < 2; ++g) {
      form_means(means, g, input.ebvsum[g], input.groups[g].ncand, input.groups[g].nsel, ntrait);
    }
    for (const TwoGroupBlock& block : kTwoGroupBlocks) {
      writer.summary_header(block.heading, kTraitHeader2Layout);
      group_figure(block.figure, means, 0, input.ebvsd[0], ntrait, figures);
      writer.value_line(kMaleLabel, figures);
      group_figure(block.figure, means, 1, input.ebvsd[1], ntrait, figures);
      writer.value_line(kFemaleLabel, figures);
      average_figure(block.figure, means, input.ebvsd, ntrait, figures);
      writer.value_line(kAverageLabel, figures);
    }
    return out;
  }

  writer.list(kOneGroupList, input.groups[0], means.smean[0]);
  form_means(means, 0, input.ebvsum[0], input.groups[0].ncand, input.groups[0].nsel, ntrait);
  writer.summary_header(kOneGroupHeading, kTraitHeader1Layout);
  for (const OneGroupRow& row : kOneGroupRows) {
    group_figure(row.figure, means, 0, input.ebvsd[0], ntrait, figures);
    writer.value_line(row.label, figures);
  }
  return out;
}

}  // namespace dgsel
