// A wide table (few rows, thousands of attributes) as a user builds it, step by step: the time
// and the peak memory of each step, at degrees 1, 2 and 3.
//
//   lad_wide_table_bench [--threads N] [TABLE.csv.gz]
//
// TABLE: bench/data/bladder.csv.gz by default (57 rows x 22,283 attributes, Cancer against the
// rest, the batch column ignored), at grid size 8 and homogeneity/prevalence
// 0.9/0.05/0.1/0.05. Steps:
//   read        the file into memory, unpacked
//   intake      the text into a training table (the class column read, batch left out)
//   discretize  the cut points of every attribute
//   support     the support set chosen
//   search      every subset of the kept attributes searched and merged, patterns ordered
//   write       the four model files written to disk and flushed
// Each build runs with the support set of the default (auto) and then with every attribute
// (--support all), as before support sets: that search is refused at once when its estimate
// does not fit the memory, and the time to that refusal is printed instead.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BuildModel.h"
#include "LadError.h"
#include "ModelBuilding.h"
#include "SupportSet.h"
#include "TableFile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM"); -1 where it cannot be read.
double statusMegabytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) / 1024.0;
  }
  return -1;
}

// The processor seconds this process has used, user and system, over all its threads: on a
// shared machine they say what a step costs better than the wall time does.
double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Makes the peak resident memory start again from what is resident now.
void resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs a step: its wall time and the peak resident memory while it ran.
void step(const char* name, const std::function<void()>& work) {
  resetPeak();
  const auto start = Clock::now();
  const double processor = processorSeconds();
  work();
  std::printf("  %-11s %8.3f s  (processor %6.3f s)  peak %6.0f MB\n", name, secondsSince(start),
              processorSeconds() - processor, statusMegabytes("VmHWM"));
  std::fflush(stdout);
}

void build(const TrainingTable& table, LearningParameters parameters, int threads,
           const fs::path& folder) {
  BuildControl control;
  control.threads = threads;
  // The steps inside buildModel, as it times them; the peak is that of the whole build.
  // Wall and processor seconds of each.
  double discretize[2] = {}, support[2] = {}, search[2] = {};
  double lastProcessor = processorSeconds();
  control.stepTimed = [&](const char* name, double seconds) {
    const double now = processorSeconds();
    const double both[2] = {seconds, now - lastProcessor};
    lastProcessor = now;
    for (int i = 0; i < 2; ++i) {
      if (std::strcmp(name, "discretize") == 0) discretize[i] = both[i];
      if (std::strcmp(name, "support") == 0) support[i] = both[i];
      if (std::strcmp(name, "search and merge") == 0 || std::strcmp(name, "order") == 0) {
        search[i] += both[i];
      }
    }
  };
  std::size_t kept = table.columns();
  control.supportChosen = [&](const SupportSet& s) { kept = s.attributes.size(); };
  resetPeak();
  const auto start = Clock::now();
  const double processor = lastProcessor;
  try {
    const Model model = buildModel(table, parameters, control);
    const double peak = statusMegabytes("VmHWM");
    std::printf(
        "  discretize  %8.3f s  (processor %6.3f s)\n"
        "  support     %8.3f s  (processor %6.3f s)  %zu of %zu attributes kept\n"
        "  search      %8.3f s  (processor %6.3f s)  %d positive, %d negative patterns\n"
        "  whole build %8.3f s  (processor %6.3f s)  peak %6.0f MB\n",
        discretize[0], discretize[1], support[0], support[1], kept, table.columns(), search[0],
        search[1], model.positive().size(), model.negative().size(), secondsSince(start),
        processorSeconds() - processor, peak);
    BuildOptions options;
    options.control.threads = threads;
    step("write", [&] {
      writeModelFiles(model, table, parameters, (folder / "WIDE").string(), nullptr, options);
    });
  } catch (const LadError& e) {
    std::printf("  refused after %.2f s (peak %.0f MB): %s\n", secondsSince(start),
                statusMegabytes("VmHWM"), e.what());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string file = LAD_BENCH_DATA "/bladder.csv.gz";
  int threads = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else {
      file = argv[i];
    }
  }
  const fs::path folder = fs::temp_directory_path() / ("lad_wide_" + std::to_string(getpid()));
  fs::create_directories(folder);
  LearningParameters parameters;
  parameters.gridSize = 8;
  parameters.positiveHomogeneity = 0.9;
  parameters.positivePrevalence = 0.05;
  parameters.negativeHomogeneity = 0.1;
  parameters.negativePrevalence = 0.05;
  std::printf("%s, grid 8, 0.9/0.05/0.1/0.05, %s thread(s)\n", file.c_str(),
              threads > 0 ? std::to_string(threads).c_str() : "every");
  std::string text;
  step("read", [&] { text = readTableFile(file); });
  TrainingTable table;
  step("intake", [&] {
    BuildOptions options;
    options.reading.positive = "Cancer";
    options.reading.ignored = {"batch"};
    table = prepareBuild(parameters, text, (folder / "WIDE").string(), options);
  });
  text.clear();
  text.shrink_to_fit();
  std::printf("  %zu rows (%d positive, %d negative) x %zu attributes\n", table.rows(),
              table.positives(), table.negatives(), table.columns());
  for (const std::int32_t degree : {1, 2, 3}) {
    for (const std::int32_t support : {kSupportAuto, kSupportAll}) {
      parameters.degree = degree;
      parameters.supportCover = support;
      std::printf("degree %d, support %s:\n", degree, supportCoverWord(support).c_str());
      build(table, parameters, threads, folder);
    }
  }
  fs::remove_all(folder);
  return 0;
}
