/*
 * Writes and reads the run history as tab-separated lines: a header, then one record per run with
 * the twelve fields of kFields in that order. runHistoryLine flattens texts and writes numbers in
 * a locale-independent form so that readRunHistoryLine can parse them back. appendRun adds one
 * line, with the header when the file is empty. readRunHistory scans backwards from the end and
 * keeps only the newest kRunsKept records. Both open the file through openHistory, which refuses
 * anything but a regular file and never blocks. parameterParts cuts the text written by
 * parametersSummary back into captioned parts for compareRuns, so the two must agree on each
 * part's wording.
 */
#include "RunHistory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "Intake.h"
#include "LadError.h"
#include "NumberText.h"

namespace {

// This order is the column order of the header and of runHistoryLine. readRunHistoryLine demands
// exactly kFieldCount fields and reads the numbers from field 5 on, so a new field must be added
// in all three places.
const char* const kFields[] = {"time",       "kind",     "table",     "model",
                               "parameters", "positive", "negative",  "accuracy",
                               "balanced",   "auc",      "undecided", "seconds"};
constexpr std::size_t kFieldCount = std::size(kFields);

// A tab or line break inside a text would split a field or a record, so each becomes a space to
// keep every record one line of twelve fields.
std::string flat(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

// Numbers as the file keeps them: shortest round-trip text with '.', "n/a" for NaN.
std::string fileNumber(double value) {
  if (std::isnan(value)) return "n/a";
  char text[32];
  // std::to_chars without a format gives the shortest text that reads back to the same double,
  // with '.' whatever the locale; 0.1 gives "0.1".
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "n/a";
}

bool readFileNumber(const std::string& text, double& value) {
  if (text == "n/a") {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring the parse to end at the text's end rejects trailing junk such as "0.5x".
  // std::from_chars also refuses a leading space or '+'.
  return error == std::errc() && end == text.data() + text.size();
}

// Empty fields are kept, so "a\t\tb" gives three fields, a trailing tab gives an empty last field,
// and an empty line gives one empty field.
std::vector<std::string> tabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (true) {
    const std::size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return fields;
}

// A parameters summary cut into the parts parametersSummary writes, each under its caption,
// the choices left out shown as their defaults; a summary that is not one leaves all empty.
std::array<std::string, 5> parameterParts(const std::string& summary) {
  std::array<std::string, 5> parts;  // grid size, degree, thresholds, cut points, selection
  // Any text not starting with "grid ", such as the empty parameters of an apply run, leaves all
  // five parts empty.
  if (summary.rfind("grid ", 0) != 0) return parts;
  parts[3] = "equal frequency";
  parts[4] = "keep all";
  std::size_t at = 0;
  // Parts are cut at ", ", and after the last part `at` passes the end. For example, "grid 8,
  // degree 2, 0.6/0.1/0.4/0.1, cover 3" gives "8", "2", "0.6/0.1/0.4/0.1", "equal frequency" and
  // "cover 3".
  while (at <= summary.size()) {
    const std::size_t end = std::min(summary.find(", ", at), summary.size());
    const std::string part = summary.substr(at, end - at);
    if (part.rfind("grid ", 0) == 0) {
      parts[0] = part.substr(5);
    } else if (part.rfind("degree ", 0) == 0) {
      parts[1] = part.substr(7);
    } else if (part == "class-aware") {
      parts[3] = part;
    } else if (part.rfind("cover ", 0) == 0) {
      parts[4] = part;
    } else {
      parts[2] = part;
    }
    at = end + 2;
  }
  return parts;
}

}  // namespace

std::string parametersSummary(const LearningParameters& p) {
  // A default NumberFormat keeps the summary text independent of the form the user chose for
  // displayed numbers. Optional parts are appended only when they differ from their defaults.
  const NumberFormat plain;
  return "grid " + integerText(p.gridSize) + ", degree " + integerText(p.degree) + ", " +
         numberText(p.positiveHomogeneity, plain) + "/" + numberText(p.positivePrevalence, plain) +
         "/" + numberText(p.negativeHomogeneity, plain) + "/" +
         numberText(p.negativePrevalence, plain) +
         (p.discretization == Discretization::ClassAware ? ", class-aware" : "") +
         (p.coverTarget > 0 ? ", cover " + integerText(p.coverTarget) : "") +
         (p.supportCover != kSupportAuto ? ", support " + supportCoverWord(p.supportCover) : "");
}

std::string timeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct instead of a shared one. The format below always yields
  // 19 characters, well inside the buffer.
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string runHistoryHeader() {
  std::string line;
  for (const char* field : kFields) line += (line.empty() ? "" : "\t") + std::string(field);
  return line;
}

std::string runHistoryLine(const RunRecord& r) {
  const std::string fields[] = {flat(r.time),
                                flat(r.kind),
                                flat(r.table),
                                flat(r.model),
                                flat(r.parameters),
                                fileNumber(r.positivePatterns),
                                fileNumber(r.negativePatterns),
                                fileNumber(r.accuracy),
                                fileNumber(r.balancedAccuracy),
                                fileNumber(r.auc),
                                fileNumber(r.undecidedShare),
                                fileNumber(r.seconds)};
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + field;
  return line;
}

bool readRunHistoryLine(const std::string& text, RunRecord& r) {
  std::string line = text;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::vector<std::string> f = tabFields(line);
  // Time and kind must be non-empty, while table, model and parameters may be empty.
  if (f.size() != kFieldCount || f[0].empty() || f[1].empty()) return false;
  RunRecord read;
  read.time = f[0];
  read.kind = f[1];
  read.table = f[2];
  read.model = f[3];
  read.parameters = f[4];
  // These pointers follow kFields from "positive" to "seconds", so field 5 + i fills numbers[i].
  double* numbers[] = {&read.positivePatterns,
                       &read.negativePatterns,
                       &read.accuracy,
                       &read.balancedAccuracy,
                       &read.auc,
                       &read.undecidedShare,
                       &read.seconds};
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    if (!readFileNumber(f[5 + i], *numbers[i])) return false;
  }
  // The record is assigned only after every field reads, so on failure the caller's record stays
  // unchanged.
  r = std::move(read);
  return true;
}

namespace {

// Opens the history without waiting: a FIFO or a device named like it would block an open or a
// read until another program writes to it. -1 with `note` saying why when it is not a regular
// file; -1 and no note when it is not there.
int openHistory(const std::string& path, int flags, std::string& note) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. The mode 0666 is used only when
  // O_CREAT creates the file, subject to the umask.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    // A missing file while reading gives no note, since it is just an empty history. When
    // creating, every failure is noted.
    if (errno != ENOENT || (flags & O_CREAT) != 0) note = std::strerror(errno);
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    note = "it is not a regular file";
    return -1;
  }
  return fd;
}

