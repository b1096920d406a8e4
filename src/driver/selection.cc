/*
 * Joins the phases of a run over one RunTables: reading fills it, the solve adds LP values, the
 * choice orders the lists and the report is rendered from them. The phases do not see RunTables
 * itself; they get views with pointers into it, made just before each call. Steps that allocate
 * run inside with_memory, so a lack of memory comes back as a kFatal outcome like other failures.
 */
#include "driver/selection.h"

#include "driver/datafile.h"
#include "textio/files.h"

namespace dgsel {
namespace {

// The fourth value counts the candidates of the groups before this one: with 6 and 7 candidates it
// is 0 for group 0 and 6 for group 1. The pointers lead into the tables, so ordering a list
// through them reorders the tables themselves.
GroupList group_list(RunTables& tables, int group) {
  const RunParams& p = tables.params;
  return GroupList{tables.candidates.idno[group].data(),
                   tables.lp.lpval[group].data(),
                   tables.candidates.ebvrow[group].data(),
                   group == 0 ? 0 : p.ncand[0],
                   p.ncand[group],
                   p.nsel[group]};
}

// Runs `step`, which returns an Outcome; memory it cannot obtain ends it with the fatal
// diagnostic naming `what`.
template <typename Step>
Outcome needing_memory(Diagnostics& diag, std::string_view what, Step&& step) {
  // Assigned inside the lambda, since with_memory hands back only the memory diagnostic. If there
  // is one, it replaces whatever the step had set.
  Outcome outcome;
  if (MaybeFatal no_memory = with_memory(diag, what, [&] { outcome = step(); })) {
    return fatal_outcome(std::move(*no_memory));
  }
  return outcome;
}

// Shared by both read_data overloads, so a lack of memory names the same thing whichever of them
// meets it.
constexpr std::string_view kDataLines = "the data file's lines";

}  // namespace

Outcome new_run_tables(std::unique_ptr<RunTables>& tables, Diagnostics& diag) {
  return outcome_of(
      with_memory(diag, "the run's tables", [&] { tables = std::make_unique<RunTables>(); }));
}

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

Outcome read_data(std::string_view file_name, RunTables& tables, Diagnostics& diag) {
  // This guard covers making and opening the source; the overload called inside has its own and
  // returns its failure as an ordinary outcome.
  return needing_memory(diag, kDataLines, [&] {
    FileLineSource data(file_name, diag);
    if (MaybeFatal not_open = data.open()) return fatal_outcome(std::move(*not_open));
    return read_data(data, tables, diag);
  });
}

Outcome read_data(LineSource& data, RunTables& tables, Diagnostics& diag) {
  const Outcome outcome = needing_memory(diag, kDataLines, [&] {
    return read_data_file(data, tables.params, tables.candidates, tables.stats, diag);
  });
  // A failed check keeps its own outcome and is not replaced by one from closing; only a read that
  // passed can turn into kFatal here.
  return outcome.ok() ? outcome_of(data.close()) : outcome;
}

Outcome solve_selection_lp(RunTables& tables, Diagnostics& diag, const SolverContext& solver,
                           SolverStats* stats) {
  return needing_memory(diag, "the solver's work arrays", [&] {
    const SelectionSolve solve = solve_selection(selection_input(tables), tables.lp, solver);
    // Copied before the result is judged, so a solve that was infeasible or hit its limit still
    // reports its iterations.
    if (stats != nullptr) *stats = solve.stats;
    return solve_ended(solve);
  });
}

ReportInput choose_all_selected(RunTables& tables) {
  ReportInput report = report_input(tables);
  // The input holds two lists whatever the LP type; only those of the run's groups are ordered.
  for (int g = 0; g < tables.params.groups(); ++g) choose_selected(report.groups[g]);
  return report;
}

Outcome render_report_bytes(const ReportInput& input, std::string& report, Diagnostics& diag) {
  return outcome_of(with_memory(diag, "the report", [&] { report = render_report(input); }));
}

Outcome write_report(std::string_view file_name, std::string_view report, Diagnostics& diag) {
  return needing_memory(diag, "the report file",
                        [&] { return outcome_of(write_report_file(file_name, report, diag)); });
}

Outcome select_and_report(LineSource& data, RunTables& tables, Diagnostics& diag,
                          std::string& report, const SolverContext& solver, SolverStats* stats) {
  Outcome outcome = read_data(data, tables, diag);
  if (outcome.ok()) outcome = solve_selection_lp(tables, diag, solver, stats);
  // Leaves before the choice, which needs the shares of a finished solve; report is then
  // untouched.
  if (!outcome.ok()) return outcome;
  return render_report_bytes(choose_all_selected(tables), report, diag);
}

}  // namespace dgsel
