/*
 * Checks how many processors the thread count is based on, first with made-up systems and then
 * with the real one. Each table case is turned into a CpuSystem whose file reads are answered from
 * a map, so cgroup layouts can be tried without touching the machine's own files. The same made-up
 * systems are then passed to sweep_thread_count, which must keep within the limit when it picks
 * the count itself. On Linux one test narrows the real affinity mask and must put it back, since
 * the mask outlives the test. The last test checks the parsing of cpu.max text alone.
 */
#include "lp/cpu_set.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lp/constants.h"
#include "lp/team.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace dgsel {
namespace {

struct CpuCase {
  const char* name;
  // In this field and the next, 0 stands for a value that is not known, so it sets no limit.
  int32_t processors;
  int32_t affinity;
  // File contents by full path; a path left out reads as a file that cannot be read.
  std::map<std::string, std::string> files;
  int32_t usable;
};

CpuSystem system_of(const CpuCase& c) {
  CpuSystem system;
  system.processors = c.processors;
  system.affinity = c.affinity;
  // The map is copied into the lambda, so the returned system stays valid after the case is gone.
  system.read_file = [files = c.files](const std::string& path) -> std::optional<std::string> {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
  return system;
}

const std::string kGroups = "/proc/self/cgroup";

TEST(CpuSet, TheProcessorsTheProcessMayUse) {
  // The expected value is the tightest known limit, with a quota rounded down to whole processors
  // but never below one: 250000 / 100000 = 2.5 gives 2, and 50000 / 100000 = 0.5 gives 1. Where
  // the group's own path has no files, as in the last v1 case, the quota comes from the mount's
  // root: 600000 / 100000 = 6.
  const std::vector<CpuCase> cases = {
      {"nothing limits", 15, 15, {}, 15},
      {"an affinity mask of two", 15, 2, {}, 2},
      {"no mask known", 15, 0, {}, 15},
      {"no processor count known", 0, 4, {}, 4},
      {"nothing known at all", 0, 0, {}, 1},
      {"cgroup v2, two processors' time",
       15,
       15,
       {{kGroups, "0::/user.slice/run.scope\n"},
        {"/sys/fs/cgroup/user.slice/run.scope/cpu.max", "200000 100000\n"}},
       2},
      {"cgroup v2, one and a half: one whole",
       15,
       15,
       {{kGroups, "0::/a\n"}, {"/sys/fs/cgroup/a/cpu.max", "150000 100000\n"}},
       1},
      {"cgroup v2, half a processor: still one",
       15,
       15,
       {{kGroups, "0::/a\n"}, {"/sys/fs/cgroup/a/cpu.max", "50000 100000\n"}},
       1},
      {"cgroup v2, no quota",
       15,
       15,
       {{kGroups, "0::/a\n"}, {"/sys/fs/cgroup/a/cpu.max", "max 100000\n"}},
       15},
      {"cgroup v2, a parent's quota is tighter",
       15,
       15,
       {{kGroups, "0::/a/b\n"},
        {"/sys/fs/cgroup/a/b/cpu.max", "max 100000\n"},
        {"/sys/fs/cgroup/a/cpu.max", "300000 100000\n"}},
       3},
      {"cgroup v2, a container's own group at the mount's root",
       15,
       15,
       {{kGroups, "0::/\n"}, {"/sys/fs/cgroup/cpu.max", "400000 100000\n"}},
       4},
      {"cgroup v2, a file that says nothing usable",
       15,
       15,
       {{kGroups, "0::/a\n"}, {"/sys/fs/cgroup/a/cpu.max", "lots\n"}},
       15},
      {"cgroup v1, the cpu controller's quota",
       15,
       15,
       {{kGroups, "5:memory:/docker/x\n4:cpu,cpuacct:/docker/x\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/docker/x/cpu.cfs_quota_us", "250000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/docker/x/cpu.cfs_period_us", "100000\n"}},
       2},
      {"cgroup v1, no quota (-1)",
       15,
       15,
       {{kGroups, "4:cpuacct,cpu:/x\n"},
        {"/sys/fs/cgroup/cpuacct,cpu/x/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpuacct,cpu/x/cpu.cfs_period_us", "100000\n"}},
       15},
      {"cgroup v1, a container's group at the mount's root",
       15,
       15,
       {{kGroups, "4:cpu:/docker/x\n"},
        {"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "600000\n"},
        {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
       6},
      {"the mask is tighter than the quota",
       15,
       2,
       {{kGroups, "0::/a\n"}, {"/sys/fs/cgroup/a/cpu.max", "600000 100000\n"}},
       2},
      {"the quota is tighter than the mask",
       15,
       8,
       {{kGroups, "0::/a\n"}, {"/sys/fs/cgroup/a/cpu.max", "300000 100000\n"}},
       3},
  };
  for (const CpuCase& c : cases) {
    EXPECT_EQ(usable_processors(system_of(c)), c.usable) << c.name;
  }
}

TEST(CpuSet, TheThreadCountHonoursTheProcessorsItMayUse) {
  const CpuCase two{"two processors' time",
                    15,
                    15,
                    {{kGroups, "0::/a\n"}, {"/sys/fs/cgroup/a/cpu.max", "200000 100000\n"}},
                    2};
  const CpuCase many{"a large machine", 64, 64, {}, 64};
  // Widened before multiplying, so the product is formed in 64 bits.
  const int64_t full_scale = int64_t{kLpMaxRows} * kLpMaxColumns;
  EXPECT_EQ(sweep_thread_count(0, full_scale, system_of(two)), 2);
  // With 64 processors usable, the cap on sweep threads decides instead.
  EXPECT_EQ(sweep_thread_count(0, full_scale, system_of(many)), kMaxSweepThreads);
  // A count asked for is taken as it is; a small tableau is not split, whatever the machine.
  EXPECT_EQ(sweep_thread_count(5, full_scale, system_of(two)), 5);
  EXPECT_EQ(sweep_thread_count(0, kMinEntriesPerThread - 1, system_of(many)), 1);
}

#if defined(__linux__)
// Run on two processors of those it may use (as under taskset -c), the process reads them.
TEST(CpuSet, ThisSystemsAffinityMaskCounts) {
  // Kept unchanged to the end, as the mask to restore.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(this_system().affinity, CPU_COUNT(&allowed));
  // Skipping returns here, before the mask has been changed.
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "one processor allowed";
  cpu_set_t two;
  CPU_ZERO(&two);
  // Takes the two lowest allowed processors, whatever their numbers: from 1, 4 and 6 it takes 1
  // and 4.
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  // Both readings are stored while the mask is narrow and compared only after it is restored, so a
  // failed comparison cannot leave later tests pinned.
  const CpuSystem pinned = this_system();
  const int32_t threads = sweep_thread_count(0, int64_t{kLpMaxRows} * kLpMaxColumns);
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(pinned.affinity, 2);
  // An upper bound rather than equality, because a cgroup quota on the machine running the test
  // may allow less than two.
  EXPECT_LE(threads, 2);
}
#endif

TEST(CpuSet, CpuMaxFiles) {
  EXPECT_EQ(parse_cpu_max("max 100000\n"), std::nullopt);
  // The fraction is kept here; rounding down to whole processors happens later, in
  // usable_processors.
  EXPECT_EQ(parse_cpu_max("150000 100000\n"), 1.5);
  // A quota of zero gives no value, just as max does, rather than a limit of no processors.
  EXPECT_EQ(parse_cpu_max("0 100000"), std::nullopt);
  EXPECT_EQ(parse_cpu_max("100000"), std::nullopt);
  EXPECT_EQ(parse_cpu_max("100000 x"), std::nullopt);
}

}  // namespace
}  // namespace dgsel
