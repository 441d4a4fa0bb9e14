// The found rows of a search of a million rows, as the form keeps them for
// its walk: each row's key (here a seven-digit number, as a key's text is
// kept) appended as the search returns it, then read back by place as
// Next Row and Prev Row do. Reported: "bytes_per_key_byte" the bytes the
// list holds over the bytes of the keys (goal at most 2), "peak_per_key_byte"
// the rise of the process's peak resident memory while the list was made
// over the same (goal at most 2: no buffer taken whole for a moment), and
// the time to append them all and to read each once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/PeakMemory.h"
#include "userapp/FoundRows.h"

namespace {

constexpr long kRows = 1000000;

void BM_FoundRowsOfAMillion(benchmark::State& state) {
  double bytesRatio = 0, peakRatio = 0, appendMs = 0, readMs = 0;
  for (auto _ : state) {
    size_t nKeyBytes = 0;
    CFoundRows rows;
    std::vector<std::string> key(1);
    const auto t0 = std::chrono::steady_clock::now();
    const auto rise = PeakRiseKb([&] {
      rows.Reset(1);
      for (long i = 0; i < kRows; ++i) {
        key[0] = std::to_string(1000000 + i);
        nKeyBytes += key[0].size();
        rows.Append(key);
      }
    });
    const auto t1 = std::chrono::steady_clock::now();
    size_t nRead = 0;
    for (long i = 0; i < kRows; ++i) {
      rows.Get(i, key);
      nRead += key[0].size();
    }
    benchmark::DoNotOptimize(nRead);
    const auto t2 = std::chrono::steady_clock::now();
    bytesRatio = double(rows.GetMemoryBytes()) / double(nKeyBytes);
    peakRatio = rise ? double(*rise) * 1024.0 / double(nKeyBytes) : 0;
    appendMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    readMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  state.counters["bytes_per_key_byte"] = bytesRatio;
  state.counters["peak_per_key_byte"] = peakRatio;
  state.counters["append_ms"] = appendMs;
  state.counters["read_ms"] = readMs;
  std::printf("found rows of a million: %.2f bytes per key byte, peak %.2f (goal at most 2 each)\n", bytesRatio,
              peakRatio);
}
BENCHMARK(BM_FoundRowsOfAMillion)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
