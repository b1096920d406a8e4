#include "lp/cpu_set.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace dgsel {
namespace {

// Where the control groups are mounted: the unified (v2) hierarchy, and the cpu controller's
// of v1, under the names that systems give it.
constexpr std::string_view kCgroupRoot = "/sys/fs/cgroup";
constexpr std::string_view kCgroup1CpuMounts[] = {
    "/sys/fs/cgroup/cpu,cpuacct", "/sys/fs/cgroup/cpuacct,cpu", "/sys/fs/cgroup/cpu"};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::optional<int64_t> parse_integer(std::string_view text) {
  text = trimmed(text);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The group's path and the groups above it, "/a/b", "/a", and last the mount point itself:
// in a container the mount's root is the container's own group (and the system's root group
// has no limit).
std::vector<std::string> group_and_parents(std::string_view path) {
  std::vector<std::string> paths;
  std::string p(trimmed(path));
  while (p.size() > 1 && p.front() == '/') {
    paths.push_back(p);
    p.erase(p.rfind('/'));
  }
  paths.emplace_back();
  return paths;
}

// The smaller of two quotas, either of which may be missing.
std::optional<double> tighter(std::optional<double> a, std::optional<double> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The v1 quota of a cpu controller's group at `dir`: cfs_quota_us over cfs_period_us, none
// when the quota is -1.
std::optional<double> cgroup1_quota(const CpuSystem& system, const std::string& dir) {
  const auto quota_text = system.read_file(dir + "/cpu.cfs_quota_us");
  const auto period_text = system.read_file(dir + "/cpu.cfs_period_us");
  if (!quota_text || !period_text) return std::nullopt;
  const auto quota = parse_integer(*quota_text);
  const auto period = parse_integer(*period_text);
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  return static_cast<double>(*quota) / static_cast<double>(*period);
}

}  // namespace

std::optional<double> parse_cpu_max(std::string_view text) {
  text = trimmed(text);
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::string_view quota_text = text.substr(0, blank);
  if (quota_text == "max") return std::nullopt;
  const auto quota = parse_integer(quota_text);
  const auto period = parse_integer(text.substr(blank + 1));
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  return static_cast<double>(*quota) / static_cast<double>(*period);
}

std::optional<double> cgroup_cpu_quota(const CpuSystem& system) {
  if (!system.read_file) return std::nullopt;
  const auto groups = system.read_file("/proc/self/cgroup");
  if (!groups) return std::nullopt;
  // Lines "<id>:<controllers>:<path>": id 0 with no controllers is the unified hierarchy.
  std::optional<double> quota;
  std::istringstream lines(*groups);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      for (const std::string& group : group_and_parents(path)) {
        const auto cpu_max = system.read_file(std::string(kCgroupRoot) + group + "/cpu.max");
        if (cpu_max) quota = tighter(quota, parse_cpu_max(*cpu_max));
      }
      continue;
    }
    std::istringstream names(controllers);
    std::string name;
    bool cpu = false;
    while (std::getline(names, name, ',')) cpu = cpu || name == "cpu";
    if (!cpu) continue;
    for (const std::string_view mount : kCgroup1CpuMounts) {
      for (const std::string& group : group_and_parents(path)) {
        quota = tighter(quota, cgroup1_quota(system, std::string(mount) + group));
      }
    }
  }
  return quota;
}

int32_t usable_processors(const CpuSystem& system) {
  int32_t usable = system.processors > 0 ? system.processors : 0;
  if (system.affinity > 0)
    usable = usable > 0 ? std::min(usable, system.affinity) : system.affinity;
  if (const auto quota = cgroup_cpu_quota(system)) {
    const int32_t whole = std::max(1, static_cast<int32_t>(std::floor(*quota)));
    usable = usable > 0 ? std::min(usable, whole) : whole;
  }
  return std::max(usable, 1);
}

CpuSystem this_system() {
  CpuSystem system;
  system.processors = static_cast<int32_t>(std::thread::hardware_concurrency());
#if defined(__linux__)
  // A mask as large as the system's processors need: the fixed cpu_set_t holds 1024.
  for (int32_t cpus = 1024; cpus <= (1 << 20) && system.affinity == 0; cpus *= 4) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    if (sched_getaffinity(0, size, set) == 0) system.affinity = CPU_COUNT_S(size, set);
    CPU_FREE(set);
  }
#elif defined(_WIN32)
  DWORD_PTR process = 0;
  DWORD_PTR machine = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &machine) != 0) {
    system.affinity = std::popcount(static_cast<uint64_t>(process));
  }
#endif
  system.read_file = [](const std::string& path) -> std::optional<std::string> {
#if defined(__linux__)
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
#else
    (void)path;
    return std::nullopt;
#endif
  };
  return system;
}

}  // namespace dgsel
