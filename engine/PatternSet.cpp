/*
 * Holds the patterns of one side as runs of coordinates in an arena, each entry found through
 * coordAt_ and dims_, with keys either stored in a text arena or written on demand from the
 * cutpoint texts. Appending first checks which kind of set this is, then lays out a, b and map
 * side by side and records the entry; appendMany does the same for many boxes in one arena run.
 * sortByKey and arrange settle an order of the entries and pass it to layOut, which rebuilds the
 * arenas in that order so that entry numbers and memory places agree.
 */
#include "PatternSet.h"

#include <tbb/parallel_sort.h>

#include <algorithm>
#include <numeric>

#include "KeyOrder.h"
#include "LadError.h"
#include "PiecesInOrder.h"

PatternSet::PatternSet(std::shared_ptr<const CutpointTexts> texts, std::size_t attributes)
    : texts_(std::move(texts)), attributes_(attributes) {}

PatternSet PatternSet::emptyLike() const {
  // A default-constructed set stores keys, so the copy of a storing set stores them too; the copy
  // of a described set shares its texts and attribute count.
  return texts_ ? PatternSet(texts_, attributes_) : PatternSet();
}

std::string PatternSet::key(std::int32_t i) const {
  std::string out;
  appendKey(i, out);
  return out;
}

void PatternSet::appendKey(std::int32_t i, std::string& out) const {
  const auto s = static_cast<std::size_t>(i);
  if (texts_) {
    // The description is written from the coordinates on every call; nothing of it is kept.
    texts_->describe(patternAt(s), attributes_, out);
  } else {
    out += storedKey(s);
  }
}

std::size_t PatternSet::keyLength(std::int32_t i) const {
  const auto s = static_cast<std::size_t>(i);
  return texts_ ? texts_->describedLength(patternAt(s), attributes_) : keyLength_[s];
}

PatternView PatternSet::patternAt(std::size_t s) const {
  const std::size_t d = dims_[s];
  // The run is 3d numbers: a in the first d, b in the next d and map in the last d, the order that
  // addPattern and appendMany write.
  const std::int32_t* first = coords_.get(coordAt_[s], 3 * d).data();
  return {{first, d}, {first + d, d}, {first + 2 * d, d}};
}

std::vector<std::string> PatternSet::keys() const {
  std::vector<std::string> out;
  out.reserve(coordAt_.size());
  for (std::int32_t i = 0; i < size(); ++i) out.push_back(key(i));
  return out;
}

void PatternSet::requireDescribed() const {
  if (!texts_) throw LadError("A pattern without its key was added to a set that stores keys");
}

void PatternSet::requireStored() const {
  if (texts_) throw LadError("A key was given for a pattern of a set that describes its patterns");
}

void PatternSet::append(std::string_view key, PatternView pattern) {
  requireStored();
  requireRoomFor(1);
  keyAt_.push_back(keyText_.add({key.data(), key.size()}));
  keyLength_.push_back(static_cast<std::uint32_t>(key.size()));
  // The 12 bytes are the key's uint64 position and uint32 length, besides its text.
  bytes_ += key.size() + 12;
  addPattern(pattern);
}

void PatternSet::append(PatternView pattern) {
  requireDescribed();
  requireRoomFor(1);
  addPattern(pattern);
}

void PatternSet::appendFrom(const PatternSet& other, std::int32_t i) {
  // A described set writes its own keys, so only the pattern is copied; a set that stores keys
  // takes other's key as text, whether other stored it or described it.
  if (texts_) {
    append(other.pattern(i));
  } else {
    append(other.key(i), other.pattern(i));
  }
}

void PatternSet::addPattern(PatternView pattern) {
  const std::size_t d = pattern.size();
  // scratch_ is reused across appends rather than allocated for each one.
  std::vector<std::int32_t>& run = scratch_;
  run.assign(pattern.a.begin(), pattern.a.begin() + static_cast<std::ptrdiff_t>(d));
  run.insert(run.end(), pattern.b.begin(), pattern.b.begin() + static_cast<std::ptrdiff_t>(d));
  run.insert(run.end(), pattern.map.begin(), pattern.map.end());
  addEntry(coords_.add(run), d);
}

void PatternSet::requireRoomFor(std::size_t count) const {
  // size() and entry numbers are int32, hence the limit; the sum is taken in size_t, so it does
  // not wrap first.
  if (coordAt_.size() + count > 0x7fffffffu) {
    throw LadError("A side of a model holds at most 2147483647 patterns");
  }
}

void PatternSet::addEntry(std::uint64_t coordAt, std::size_t d) {
  coordAt_.push_back(coordAt);
  dims_.push_back(static_cast<std::uint32_t>(d));
  bytes_ += 12 * d + 28;  // coordinates, and the entry's indexes
  sorted_ = false;
}

