// Support sets: a small set of attributes that still tells every positive training observation
// from every negative one, chosen before the pattern search so that the search of a wide table
// (thousands of attributes, few observations) runs over subsets of these attributes only.
#pragma once

#include <cstdint>
#include <vector>

#include "ArrayTypes.h"
#include "CutpointGrid.h"

struct SupportSet {
  std::vector<std::size_t> attributes;  // the kept attributes, ascending
  std::int64_t pairs = 0;               // positive–negative pairs of observations
  // Pairs that the kept attributes tell apart fewer times than asked, because no further
  // attribute tells them apart (the same values wherever both are known, for one).
  std::int64_t pairsShort = 0;
};

// The attributes (from `candidates`) that a greedy set cover keeps: a pair of a positive
// (class 1) and a negative (class 0) observation is told apart by an attribute whose cut points
// put the two in different bins, both values known. Each step keeps the attribute that tells
// apart the most pairs still short of `cover` attributes; ties go to the attribute that tells
// apart the most pairs of all (its cuts separate the classes best), then to the first. It
// stops when every pair is told apart `cover` times, or no attribute adds a pair. The result
// is the same on any number of threads (those of the caller's runWithThreads).
SupportSet chooseSupportSet(const matreal& rows, const arrint& classes, const CutpointGrid& grid,
                            const std::vector<std::size_t>& candidates, std::int32_t cover);
