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

void say(Console& console, std::string_view text) {
  const OutItem item = OutItem::text(text);
  write_console_items(console, std::span<const OutItem>(&item, 1));
}

void ask(RecordReader& answers, char* field, int length) {
  answers.begin();
  answers.text(field, length);
}

std::string_view as_view(const std::array<char, kFileNameField>& field) {
  return std::string_view(field.data(), field.size());
}

}  // namespace

void hold_dialogue(Console& console, RecordReader& answers, DialogueAnswers& fields) {
  for (;;) {
    say(console, kAskDataFile);
    ask(answers, fields.datfil.data(), kFileNameField);
    if (!file_exists(as_view(fields.datfil))) {
      say(console, kFileNotFound);
      continue;
    }
    say(console, kAskReportFile);
    ask(answers, fields.outfil.data(), kFileNameField);
    if (!file_exists(as_view(fields.outfil))) return;
    say(console, kAskOverwrite);
    ask(answers, &fields.overwrite, 1);
    if (fields.overwrite != 'N' && fields.overwrite != 'n') return;
  }
}

void print_start_time(Console& console) {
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
  write_layout(line, kTimeStampLayout, items, kConsoleEol);
  console.out << line;
  flush_console(console);
}

}  // namespace dgsel
