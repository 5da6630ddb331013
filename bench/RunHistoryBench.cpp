// Figures of opening the window's run history: readRunHistory on a history of about 100 MB
// (time and peak resident memory), and, for comparison, the same file read whole line by line
// and cut to its newest runs afterwards, as it was read before only its end was.
//
//   lad_run_history_bench [MEGABYTES]   (default 100)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "RunHistory.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The whole file, every line parsed, then all but the newest kRunsKept dropped.
std::size_t readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<RunRecord> runs;
  std::string line;
  while (std::getline(in, line)) {
    RunRecord record;
    if (readRunHistoryLine(line, record)) runs.push_back(std::move(record));
  }
  if (runs.size() > kRunsKept) {
    runs.erase(runs.begin(), runs.end() - static_cast<std::ptrdiff_t>(kRunsKept));
  }
  return runs.size();
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 100;
  char folder[] = "/tmp/lad-history-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string path = std::string(folder) + "/" + kRunHistoryFile;
  RunRecord run;
  run.time = "2026-12-11 02:30:05";
  run.kind = "cross-validation";
  run.table = "wdbc-training.csv";
  run.model = "LAD";
  run.parameters = parametersSummary(LearningParameters{});
  run.positivePatterns = 120.5;
  run.negativePatterns = 98.25;
  run.accuracy = 0.9384615384615385;
  run.balancedAccuracy = 0.9312169312169312;
  run.auc = 0.9876543209876543;
  run.undecidedShare = 0.015384615384615385;
  run.seconds = 12.5;
  {
    std::ofstream out(path, std::ios::binary);
    out << runHistoryHeader() << "\n";
    const std::string line = runHistoryLine(run) + "\n";
    const auto lines =
        static_cast<std::size_t>(megabytes * 1048576.0 / static_cast<double>(line.size()));
    for (std::size_t i = 0; i < lines; ++i) out << line;
  }
  std::ifstream sized(path, std::ios::binary | std::ios::ate);
  const double fileMegabytes = static_cast<double>(sized.tellg()) / 1048576.0;
  std::printf("history of %.1f MB\n", fileMegabytes);

  const double before = peakMegabytes();
  auto start = Clock::now();
  const RunHistory history = readRunHistory(path);
  std::printf("readRunHistory (its end):     %zu runs in %8.4f s, peak %.1f MB (+%.1f)\n",
              history.runs.size(), secondsSince(start), peakMegabytes(), peakMegabytes() - before);
  start = Clock::now();
  const std::size_t whole = readWhole(path);
  std::printf("read whole, cut to the newest: %zu runs in %8.4f s, peak %.1f MB\n", whole,
              secondsSince(start), peakMegabytes());
  std::remove(path.c_str());
  rmdir(folder);
  return 0;
}
