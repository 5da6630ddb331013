/*
 * Ranks and groups an explanation's near misses. nearMissDistance scales each change,
 * nearMissesBySmallestChange sorts the indices by that distance, and nearMissGroups walks that
 * order to gather the misses that ask for the same change.
 */
#include "NearMissOrder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

double nearMissDistance(const ModelRules& rules, const NearMiss& miss) {
  const double distance = std::fabs(miss.change);
  const arrreal& cuts = rules.cutpoints(static_cast<std::size_t>(miss.condition.attribute));
  const double span = cuts.size() >= 2 ? cuts.back() - cuts.front() : 0;
  // Worked: a change of -0.5 on cutpoints from 0 to 10 gives 0.05; a zero or non-finite span falls
  // back to 0.5.
  return span > 0 && std::isfinite(span) ? distance / span : distance;
}

std::vector<std::size_t> nearMissesBySmallestChange(const ModelRules& rules, const Explanation& e) {
  std::vector<double> distance(e.nearMisses.size());
  for (std::size_t i = 0; i < distance.size(); ++i) {
    distance[i] = nearMissDistance(rules, e.nearMisses[i]);
  }
  std::vector<std::size_t> order(e.nearMisses.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return distance[a] < distance[b]; });
  return order;
}

std::vector<NearMissGroup> nearMissGroups(const ModelRules& rules, const Explanation& e) {
  std::vector<NearMissGroup> groups;
  std::map<std::tuple<std::int32_t, bool, double>, std::size_t> groupOf;
  for (const std::size_t i : nearMissesBySmallestChange(rules, e)) {
    const NearMiss& m = e.nearMisses[i];
    const auto key = std::make_tuple(m.condition.attribute, m.raise, m.bound);
    const auto [at, added] = groupOf.emplace(key, groups.size());
    // Each group is opened by its nearest miss, so groups come out nearest first and first points
    // to that miss inside e.nearMisses, valid only while e lives.
    if (added) groups.push_back({{}, &m});
    groups[at->second].misses.push_back(i);
  }
  // The indices go back to the model's order, while first still names the nearest miss.
  for (NearMissGroup& g : groups) std::sort(g.misses.begin(), g.misses.end());
  return groups;
}
