#include "driver/run.h"

#include <memory>
#include <string>

#include "driver/dialogue.h"
#include "driver/messages.h"
#include "driver/selection.h"
#include "textio/freefmt.h"
#include "textio/source.h"

namespace dgsel {
namespace {

constexpr std::string_view kCompleted =  // プログラムは正常終了しました.
    "\x83\x76\x83\x8d\x83\x4f\x83\x89\x83\x80\x82\xcd\x90\xb3\x8f\xed\x8f\x49\x97\xb9\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x2e";

// The run's computation once the dialogue named the files: the report written, or the outcome
// that stopped it.
Outcome select_and_write(const DialogueAnswers& fields, Diagnostics& diag) {
  std::unique_ptr<RunTables> tables;
  Outcome outcome = new_run_tables(tables, diag);
  if (outcome.ok()) outcome = read_data(fields.data_file(), *tables, diag);
  if (outcome.ok()) outcome = solve_selection_lp(*tables, diag);
  std::string report;
  if (outcome.ok()) outcome = render_report_bytes(choose_all_selected(*tables), report, diag);
  if (outcome.ok()) outcome = write_report(fields.report_file(), report, diag);
  return outcome;
}

// Ends the run with the outcome's console message, or the completion message after a run that
// wrote its report.
MaybeFatal print_end(Console& console, const Outcome& outcome) {
  if (!outcome.ok()) {
    for (const std::string& line : message_lines(outcome)) {
      if (MaybeFatal not_shown = write_console_line(console, line)) return not_shown;
    }
    return std::nullopt;
  }
  if (MaybeFatal not_shown = write_console_items(console, {})) return not_shown;
  const OutItem done = OutItem::text(kCompleted);
  return write_console_items(console, std::span<const OutItem>(&done, 1));
}

void run(std::istream& in, std::ostream& out, Diagnostics& diag) {
  Console console{in, out, &diag};
  StreamLineSource console_lines(in, "standard input", diag);
  RecordReader answers(console_lines, diag);
  DialogueAnswers fields;
  if (hold_dialogue(console, answers, fields) || print_start_time(console)) return;
  const Outcome outcome = select_and_write(fields, diag);
  if (outcome.kind != OutcomeKind::kFatal) (void)print_end(console, outcome);
}

}  // namespace

int run_program(std::istream& in, std::ostream& out, std::ostream& err) {
  Diagnostics diag(err);
  // Memory that no step of the run asked for by name: the dialogue's.
  (void)with_memory(diag, "the dialogue", [&] { run(in, out, diag); });
  finish_diagnostics(diag);
  return diag.exit_status;
}

}  // namespace dgsel