void PatternSet::appendMany(std::span<const std::int32_t> boxes,
                            std::span<const std::uint32_t> which,
                            std::span<const std::int32_t> map) {
  const std::size_t count = which.size();
  // An empty batch returns before the described check, so either kind of set accepts it.
  if (count == 0) return;
  requireDescribed();
  requireRoomFor(count);
  const std::size_t d = map.size();
  // Each run of coordinates keeps its place in the one run added for all.
  std::vector<std::int32_t>& runs = scratch_;
  runs.clear();
  for (std::size_t i = 0; i < count; ++i) {
    // which[i] picks the box; its 2d numbers are the lower then the upper corner, which patternAt
    // reads as a and b.
    const std::int32_t* box = boxes.data() + 2 * d * which[i];
    runs.insert(runs.end(), box, box + 2 * d);
    runs.insert(runs.end(), map.begin(), map.end());
  }
  const SpanArena<std::int32_t>::Position coordsAt = coords_.add(runs);
  // Entry i starts 3d numbers after entry i-1 in the one run: with d = 2, entry 3 is at coordsAt +
  // 18.
  for (std::size_t i = 0; i < count; ++i) addEntry(coordsAt + 3 * d * i, d);
}

void PatternSet::sortByKey() {
  const std::size_t count = coordAt_.size();
  // A described set's keys are written for the sort alone, and dropped after it.
  SpanArena<char> written;
  LargeVector<std::uint64_t> writtenAt;
  LargeVector<std::uint32_t> writtenLength;
  // Each description is written once, rather than twice for each of the count log count
  // comparisons.
  if (texts_) {
    writtenAt.reserve(count);
    writtenLength.reserve(count);
    std::string text;
    for (std::size_t s = 0; s < count; ++s) {
      text.clear();
      texts_->describe(patternAt(s), attributes_, text);
      writtenAt.push_back(written.add({text.data(), text.size()}));
      writtenLength.push_back(static_cast<std::uint32_t>(text.size()));
    }
  }
  auto keyOfSlot = [&](std::size_t s) -> std::string_view {
    if (!texts_) return storedKey(s);
    const std::span<const char> text = written.get(writtenAt[s], writtenLength[s]);
    return {text.data(), text.size()};
  };
  LargeVector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  tbb::parallel_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
    return compareKeys(keyOfSlot(x), keyOfSlot(y)) < 0;
  });
  // The written keys are released before layOut, which holds the old and the new layout at once.
  written = SpanArena<char>();
  writtenAt = LargeVector<std::uint64_t>();
  writtenLength = LargeVector<std::uint32_t>();
  arrange(std::move(order));
}

void PatternSet::arrange(LargeVector<std::uint32_t> order) {
  layOut(order);
  sorted_ = true;
}

void PatternSet::layOut(const LargeVector<std::uint32_t>& order) {
  // The entries are gathered in pieces side by side, and the pieces appended in order, so that
  // only a few pieces are held beside the two layouts.
  constexpr std::size_t kPiece = 16384;
  struct Piece {
    std::vector<std::int32_t> coords;
    std::string keys;
  };
  SpanArena<std::int32_t> coords;
  LargeVector<std::uint64_t> coordAt;
  SpanArena<char> keyText;
  LargeVector<std::uint64_t> keyAt;
  LargeVector<std::uint32_t> keyLength;
  coordAt.reserve(order.size());
  if (!texts_) {
    keyAt.reserve(order.size());
    keyLength.reserve(order.size());
  }
  // Piece p covers entries p*16384 up to the next multiple: 40000 entries give 3 pieces, the last
  // covering entries 32768 to 39999.
  const std::size_t pieces = (order.size() + kPiece - 1) / kPiece;
  piecesInOrder<Piece>(
      pieces,
      [&](std::size_t p, Piece& piece) {
        const std::size_t last = std::min(order.size(), (p + 1) * kPiece);
        for (std::size_t i = p * kPiece; i < last; ++i) {
          const std::uint32_t s = order[i];
          const std::span<const std::int32_t> run = coords_.get(coordAt_[s], 3 * dims_[s]);
          piece.coords.insert(piece.coords.end(), run.begin(), run.end());
          // Stored keys are concatenated in the new order; the second step finds each one from the
          // lengths alone.
          if (!texts_) piece.keys += storedKey(s);
        }
      },
      [&](std::size_t p, const Piece& piece) {
        const std::size_t last = std::min(order.size(), (p + 1) * kPiece);
        // Each run keeps its place in the piece's one run, as appendMany does.
        SpanArena<std::int32_t>::Position at = coords.add(piece.coords);
        SpanArena<char>::Position keyAtHere =
            texts_ ? 0 : keyText.add({piece.keys.data(), piece.keys.size()});
        for (std::size_t i = p * kPiece; i < last; ++i) {
          const std::uint32_t s = order[i];
          coordAt.push_back(at);
          at += 3 * dims_[s];
          if (!texts_) {
            keyAt.push_back(keyAtHere);
            keyLength.push_back(keyLength_[s]);
            keyAtHere += keyLength_[s];
          }
        }
      });
  LargeVector<std::uint32_t> dims(order.size());
  // dims_ is replaced only after both steps, since they index it by old entry number.
  for (std::size_t i = 0; i < order.size(); ++i) dims[i] = dims_[order[i]];
  coords_ = std::move(coords);
  coordAt_ = std::move(coordAt);
  dims_ = std::move(dims);
  keyText_ = std::move(keyText);
  keyAt_ = std::move(keyAt);
  keyLength_ = std::move(keyLength);
}
