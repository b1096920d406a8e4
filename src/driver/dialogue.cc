/*
 * Holds the opening conversation on the console and prints the start time. hold_dialogue asks for
 * the data file and the report file until both names can be used, going through ask, which pairs a
 * prompt with the reading of its answer. The answers stay in the caller's DialogueAnswers as
 * blank-padded fields, from which the file names are cut when needed. A console or input failure
 * ends the work at once and is handed back as a MaybeFatal.
 */
#include "driver/dialogue.h"

#include <string>
#include <string_view>

#include "textio/clock.h"
#include "textio/files.h"
#include "textio/layout.h"

namespace dgsel {
namespace {

// Console texts, Shift-JIS.
constexpr std::string_view kAskDataFile =  // データファイル名を入力して下さい.
    "\x83\x66\x81\x5b\x83\x5e\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xf0\x93\xfc\x97\xcd"
    "\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x2e";
constexpr std::string_view kFileNotFound =  // ファイルが見つかりません.
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9"
    "\x82\xf1\x2e";
constexpr std::string_view kAskReportFile =  // 出力ファイル名を入力して下さい.
    "\x8f\x6f\x97\xcd\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xf0\x93\xfc\x97\xcd\x82\xb5"
    "\x82\xc4\x89\xba\x82\xb3\x82\xa2\x2e";
// A hex escape takes in all hex digits that follow it, so plain text may come directly after one
// only if it starts with another character, as the parenthesis does here.
constexpr std::string_view kAskOverwrite =  // 同名のファイルがあります. 上書きしますか.(Y/N)
    "\x93\xaf\x96\xbc\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc"
    "\x82\xb7\x2e\x20\x8f\xe3\x8f\x91\x82\xab\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x2e(Y/N)";

constexpr std::string_view kStartLabel =  //  演算開始時刻  =  (18 bytes)
    "\x20\x89\x89\x8e\x5a\x8a\x4a\x8e\x6e\x8e\x9e\x8d\x8f\x20\x20\x3d\x20\x20";
constexpr std::string_view kYear = "\x94\x4e";    // 年
constexpr std::string_view kMonth = "\x8c\x8e";   // 月
constexpr std::string_view kDay = "\x93\xfa";     // 日
constexpr std::string_view kHour = "\x8e\x9e";    // 時
constexpr std::string_view kMinute = "\x95\xaa";  // 分
constexpr std::string_view kSecond = "\x95\x62";  // 秒

MaybeFatal say(Console& console, std::string_view text) {
  const OutItem item = OutItem::text(text);
  return write_console_items(console, std::span<const OutItem>(&item, 1));
}

// Prints `prompt` and reads the answer into `field`.
MaybeFatal ask(Console& console, std::string_view prompt, RecordReader& answers, char* field,
               int length) {
  // If the prompt cannot be shown, no answer is read.
  if (MaybeFatal not_shown = say(console, prompt)) return not_shown;
  return answers.reading([&] {
    answers.begin();
    answers.text(field, length);
  });
}

}  // namespace

// Cuts the trailing blanks but keeps leading and inner ones; a field of blanks gives an empty
// name. The result is a view into the field, so it must not be used after the field is overwritten
// or gone.
std::string_view DialogueAnswers::field_name(const std::array<char, kFileNameField>& field) {
  const std::string_view content(field.data(), field.size());
  const size_t last = content.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : content.substr(0, last + 1);
}

MaybeFatal hold_dialogue(Console& console, RecordReader& answers, DialogueAnswers& fields) {
  for (;;) {
    if (MaybeFatal stop = ask(console, kAskDataFile, answers, fields.datfil.data(), kFileNameField))
      return stop;
    // A missing data file repeats the first question alone, before any report file is asked for.
    if (!file_exists(fields.data_file())) {
      if (MaybeFatal stop = say(console, kFileNotFound)) return stop;
      continue;
    }
    if (MaybeFatal stop =
            ask(console, kAskReportFile, answers, fields.outfil.data(), kFileNameField))
      return stop;
    // A new report name needs no consent, so the dialogue ends here without the overwrite
    // question.
    if (!file_exists(fields.report_file())) return std::nullopt;
    if (MaybeFatal stop = ask(console, kAskOverwrite, answers, &fields.overwrite, 1)) return stop;
    // Just N or n refuses; any other character lets the report replace the file. A refusal goes
    // back to the top, so the data file is asked for again too.
    if (fields.overwrite != 'N' && fields.overwrite != 'n') return std::nullopt;
  }
}

MaybeFatal print_start_time(Console& console) {
  // The clock is read once, so that date and time belong to the same moment; the views below point
  // into this object.
  const LocalTime now = local_time_now();
  const std::string_view date(now.date.data(), now.date.size());
  const std::string_view time(now.time.data(), now.time.size());
  // The seconds show two decimals cut from the milliseconds.
  const OutItem items[] = {
      OutItem::text(kStartLabel), OutItem::text(date.substr(0, 4)),
      OutItem::text(kYear),       OutItem::text(date.substr(4, 2)),
      OutItem::text(kMonth),      OutItem::text(date.substr(6, 2)),
      OutItem::text(kDay),        OutItem::text(time.substr(0, 2)),
      OutItem::text(kHour),       OutItem::text(time.substr(2, 2)),
      OutItem::text(kMinute),     OutItem::text(time.substr(4, 5)),
      OutItem::text(kSecond),
  };
  std::string line;
  // The items must stand in the order of the printed line. A time of 123456.789 gives hour 12,
  // minute 34 and seconds 56.78.
  write_layout(line, kTimeStampLayout, items, kConsoleEol);
  console.out << line;
  return flush_console(console);
}

}  // namespace dgsel