// Takes a line read from the end: a record, or a line left out and counted. False once
// kRunsKept records are there.
bool takeLine(std::string_view line, bool firstOfFile, RunHistory& history) {
  // The header is skipped only as the file's first line; takeLine is called with firstOfFile true
  // only for the text left at offset 0.
  if (firstOfFile && line.rfind("time\t", 0) == 0) return true;
  // Blank lines, including a lone "\r" from a CRLF file, are neither records nor counted as
  // unread.
  if (line.empty() || line == "\r") return true;
  RunRecord record;
  if (readRunHistoryLine(std::string(line), record)) {
    history.runs.push_back(std::move(record));
  } else {
    ++history.unreadLines;
  }
  return history.runs.size() < kRunsKept;
}

}  // namespace

RunHistory readRunHistory(const std::string& path) {
  RunHistory history;
  std::string why;
  const int fd = openHistory(path, O_RDONLY, why);
  if (fd < 0) {
    if (!why.empty()) {
      history.note = "The run history " + path + " is not read: " + why + ".";
    }
    return history;
  }
  // Only the end is read, backwards in blocks, until the newest kRunsKept runs are there: a
  // history of years stays as quick to open as a new one.
  struct stat status {};
  ::fstat(fd, &status);
  constexpr off_t kBlock = 1 << 16;
  constexpr std::size_t kLongestLine = 1 << 20;  // a record is far shorter
  // `at` is the offset of the earliest byte read so far; each pass reads the block just before it.
  off_t at = status.st_size;
  std::string pending;    // the text from `at` up to the lines already taken
  bool overlong = false;  // the line at the end of what is read is longer than any record
  bool more = true;
  while (more && at > 0) {
    const off_t size = std::min(kBlock, at);
    at -= size;
    std::string block(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    // pread may return fewer bytes than asked, so it loops, retrying on EINTR. A zero return means
    // the file ended early.
    while (got < block.size()) {
      const ssize_t n =
          ::pread(fd, block.data() + got, block.size() - got, at + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got < block.size()) {  // the file shrank or cannot be read: the runs found stand
      history.note = "The run history " + path + " could not be read whole.";
      more = false;
      break;
    }
    // The new block goes in front, so `pending` holds the text from `at` up to the lines already
    // taken.
    pending.insert(0, block);
    // Every line that starts after a line break in what is read is whole: taken newest first.
    std::size_t end = pending.size();
    std::size_t brk = std::string::npos;
    // For example, pending "a\nb\n" yields "" (skipped), then "b", and leaves "a" for the next
    // block, since its start is not yet known.
    while (more && end > 0 && (brk = pending.rfind('\n', end - 1)) != std::string::npos) {
      const std::string_view line = std::string_view(pending).substr(brk + 1, end - brk - 1);
      // This line's tail was discarded earlier, so it is counted as unread instead of parsed.
      if (overlong) {
        ++history.unreadLines;
        overlong = false;
      } else {
        more = takeLine(line, false, history);
      }
      end = brk;
    }
    pending.erase(end);
    // Over 1 MiB without a line break, the partial line is dropped so memory stays bounded.
    if (pending.size() > kLongestLine) {
      pending.clear();
      overlong = true;
    }
  }
  // Once the start of the file is reached, the text left in pending is the file's first line,
  // which may be the header.
  if (more && at == 0) {
    if (overlong) {
      ++history.unreadLines;
    } else {
      takeLine(pending, true, history);
    }
  }
  ::close(fd);
  // Records were collected newest first and are reversed to keep the oldest-first order of
  // RunHistory::runs.
  std::reverse(history.runs.begin(), history.runs.end());
  return history;
}

void appendRun(const std::string& path, const RunRecord& record) {
  std::string why;
  const int fd = openHistory(path, O_WRONLY | O_APPEND | O_CREAT, why);
  const auto failed = [&](const std::string& reason) {
    return LadError("Cannot write the run history \"" + path + "\": " + reason);
  };
  if (fd < 0) throw failed(why);
  struct stat status {};
  ::fstat(fd, &status);
  // O_APPEND puts each write at the current end of the file. The header is added only when the
  // file is empty.
  const std::string text = (status.st_size == 0 ? runHistoryHeader() + "\n" : std::string()) +
                           runHistoryLine(record) + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 is treated as EIO, so the loop cannot spin without progress.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      throw failed(std::strerror(error));
    }
    done += static_cast<std::size_t>(n);
  }
  // An error reported by close is raised as well.
  if (::close(fd) != 0) throw failed(std::strerror(errno));
}

