// How many processors the process may use: those of the machine, as far as its affinity mask
// lets it run on them and a CPU quota of its control group gives them time.
#ifndef DGSEL_LP_CPU_SET_H_
#define DGSEL_LP_CPU_SET_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dgsel {

// What the system answers, as the count reads it; tests give answers of their own.
struct CpuSystem {
  int32_t processors = 0;  // of the machine (0: unknown)
  int32_t affinity = 0;    // in the process's affinity mask (0: unknown)
  // The contents of a file of /proc or /sys, or nothing when it cannot be read.
  std::function<std::optional<std::string>(const std::string& path)> read_file;
};

// The answers of the system the program runs on: the processors the C++ library reports, the
// affinity mask (Linux sched_getaffinity, Windows GetProcessAffinityMask), and on Linux the
// files of the control groups.
CpuSystem this_system();

// The CPU time per second of wall time that the process's control group may use, in
// processors, from the cgroup v2 cpu.max of its group and every group above it, or else the
// cgroup v1 cpu.cfs_quota_us and cpu.cfs_period_us of its cpu controller; nothing when no quota
// is set (or none can be read).
std::optional<double> cgroup_cpu_quota(const CpuSystem& system);

// The processors the process may use, at least 1: the machine's, no more than its affinity
// mask holds, and no more than whole processors of its quota (a thread that gets only part of
// a processor's time holds up every pass that waits for it).
int32_t usable_processors(const CpuSystem& system);

// The quota of one cpu.max file ("max 100000" or "<quota> <period>"), in processors.
std::optional<double> parse_cpu_max(std::string_view text);

}  // namespace dgsel

#endif  // DGSEL_LP_CPU_SET_H_
