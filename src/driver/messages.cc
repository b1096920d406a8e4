/*
 * Turns an outcome that ended a run early into the console lines shown for it. message_lines picks
 * by outcome kind and passes a failed data check on to data_check_lines. Both build their result
 * through lines, which formats each row of items with free_format_line, so the leading blank and
 * the spacing are made there and not held in the texts. The texts are constant Shift-JIS bytes,
 * written as escapes so that they do not depend on the encoding of the source file; the comment
 * beside an escaped text gives its reading.
 */
#include "driver/messages.h"

#include <initializer_list>
#include <span>
#include <string_view>

#include "textio/freefmt.h"
#include "textio/items.h"

namespace dgsel {
namespace {

// The data checks' texts, Shift-JIS.
constexpr std::string_view kLpTypeIs = "LP\x82\xcc\x8e\xed\x97\xde\x82\xaa";  // LPの種類が
// Kept apart from kLpTypeIs because the LP type that was read is printed between the two.
constexpr std::string_view kLpTypeIsTail =
    "\x82\xc9\x82\xc8\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e";  // になっています.
constexpr std::string_view kLpTypeValues =  // LPの種類は 0 または 1 です.
    "LP\x82\xcc\x8e\xed\x97\xde\x82\xcd 0 \x82\xdc\x82\xbd\x82\xcd 1 \x82\xc5\x82\xb7\x2e";
constexpr std::string_view kTooFewTraits =  // 形質数は２以上必要です.
    "\x8c\x60\x8e\xbf\x90\x94\x82\xcd\x82\x51\x88\xc8\x8f\xe3\x95\x4b\x97\x76\x82\xc5\x82\xb7\x2e";
constexpr std::string_view kTooManyTraits =  // 形質数が制限を超えています.
    "\x8c\x60\x8e\xbf\x90\x94\x82\xaa\x90\xa7\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2"
    "\x82\xdc\x82\xb7\x2e";
constexpr std::string_view kGainsAllZero =  // 希望改良量がすべて０です.
    "\x8a\xf3\x96\x5d\x89\xfc\x97\xc7\x97\xca\x82\xaa\x82\xb7\x82\xd7\x82\xc4\x82\x4f\x82\xc5"
    "\x82\xb7\x2e";
constexpr std::string_view kTooManyCandidates =  // 選抜候補個体数が制限を超えています.
    "\x91\x49\x94\xb2\x8c\xf3\x95\xe2\x8c\xc2\x91\xcc\x90\x94\x82\xaa\x90\xa7\x8c\xc0\x82\xf0"
    "\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e";
constexpr std::string_view kSelectionTooLarge =  // 選抜個体数が選抜候補個体数を超えています.
    "\x91\x49\x94\xb2\x8c\xc2\x91\xcc\x90\x94\x82\xaa\x91\x49\x94\xb2\x8c\xf3\x95\xe2\x8c\xc2"
    "\x91\xcc\x90\x94\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e";
constexpr std::string_view kSelectionBelowOne =  // 選抜個体数は１以上必要です.
    "\x91\x49\x94\xb2\x8c\xc2\x91\xcc\x90\x94\x82\xcd\x82\x50\x88\xc8\x8f\xe3\x95\x4b\x97\x76"
    "\x82\xc5\x82\xb7\x2e";
// Ends with the label for an identification number; the candidate's id follows as a separate
// integer item, as it does after kOverflow.
constexpr std::string_view kNonFiniteEbv =  // 数値でない値があります. 個体番号
    "\x90\x94\x92\x6c\x82\xc5\x82\xc8\x82\xa2\x92\x6c\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7"
    "\x2e\x20\x8c\xc2\x91\xcc\x94\xd4\x8d\x86";
constexpr std::string_view kNonFiniteGain =  // 希望改良量に数値でない値があります.
    "\x8a\xf3\x96\x5d\x89\xfc\x97\xc7\x97\xca\x82\xc9\x90\x94\x92\x6c\x82\xc5\x82\xc8\x82\xa2"
    "\x92\x6c\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x2e";

// The solve's texts, Shift-JIS.
// 反復回数が制限を超えた (Phase 1) !
constexpr std::string_view kPhase1Limit =
    "\x94\xbd\x95\x9c\x89\xf1\x90\x94\x82\xaa\x90\xa7\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xbd"
    " (Phase 1) !";
// 反復回数が制限を超えた (Phase 2) !
constexpr std::string_view kPhase2Limit =
    "\x94\xbd\x95\x9c\x89\xf1\x90\x94\x82\xaa\x90\xa7\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xbd"
    " (Phase 2) !";
// Plain ASCII, so it needs no escapes. The iteration count of phase 1 is printed behind it: with 2
// iterations the line is " NO FEASIBLE SOLUTION ! 2".
constexpr std::string_view kNoFeasible = "NO FEASIBLE SOLUTION !";
// 値が大きすぎて計算できません. 個体番号
constexpr std::string_view kOverflow =
    "\x92\x6c\x82\xaa\x91\xe5\x82\xab\x82\xb7\x82\xac\x82\xc4\x8c\x76\x8e\x5a\x82\xc5\x82\xab"
    "\x82\xdc\x82\xb9\x82\xf1\x2e\x20\x8c\xc2\x91\xcc\x94\xd4\x8d\x86";
// 解が制約を満たしません (数値誤差) !
constexpr std::string_view kBrokenSolution =
    "\x89\xf0\x82\xaa\x90\xa7\x96\xf1\x82\xf0\x96\x9e\x82\xbd\x82\xb5\x82\xdc\x82\xb9\x82\xf1"
    "\x20\x28\x90\x94\x92\x6c\x8c\xeb\x8d\xb7\x29\x20\x21";

using Lines = std::vector<std::string>;

// The outer list holds the lines and each inner list the items of one line, so {{a, b}, {c}} gives
// two lines, the first with two items. The lists' storage lives only until the call ends; that is
// enough, because the items are formatted into strings here and no span is kept.
Lines lines(std::initializer_list<std::initializer_list<OutItem>> items) {
  Lines out;
  for (const auto& line : items) {
    out.push_back(free_format_line(std::span<const OutItem>(line.begin(), line.size())));
  }
  return out;
}

// The double braces matter: one line that holds one item.
Lines text_line(std::string_view text) { return lines({{OutItem::text(text)}}); }

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// DataCheck added without its text. Of the failure's fields only value and id are ever printed;
// group and trait do not appear in the lines.
Lines data_check_lines(const DataCheckFailure& failure) {
  switch (failure.check) {
    // The one check with two lines: the first shows the LP type found, the second the values
    // allowed. The value field is 64 bits wide and is narrowed to 32 for the integer item.
    case DataCheck::kLpType:
      return lines(
          {{OutItem::text(kLpTypeIs), OutItem::integer(static_cast<int32_t>(failure.value)),
            OutItem::text(kLpTypeIsTail)},
           {OutItem::text(kLpTypeValues)}});
    case DataCheck::kTooFewTraits:
      return text_line(kTooFewTraits);
    case DataCheck::kTooManyTraits:
      return text_line(kTooManyTraits);
    case DataCheck::kGainsAllZero:
      return text_line(kGainsAllZero);
    case DataCheck::kTooManyCandidates:
      return text_line(kTooManyCandidates);
    case DataCheck::kSelectionTooLarge:
      return text_line(kSelectionTooLarge);
    case DataCheck::kSelectionBelowOne:
      return text_line(kSelectionBelowOne);
    case DataCheck::kNonFiniteGain:
      return text_line(kNonFiniteGain);
    case DataCheck::kNonFiniteEbv:
      return lines({{OutItem::text(kNonFiniteEbv), OutItem::integer(failure.id)}});
  }
  // Reached only by a value that is none of the enumerators; it gives no lines.
  return {};
}

}  // namespace

// Reads only the fields that belong to the outcome's kind; the others hold their defaults and mean
// nothing here.
std::vector<std::string> message_lines(const Outcome& outcome) {
  switch (outcome.kind) {
    case OutcomeKind::kDataCheck:
      return data_check_lines(outcome.data_check);
    case OutcomeKind::kInfeasible:
      return lines({{OutItem::text(kNoFeasible), OutItem::integer(outcome.phase1_iterations)}});
    case OutcomeKind::kIterationLimit:
      // A phase other than 1 gets the phase 2 text, so the outcome must carry its phase: the
      // default 0 would print as phase 2.
      return text_line(outcome.phase == 1 ? kPhase1Limit : kPhase2Limit);
    case OutcomeKind::kOverflow:
      return lines({{OutItem::text(kOverflow), OutItem::integer(outcome.id)}});
    case OutcomeKind::kBrokenSolution:
      return text_line(kBrokenSolution);
    // Listed by name and not left to a default, so that a new kind has to be placed on purpose.
    // Both fall through to the empty result.
    case OutcomeKind::kDone:
    case OutcomeKind::kFatal:
      break;
  }
  return {};
}

}  // namespace dgsel