std::vector<std::array<std::string, 3>> compareRuns(const RunRecord& a, const RunRecord& b,
                                                    const NumberFormat& format) {
  const auto patterns = [](double v) {
    // An unknown count (-1) shows as "-". A whole count within 1e-9 shows as an integer, so
    // 3.0000000001 gives "3". Other values round to tenths, so a fold mean of 12.34 gives "12.3".
    if (v < 0) return std::string("-");
    const double whole = std::round(v);
    return std::abs(v - whole) < 1e-9 ? integerText(static_cast<std::int64_t>(whole))
                                      : fileNumber(std::round(v * 10) / 10);
  };
  const auto figure = [&](double v) { return metricText(v, format); };
  // Seconds are rounded to tenths before formatting, so 2.46 shows as "2.5 s".
  const auto seconds = [&](double v) { return numberText(std::round(v * 10) / 10, format) + " s"; };
  const std::array<std::string, 5> pa = parameterParts(a.parameters);
  const std::array<std::string, 5> pb = parameterParts(b.parameters);
  // The sixteen rows come in a fixed order, and the five parameter rows come from parameterParts.
  return {{"Time", a.time, b.time},
          {"Run", a.kind, b.kind},
          {"Table", a.table, b.table},
          {"Model", a.model, b.model},
          {"Grid size", pa[0], pb[0]},
          {"Degree", pa[1], pb[1]},
          {"Thresholds", pa[2], pb[2]},
          {"Cut points", pa[3], pb[3]},
          {"Selection", pa[4], pb[4]},
          {"Positive patterns", patterns(a.positivePatterns), patterns(b.positivePatterns)},
          {"Negative patterns", patterns(a.negativePatterns), patterns(b.negativePatterns)},
          {"Accuracy", figure(a.accuracy), figure(b.accuracy)},
          {"Balanced accuracy", figure(a.balancedAccuracy), figure(b.balancedAccuracy)},
          {"AUC", figure(a.auc), figure(b.auc)},
          {"Undecided", figure(a.undecidedShare), figure(b.undecidedShare)},
          {"Time taken", seconds(a.seconds), seconds(b.seconds)}};
}
