// The run history file: records written and read back, lines that are not records left out
// and counted, and two runs side by side.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "LadError.h"
#include "RunHistory.h"
#include "TempDir.h"

namespace {

// A record that touches each field's edge: a tab inside a name, a fractional pattern count, a
// value that needs every digit to read back, a NaN and a zero.
RunRecord sampleRun() {
  RunRecord run;
  run.time = "2026-12-11 02:30:05";
  run.kind = "apply";
  run.table = "wdbc\ttest.csv";  // a tab in a name must not add a field
  run.model = "LAD";
  run.parameters = parametersSummary(LearningParameters{});
  run.positivePatterns = 12;
  // A fractional count, so the test shows whether the count field is written and read as a number
  // or as an integer.
  run.negativePatterns = 9.5;
  run.accuracy = 0.875;
  run.balancedAccuracy = 0.1 + 0.2;  // kept to the last bit
  // NaN is written as "n/a" and must come back as NaN, not as zero.
  run.auc = std::nan("");
  run.undecidedShare = 0;
  run.seconds = 1.25;
  return run;
}

class RunHistoryFile : public TempDirTest {};

}  // namespace

TEST(RunHistory, ParametersSummaryNamesTheChoicesMade) {
  LearningParameters p;
  // The default parameters give only grid, degree and the four thresholds; class-aware cut points
  // and a cover target each add a part at the end.
  EXPECT_EQ(parametersSummary(p), "grid 8, degree 2, 0.6/0.1/0.4/0.1");
  p.discretization = Discretization::ClassAware;
  p.coverTarget = 3;
  p.degree = 3;
  EXPECT_EQ(parametersSummary(p), "grid 8, degree 3, 0.6/0.1/0.4/0.1, class-aware, cover 3");
}

TEST(RunHistory, LineReadsBackAndBadLinesAreRefused) {
  const RunRecord run = sampleRun();
  const std::string line = runHistoryLine(run);
  // The tab inside the table name becomes a space, so the line keeps its twelve fields. 0.1 + 0.2
  // is written as 0.30000000000000004, enough digits to read back the same double.
  EXPECT_EQ(line,
            "2026-12-11 02:30:05\tapply\twdbc test.csv\tLAD\tgrid 8, degree 2, "
            "0.6/0.1/0.4/0.1\t12\t9.5\t0.875\t0.30000000000000004\tn/a\t0\t1.25");
  RunRecord back;
  // A line that ends in "\r", as one read from a file with Windows line ends, is still taken.
  ASSERT_TRUE(readRunHistoryLine(line + "\r", back));
  EXPECT_EQ(back.table, "wdbc test.csv");
  EXPECT_EQ(back.balancedAccuracy, run.balancedAccuracy);
  EXPECT_TRUE(std::isnan(back.auc));
  EXPECT_EQ(back.negativePatterns, 9.5);
  // Refused lines: empty, too few fields, a decimal comma in the last number, one field too many,
  // and an empty time field.
  for (const std::string& bad : {std::string(""), std::string("a\tb\tc"),
                                 line.substr(0, line.rfind('\t')) + "\t1,5",  // a comma number
                                 line + "\textra", "\t" + line.substr(line.find('\t') + 1)}) {
    // The refused line is read into a copy of a good record; its table must be unchanged after the
    // call.
    RunRecord untouched = back;
    EXPECT_FALSE(readRunHistoryLine(bad, untouched)) << bad;
    EXPECT_EQ(untouched.table, back.table);
  }
}

