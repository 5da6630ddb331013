// A pattern set's keys, stored or described, stay with their patterns through the key order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Description.h"
#include "KeyOrder.h"
#include "LadError.h"
#include "PatternSet.h"

namespace {

const matreal kCutpoints = {{-1.5, 0.25, 3}, {10, 20}, {0.125, 0.5, 0.75, 1}, {7}};

// A random box over one to three attributes; now and then in descending attribute order or
// naming one attribute twice, as no build does but a set must still describe.
PatternBox randomBox(std::mt19937& random) {
  const auto d = static_cast<std::int32_t>(1 + random() % 3);
  PatternBox box(d);
  for (std::size_t i = 0; i < static_cast<std::size_t>(d); ++i) {
    const auto k = static_cast<std::int32_t>(random() % kCutpoints.size());
    const auto bins =
        static_cast<std::uint32_t>(kCutpoints[static_cast<std::size_t>(k)].size() + 1);
    const auto x = static_cast<std::int32_t>(random() % bins);
    const auto y = static_cast<std::int32_t>(random() % bins);
    box.map[i] = k;
    box.a[i] = std::min(x, y);
    box.b[i] = std::max(x, y);
  }
  return box;
}

std::string described(PatternView pattern) {
  return describePattern(pattern, kCutpoints.size(), kCutpoints, [](std::size_t k, std::size_t i) {
    return numberText(kCutpoints[k][i], NumberFormat{});
  });
}

}  // namespace

// A described set holds no text, yet its keys, their lengths and a copy of its entries read as
// the descriptions; sorted, every key stays with its pattern, in ascending key order.
TEST(PatternSet, DescribedKeysAreTheDescriptionsInKeyOrder) {
  const auto texts = std::make_shared<const CutpointTexts>(kCutpoints, NumberFormat{});
  PatternSet set(texts, kCutpoints.size());
  std::mt19937 random(5);
  std::vector<std::string> seen;
  for (int n = 0; n < 3000; ++n) {
    const PatternBox box = randomBox(random);
    const std::string key = described(box);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;  // keys are distinct
    seen.push_back(key);
    set.append(box);
  }
  for (std::int32_t i = 0; i < set.size(); ++i) {
    ASSERT_EQ(set.key(i), described(set.pattern(i)));
    ASSERT_EQ(set.keyLength(i), set.key(i).size()) << set.key(i);
  }
  PatternSet copy = set.emptyLike();
  for (std::int32_t i = 0; i < set.size(); ++i) copy.appendFrom(set, i);
  EXPECT_EQ(copy.keys(), set.keys());

  set.sortByKey();
  ASSERT_EQ(set.size(), static_cast<std::int32_t>(seen.size()));
  for (std::int32_t i = 0; i < set.size(); ++i) {
    ASSERT_EQ(set.key(i), described(set.pattern(i)));
    if (i > 0) {
      ASSERT_LT(compareKeys(set.key(i - 1), set.key(i)), 0);
    }
  }
}

// Stored keys, over more entries than one piece of the new layout holds, move with their
// patterns when sorted; a key is refused by a described set, and a bare pattern by a set
// that stores keys.
TEST(PatternSet, StoredKeysMoveWithTheirPatterns) {
  PatternSet set;
  std::mt19937 random(9);
  const std::int32_t count = 40000;
  for (std::int32_t n = 0; n < count; ++n) {
    PatternBox box(1);
    box.a[0] = n;  // tells the pattern that came with the key
    set.append(std::to_string((n * 7919) % count) + "#" + std::to_string(n), box);
  }
  set.sortByKey();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string key = set.key(i);
    ASSERT_EQ(key.substr(key.find('#') + 1), std::to_string(set.pattern(i).a[0]));
    if (i > 0) {
      ASSERT_LT(compareKeys(set.key(i - 1), key), 0);
    }
  }

  const PatternBox box(1);
  EXPECT_THROW(set.append(box), LadError);
  PatternSet describedSet(std::make_shared<const CutpointTexts>(kCutpoints, NumberFormat{}), 4);
  EXPECT_THROW(describedSet.append("key", box), LadError);
}
