#include "driver/run.h"

#include <memory>
#include <new>

#include "driver/datafile.h"
#include "driver/dialogue.h"
#include "report/report.h"
#include "textio/files.h"
#include "textio/freefmt.h"

namespace dgsel {
namespace {

constexpr std::string_view kCompleted =  // プログラムは正常終了しました.
    "\x83\x76\x83\x8d\x83\x4f\x83\x89\x83\x80\x82\xcd\x90\xb3\x8f\xed\x8f\x49\x97\xb9\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x2e";

GroupList group_list(RunTables& tables, int group) {
  const RunParams& p = tables.params;
  return GroupList{tables.candidates.idno[group].data(),
                   tables.lp.lpval[group].data(),
                   tables.candidates.ebvrow[group].data(),
                   group == 0 ? 0 : p.ncand[0],
                   p.ncand[group],
                   p.nsel[group]};
}

// Runs one step of the run. Memory that the step cannot obtain is a fatal diagnostic that
// names what the memory was for.
template <typename Step>
decltype(auto) needing_memory(Diagnostics& diag, std::string_view what, Step&& step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    fatal(diag, DiagKind::kNoMemory, what);
  }
}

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
  FileLineSource data(datfil, diag);
  const std::string report = select_and_report(data, *tables, solver);
  write_report_file(std::string_view(fields.outfil.data(), fields.outfil.size()), report, diag);

  write_console_items(console, {});
  const OutItem done = OutItem::text(kCompleted);
  write_console_items(console, std::span<const OutItem>(&done, 1));
  stop_run(diag);
}

}  // namespace

SelectionInput selection_input(const RunTables& tables) {
  const RunParams& p = tables.params;
  return SelectionInput{p.lptype,
                        p.ntrait,
                        p.dgain.data(),
                        p.iref,
                        {p.ncand[0], p.ncand[1]},
                        {p.nsel[0], p.nsel[1]},
                        tables.candidates.ebv.data(),
                        kMaxTraits,
                        {tables.candidates.idorg[0].data(), tables.candidates.idorg[1].data()}};
}

ReportInput report_input(RunTables& tables) {
  return ReportInput{tables.params.lptype,
                     tables.params.ntrait,
                     {group_list(tables, 0), group_list(tables, 1)},
                     tables.candidates.ebv.data(),
                     kMaxTraits,
                     tables.stats.ebvsum,
                     tables.stats.ebvsd};
}

std::string select_and_report(LineSource& data, RunTables& tables, SolverContext& solver) {
  Diagnostics& diag = solver.diag;
  needing_memory(diag, "the data file's lines", [&] {
    read_data_file(data, tables.params, tables.candidates, tables.stats, solver.console, diag);
  });
  needing_memory(diag, "the solver's work arrays",
                 [&] { solve_selection(selection_input(tables), tables.lp, solver); });
  ReportInput report = report_input(tables);
  for (int g = 0; g < tables.params.groups(); ++g) choose_selected(report.groups[g]);
  return needing_memory(diag, "the report", [&] { return render_report(report); });
}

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
