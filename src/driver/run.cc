#include "driver/run.h"

#include <memory>
#include <new>

#include "driver/dialogue.h"
#include "driver/selection.h"
#include "textio/files.h"
#include "textio/freefmt.h"

namespace dgsel {
namespace {

constexpr std::string_view kCompleted =  // プログラムは正常終了しました.
    "\x83\x76\x83\x8d\x83\x4f\x83\x89\x83\x80\x82\xcd\x90\xb3\x8f\xed\x8f\x49\x97\xb9\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x2e";

void run(std::istream& in, std::ostream& out, Diagnostics& diag) {
  Console console{in, out, &diag};
  StreamLineSource console_lines(in, "standard input", diag);
  RecordReader answers(console_lines, diag);
  DialogueAnswers fields;
  hold_dialogue(console, answers, fields);
  print_start_time(console);

  const auto tables =
      needing_memory(diag, "the run's tables", [] { return std::make_unique<RunTables>(); });
  SolverContext solver{console, diag};
  const std::string_view datfil(fields.datfil.data(), fields.datfil.size());
  const auto data = needing_memory(diag, "the data file's lines",
                                   [&] { return std::make_unique<FileLineSource>(datfil, diag); });
  const std::string report = select_and_report(*data, *tables, solver);
  needing_memory(diag, "the report file", [&] {
    write_report_file(std::string_view(fields.outfil.data(), fields.outfil.size()), report, diag);
  });

  write_console_items(console, {});
  const OutItem done = OutItem::text(kCompleted);
  write_console_items(console, std::span<const OutItem>(&done, 1));
  // The normal end takes the same stop as every other, which counts the untold warnings.
  stop_run(diag);
}

}  // namespace

int run_program(std::istream& in, std::ostream& out, std::ostream& err) {
  Diagnostics diag(err);
  try {
    try {
      run(in, out, diag);
    } catch (const std::bad_alloc&) {
      fatal(diag, DiagKind::kNoMemory, "the dialogue");
    }
  } catch (const RunStopped&) {
  }
  return diag.exit_status;
}

}  // namespace dgsel