TEST_F(RunHistoryFile, AppendsReadsAndCountsWhatIsNotARun) {
  const std::string file = path(kRunHistoryFile);
  EXPECT_TRUE(readRunHistory(file).runs.empty());  // none yet
  RunRecord first = sampleRun();
  RunRecord second = sampleRun();
  second.kind = "build";
  appendRun(file, first);
  appendRun(file, second);
  // Two appends to a new file write the header once, at the start, and never again.
  EXPECT_EQ(read(file).substr(0, 10), "time\tkind\t");  // one header
  EXPECT_EQ(read(file).find("time\tkind", 1), std::string::npos);
  // A hand-written line and a blank line after the records: only the first counts as unread.
  write(file, read(file) + "written by hand\n\n");
  const RunHistory history = readRunHistory(file);
  ASSERT_EQ(history.runs.size(), 2u);
  EXPECT_EQ(history.runs[1].kind, "build");
  EXPECT_EQ(history.unreadLines, 1);

  // A folder that cannot be written says which file and why.
  try {
    appendRun(path("no/such/folder/") + kRunHistoryFile, first);
    ADD_FAILURE() << "no failure";
  } catch (const LadError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot write the run history"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("no/such/folder"), std::string::npos);
  }
}

// The file holds three records more than kRunsKept; only the newest kRunsKept are kept, so the
// oldest left is M3.
TEST_F(RunHistoryFile, KeepsTheNewestRuns) {
  const std::string file = path(kRunHistoryFile);
  std::string text = runHistoryHeader() + "\n";
  RunRecord run = sampleRun();
  for (std::size_t i = 0; i < kRunsKept + 3; ++i) {
    run.model = "M" + std::to_string(i);
    text += runHistoryLine(run) + "\n";
  }
  write(file, text);
  const RunHistory history = readRunHistory(file);
  ASSERT_EQ(history.runs.size(), kRunsKept);
  EXPECT_EQ(history.runs.front().model, "M3");
  EXPECT_EQ(history.runs.back().model, "M" + std::to_string(kRunsKept + 2));
}

// Read from its end: the newest runs whatever is before them, lines that are not runs counted
// among those read, a last line without its line break, a line longer than any run.
TEST_F(RunHistoryFile, ReadsTheNewestRunsFromTheEnd) {
  const std::string file = path(kRunHistoryFile);
  RunRecord run = sampleRun();
  const auto runs = [&](std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
      run.model = "M" + std::to_string(i);
      // Every third line ends in "\r\n" and the rest in "\n", so both line ends are read within
      // one file.
      text += runHistoryLine(run) + (i % 3 == 0 ? "\r\n" : "\n");
    }
    return text;
  };
  const std::string header = runHistoryHeader() + "\n";
  const std::string longLine(3 << 20, 'x');  // several blocks, no line break
  struct Case {
    std::string text;
    std::size_t count;
    std::string first, last;
    std::int64_t unread;
  };
  // The cases in order: a header and three runs; no header, a stray line and no last line break;
  // more runs than are kept, where the header lies outside the newest lines and is not counted; a
  // long line before the runs; long lines between runs and at the end; a long line alone; an empty
  // file.
  const Case cases[] = {
      {header + runs(0, 3), 3, "M0", "M2", 0},
      {runs(0, 2) + "not a run\n" + runs(2, 4).substr(0, runs(2, 4).size() - 1), 4, "M0", "M3", 1},
      {header + runs(0, kRunsKept + 700) + "\n\n", kRunsKept, "M700",
       "M" + std::to_string(kRunsKept + 699), 0},
      {header + longLine + "\n" + runs(0, 2), 2, "M0", "M1", 1},
      {header + runs(0, 2) + longLine + "\n" + runs(2, 3) + longLine, 3, "M0", "M2", 2},
      {longLine, 0, "", "", 1},
      {"", 0, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    write(file, c.text);
    const RunHistory history = readRunHistory(file);
    ASSERT_EQ(history.runs.size(), c.count);
    if (c.count > 0) {
      EXPECT_EQ(history.runs.front().model, c.first);
      EXPECT_EQ(history.runs.back().model, c.last);
    }
    EXPECT_EQ(history.unreadLines, c.unread);
    // None of these files gives a note, unlike the FIFO case below.
    EXPECT_EQ(history.note, "");
  }
}

