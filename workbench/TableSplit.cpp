/*
 * Deals a table's text into a training part and a test part that share its header line. Blank
 * lines are dropped, the first remaining line is the header, and the rows after it are marked for
 * the test part by a seeded shuffle. The same text, percent and seed give the same parts, because
 * the shuffle uses only the generator's raw output.
 */
#include "TableSplit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string_view>
#include <vector>

#include "LadError.h"

TableSplit splitTable(const std::string& text, int percent, std::uint64_t seed) {
  if (percent < 1 || percent > 99) {
    throw LadError("The share of rows to hold out must be from 1 to 99 % (it is " +
                   std::to_string(percent) + " %)");
  }
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Lines holding only spaces and tabs are skipped, so they count neither as header nor as rows.
    if (line.find_first_not_of(" \t") != std::string_view::npos) lines.push_back(line);
    start = end + 1;
  }
  // A first line that begins with '@' is taken as an ARFF header.
  if (!lines.empty() && lines.front().front() == '@') {
    throw LadError("An ARFF table cannot be split here: open its test rows as a test table");
  }
  TableSplit split;
  if (lines.empty()) return split;
  const std::size_t rows = lines.size() - 1;
  // Example: 10 rows at 25 % give 2.5, which llround rounds away from zero to 3. For 3 rows at 10
  // %, 0.3 rounds to 0 and the clamp raises it to 1. A table of one row is not clamped, so it may
  // go wholly to either part.
  auto held = static_cast<std::size_t>(std::llround(static_cast<double>(rows) * percent / 100.0));
  if (rows >= 2) held = std::clamp<std::size_t>(held, 1, rows - 1);
  std::vector<std::size_t> order(rows);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937_64 random(seed);
  // A Fisher-Yates shuffle of its own, so that the parts are the same with every library.
  for (std::size_t i = rows; i > 1; --i) {
    // j lies in 0..i-1, so each position swaps with itself or with an earlier one.
    const std::size_t j = static_cast<std::size_t>(random() % i);
    std::swap(order[i - 1], order[j]);
  }
  std::vector<bool> isTest(rows, false);
  // The first `held` positions of the shuffled order pick the test rows. The loop below walks the
  // rows in table order, so both parts keep that order.
  for (std::size_t i = 0; i < held; ++i) isTest[order[i]] = true;
  const std::string header = std::string(lines.front()) + "\n";
  split.training = header;
  split.test = header;
  for (std::size_t r = 0; r < rows; ++r) {
    std::string& part = isTest[r] ? split.test : split.training;
    part.append(lines[r + 1]).append("\n");
    ++(isTest[r] ? split.testRows : split.trainingRows);
  }
  return split;
}
