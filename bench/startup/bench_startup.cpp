// orlund from process start to the demo employee form shown (opened from
// the DEMO server's form catalog, as scripts/demo.sh starts it), against a
// minimal Qt program that shows one window with a Traditional Chinese label
// (the same font loading). Both run on Qt's offscreen platform, so no
// display is needed. The demo data and forms are made once in a folder of
// the run's own before anything is timed; each program is started several
// times and the median wall time of each counts, as one start may be slowed
// by the machine's other work. Prints the ratio orlund/Qt at the end; the
// goal is at most 3.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string g_dir;

// Wall seconds from starting the program to its end; negative on failure.
double RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The programs' own warnings (the offscreen platform cannot raise a
  // window) are not the report's.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &quiet, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Time(benchmark::State& state, const std::vector<std::string>& argv) {
  for (auto _ : state) {
    const double seconds = RunProgram(argv);
    if (seconds < 0) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void QtWindow(benchmark::State& state) { Time(state, {STARTUP_QT}); }
void OrlundDemoForm(benchmark::State& state) {
  Time(state, {STARTUP_ORLUND, "/IServer:DEMO", "/IFormName:HR.EMPFORM"});
}

// Settings, data and desktop files in a folder of the run's own; the demo
// data and forms made there once.
bool Prepare() {
  char tmpl[] = "/tmp/bench-startup-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  g_dir = tmpl;
  setenv("ORLUND_CONFIG_DIR", g_dir.c_str(), 1);
  setenv("XDG_DATA_HOME", (g_dir + "/share").c_str(), 1);
  setenv("XDG_DATA_DIRS", (g_dir + "/installed").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", g_dir.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string make = std::string("bash '") + DEMO_SCRIPT + "' --forms '" + FORMBUILD + "' >/dev/null";
  return std::system(make.c_str()) == 0;
}

// Each benchmark's wall times, one per start, for the medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, std::vector<double>> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The median of a benchmark's starts; 0 when it never ran.
  double Median(const std::string& name) {
    std::vector<double> v = times[name];
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!Prepare()) {
    std::fprintf(stderr, "bench_startup: the demo data could not be made\n");
    return 1;
  }
  // The first start of each writes what a first start writes (desktop
  // files, settings): one start of each before the timed ones.
  RunProgram({STARTUP_QT});
  RunProgram({STARTUP_ORLUND, "/IServer:DEMO", "/IFormName:HR.EMPFORM"});
  for (auto [name, fn] : {std::pair{"QtWindow", &QtWindow}, std::pair{"OrlundDemoForm", &OrlundDemoForm}})
    benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = 0;
  const double qt = reporter.Median("QtWindow"), orlund = reporter.Median("OrlundDemoForm");
  if (qt > 0 && orlund > 0) {
    std::printf("median QtWindow = %.1f ms, OrlundDemoForm = %.1f ms\n", qt, orlund);
    std::printf("ratio OrlundDemoForm/QtWindow = %.3f (goal: at most 3)\n", orlund / qt);
  } else {
    std::fprintf(stderr, "bench_startup: a program did not start\n");
    status = 1;
  }
  benchmark::Shutdown();
  std::system(("rm -rf '" + g_dir + "'").c_str());
  return status;
}
