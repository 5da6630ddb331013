// The near misses of an explanation in the order a reader wants them: the smallest change
// first, measured against the spread of the attribute's cutpoints so that attributes of
// different scales compare.
#pragma once

#include <cstddef>
#include <vector>

#include "Explanation.h"

// How far the value must move to meet the failed condition, as a share of the span between
// the attribute's first and last cutpoint (the plain distance when it has fewer than two).
double nearMissDistance(const ModelRules& rules, const NearMiss& miss);

// Indices into e.nearMisses, the smallest distance first; equal distances keep the model's
// order.
std::vector<std::size_t> nearMissesBySmallestChange(const ModelRules& rules, const Explanation& e);

// Near misses that ask for the same change: the same attribute moved past the same cutpoint in
// the same direction. They give the same score once the value is changed, so a reader is told
// the change once, with the patterns it would satisfy.
struct NearMissGroup {
  std::vector<std::size_t> misses;  // indices into e.nearMisses, in the model's order
  // As the first near miss of the group says: the attribute, its value, the cutpoint, the
  // direction, the change and the score after it.
  const NearMiss* first = nullptr;
};
// The groups, the smallest change first (as nearMissesBySmallestChange orders them).
std::vector<NearMissGroup> nearMissGroups(const ModelRules& rules, const Explanation& e);
