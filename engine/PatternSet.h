// A pattern set: the patterns of one side of a model, each keyed by its description.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Description.h"
#include "LargePages.h"
#include "PatternBox.h"
#include "SpanArena.h"

// The patterns are held by value in flat arrays and the keys in one block of text, so that a
// model of millions of patterns costs little more than their coordinates and descriptions.
// Entries keep the order in which they were appended until sortByKey puts them in ascending
// key order (the order of every sorted list); entry numbers then follow that order, and so
// does their place in memory, so that a pass over the entries reads them one after another.
//
// A set either stores the keys it is given, or is described: its keys are the descriptions of
// its patterns by a set of cutpoint texts, written whenever they are asked for and never
// held. A built model's sets are described, which keeps hundreds of megabytes of text out of
// memory: the descriptions are written once, into NAME.DES.
class PatternSet {
 public:
  // A set that stores the keys appended with its patterns.
  PatternSet() = default;
  // A described set: the key of a pattern is its description by texts over `attributes`.
  PatternSet(std::shared_ptr<const CutpointTexts> texts, std::size_t attributes);
  // An empty set that keeps its keys as this one does (the same texts, when described).
  PatternSet emptyLike() const;

  std::int32_t size() const { return static_cast<std::int32_t>(coordAt_.size()); }
  bool empty() const { return coordAt_.empty(); }
  std::string key(std::int32_t i) const;
  // The key of entry i appended to out.
  void appendKey(std::int32_t i, std::string& out) const;
  // The key's length in bytes, without writing it.
  std::size_t keyLength(std::int32_t i) const;
  PatternView pattern(std::int32_t i) const { return patternAt(static_cast<std::size_t>(i)); }
  // Every key, in entry order.
  std::vector<std::string> keys() const;
  // The texts that describe the patterns of a described set; null when keys are stored.
  const CutpointTexts* texts() const { return texts_.get(); }
  std::size_t attributes() const { return attributes_; }

  // A pattern with its key; a set that stores keys only.
  void append(std::string_view key, PatternView pattern);
  // A pattern of a described set.
  void append(PatternView pattern);
  // Entry i of other, with its key: other keeps its keys as this set does.
  void appendFrom(const PatternSet& other, std::int32_t i);
  // Appends patterns of a described set in one go: pattern i has the box at
  // boxes[2 d which[i]] (lower then upper corner, d bins each) over the attributes map. The
  // same as appending them one by one, in fewer copies.
  void appendMany(std::span<const std::int32_t> boxes, std::span<const std::uint32_t> which,
                  std::span<const std::int32_t> map);
  // About how many bytes the pattern set holds.
  std::uint64_t bytes() const { return bytes_; }
  // Ascending key order. Keys must be distinct, which a built pattern set guarantees.
  void sortByKey();
  // Puts the entries in ascending key order when that order is known: entry i becomes what
  // entry order[i] was.
  void arrange(LargeVector<std::uint32_t> order);
  // Whether sortByKey or arrange has run since the last append.
  bool isSorted() const { return sorted_; }

 private:
  // Raises LadError unless count more entries fit.
  void requireRoomFor(std::size_t count) const;
  // One more entry: its coordinates where the arena put them.
  void addEntry(std::uint64_t coordAt, std::size_t d);
  void addPattern(PatternView pattern);
  // The stored key of entry s, in a set that stores its keys.
  std::string_view storedKey(std::size_t s) const {
    const std::span<const char> text = keyText_.get(keyAt_[s], keyLength_[s]);
    return {text.data(), text.size()};
  }
  PatternView patternAt(std::size_t s) const;
  // Lays the entries out again, entry i being what entry order[i] was.
  void layOut(const LargeVector<std::uint32_t>& order);
  void requireDescribed() const;
  void requireStored() const;

  std::shared_ptr<const CutpointTexts> texts_;  // null: the keys are stored
  std::size_t attributes_ = 0;
  SpanArena<char> keyText_;
  LargeVector<std::uint64_t> keyAt_;
  LargeVector<std::uint32_t> keyLength_;
  SpanArena<std::int32_t> coords_;  // per pattern: a, b and map, each of its dimensions
  LargeVector<std::uint64_t> coordAt_;
  LargeVector<std::uint32_t> dims_;
  std::vector<std::int32_t> scratch_;
  std::uint64_t bytes_ = 0;
  bool sorted_ = false;
};