// A FIFO named like the history is neither waited on nor written through: the read says why it
// is skipped, the append refuses with the reason.
TEST_F(RunHistoryFile, AFifoIsSkippedWithoutWaiting) {
  const std::string file = path(kRunHistoryFile);
  // A FIFO at the history's path; opening it in the usual way would block until another process
  // opened its other end.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  const RunHistory history = readRunHistory(file);
  EXPECT_TRUE(history.runs.empty());
  EXPECT_EQ(history.note, "The run history " + file + " is not read: it is not a regular file.");
  try {
    appendRun(file, sampleRun());
    ADD_FAILURE() << "written through a FIFO";
  } catch (const LadError& e) {
    // The message carries the system text for ENXIO, the error POSIX gives a non-blocking
    // write-only open of a FIFO that has no reader.
    EXPECT_EQ(std::string(e.what()),
              "Cannot write the run history \"" + file + "\": " + std::strerror(ENXIO));
  }
  // The folder itself is not a file either.
  EXPECT_EQ(readRunHistory(path("")).note.find("is not read: it is not a regular file"),
            std::string("The run history " + path("") + " ").size());
}

TEST(RunHistory, ComparesTwoRunsFieldByField) {
  RunRecord a = sampleRun();
  RunRecord b = sampleRun();
  b.kind = "build";
  b.accuracy = std::nan("");
  // A pattern count of -1 is shown as "-", and a NaN accuracy as "n/a".
  b.positivePatterns = -1;
  NumberFormat comma;
  comma.decimalSeparator = ",";
  const auto rows = compareRuns(a, b, comma);
  // Sixteen rows whatever the records hold, each a caption followed by the two runs' values.
  ASSERT_EQ(rows.size(), 16u);
  const auto row = [&](const std::string& caption) {
    for (const auto& r : rows) {
      if (r[0] == caption) return r;
    }
    return std::array<std::string, 3>{};
  };
  EXPECT_EQ(row("Run"), (std::array<std::string, 3>{"Run", "apply", "build"}));
  // Accuracy is shown to four decimals in the given number format, so 0.875 becomes "0,8750".
  EXPECT_EQ(row("Accuracy"), (std::array<std::string, 3>{"Accuracy", "0,8750", "n/a"}));
  EXPECT_EQ(row("Positive patterns"), (std::array<std::string, 3>{"Positive patterns", "12", "-"}));
  // The pattern count keeps its dot: this field ignores the decimal separator.
  EXPECT_EQ(row("Negative patterns")[1], "9.5");
  // Time is shown to one decimal: 1.25 becomes "1,3 s".
  EXPECT_EQ(row("Time taken")[1], "1,3 s");
  // The parameters a row each; an apply's, not known, stay empty.
  b.parameters = "grid 6, degree 3, 0.9/0.1/0.05/0.05, class-aware, cover 3";
  a.parameters = "";
  const auto split = compareRuns(a, b, comma);
  const std::vector<std::array<std::string, 3>> expected{{"Grid size", "", "6"},
                                                         {"Degree", "", "3"},
                                                         {"Thresholds", "", "0.9/0.1/0.05/0.05"},
                                                         {"Cut points", "", "class-aware"},
                                                         {"Selection", "", "cover 3"}};
  // Rows 4 to 8 hold the parameters, split from the summary at each ", " into grid, degree,
  // thresholds, cut points and selection; an empty summary leaves every one blank.
  const std::vector<std::array<std::string, 3>> parameterRows(split.begin() + 4, split.begin() + 9);
  EXPECT_EQ(parameterRows, expected);
  // The default summary leaves out cut points and selection, and these rows then show the defaults
  // by name.
  EXPECT_EQ(compareRuns(sampleRun(), b, comma)[7][1], "equal frequency");  // the defaults said
  EXPECT_EQ(compareRuns(sampleRun(), b, comma)[8][1], "keep all");
}
