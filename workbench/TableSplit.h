// A table's rows dealt into a training part and a test part, for a front end that learns on
// one and judges on the other without a second file.
#pragma once

#include <cstdint>
#include <string>

struct TableSplit {
  std::string training;  // the header line and the rows kept for learning, in the table's order
  std::string test;      // the header line and the rows held out, in the table's order
  std::int64_t trainingRows = 0;
  std::int64_t testRows = 0;
};

// Holds out `percent` % of the rows (rounded, at least one row of each part when the table has
// two rows or more), chosen at random by `seed`: the same table, percent and seed give the
// same parts. The header is the first non-empty line; empty lines are left out. Raises
// LadError for a percent outside 1 to 99 and for an ARFF text, whose rows follow @data.
TableSplit splitTable(const std::string& text, int percent, std::uint64_t seed);
