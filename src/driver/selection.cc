#include "driver/selection.h"

#include "driver/datafile.h"

namespace dgsel {
namespace {

GroupList group_list(RunTables& tables, int group) {
  const RunParams& p = tables.params;
  return GroupList{tables.candidates.idno[group].data(),
                   tables.lp.lpval[group].data(),
                   tables.candidates.ebvrow[group].data(),
                   group == 0 ? 0 : p.ncand[0],
                   p.ncand[group],
                   p.nsel[group]};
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

void read_selection_data(LineSource& data, RunTables& tables, Console& console, Diagnostics& diag) {
  needing_memory(diag, "the data file's lines", [&] {
    read_data_file(data, tables.params, tables.candidates, tables.stats, console, diag);
  });
}

void solve_selection_lp(RunTables& tables, SolverContext& solver) {
  needing_memory(solver.diag, "the solver's work arrays",
                 [&] { solve_selection(selection_input(tables), tables.lp, solver); });
}

ReportInput choose_all_selected(RunTables& tables) {
  ReportInput report = report_input(tables);
  for (int g = 0; g < tables.params.groups(); ++g) choose_selected(report.groups[g]);
  return report;
}

std::string select_and_report(LineSource& data, RunTables& tables, SolverContext& solver) {
  read_selection_data(data, tables, solver.console, solver.diag);
  solve_selection_lp(tables, solver);
  const ReportInput report = choose_all_selected(tables);
  return needing_memory(solver.diag, "the report", [&] { return render_report(report); });
}

}  // namespace dgsel
