// Expected console output of the program, built from readable UTF-8 texts.
#ifndef DGSEL_TESTS_E2E_EXPECT_H_
#define DGSEL_TESTS_E2E_EXPECT_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "e2e/harness.h"
#include "test_console.h"

namespace dgsel::testing {

// Free-format console lines: each text gets its leading blank and the console line end.
inline std::string lines(std::initializer_list<std::string_view> utf8_texts) {
  std::string out;
  for (std::string_view text : utf8_texts) {
    out += ' ';
    out += sjis(text);
    out += console_eol();
  }
  return out;
}

inline const std::string kAskData = lines({"データファイル名を入力して下さい."});
inline const std::string kNotFound = lines({"ファイルが見つかりません."});
inline const std::string kAskReport = lines({"出力ファイル名を入力して下さい."});
inline const std::string kAskOverwrite = lines({"同名のファイルがあります. 上書きしますか.(Y/N)"});
inline const std::string kCompleted = lines({"", "プログラムは正常終了しました."});

// Marks where the start time stamp stands in an expected output.
inline const std::string kTimeStamp = "<time stamp>\n";

// True for a 47-byte start time stamp line: " 演算開始時刻  =  2007年11月12日09時05分07.12秒".
inline bool is_time_stamp(std::string_view line) {
  static const std::string label = sjis(" 演算開始時刻  =  ");
  static const std::string units[] = {sjis("年"), sjis("月"), sjis("日"),
                                      sjis("時"), sjis("分"), sjis("秒")};
  if (line.size() != 47 || line.substr(0, 18) != label) return false;
  const auto digits = [&](size_t at, size_t count) {
    for (size_t i = at; i < at + count; ++i) {
      if (line[i] < '0' || line[i] > '9') return false;
    }
    return true;
  };
  const size_t unit_at[] = {22, 26, 30, 34, 38, 45};
  for (int u = 0; u < 6; ++u) {
    if (line.substr(unit_at[u], 2) != units[u]) return false;
  }
  return digits(18, 4) && digits(24, 2) && digits(28, 2) && digits(32, 2) && digits(36, 2) &&
         digits(40, 2) && line[42] == '.' && digits(43, 2);
}

// The console output with its one time stamp line (if it has a well-formed one) replaced by
// kTimeStamp, so that it compares with an expected output.
inline std::string with_time_stamp_marked(const std::string& out) {
  const std::string eol(console_eol());
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find(eol, start);
    if (end == std::string::npos) break;
    if (is_time_stamp(std::string_view(out).substr(start, end - start))) {
      return out.substr(0, start) + kTimeStamp + out.substr(end + eol.size());
    }
    start = end + eol.size();
  }
  return out;
}

}  // namespace dgsel::testing

#endif  // DGSEL_TESTS_E2E_EXPECT_H_
