// PeakMemory: how far the process's resident memory rose while some work
// ran, from the kernel's high-water mark reset just before it. For faults
// that show as memory taken for a moment (a buffer allocated whole and
// thrown away) rather than kept.
#pragma once

#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace peak_memory {
// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when absent.
inline long StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}
}  // namespace peak_memory

// The rise in kB of the peak resident set over the resident set before
// work; nothing when the kernel does not let the peak be reset.
inline std::optional<long> PeakRiseKb(const std::function<void()>& work) {
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    if (!reset) return std::nullopt;
  }
  const long before = peak_memory::StatusKb("VmRSS");
  work();
  const long peak = peak_memory::StatusKb("VmHWM");
  if (before < 0 || peak < 0) return std::nullopt;
  return peak - before;
}
