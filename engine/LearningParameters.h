// The learning parameters as the build uses them: the six of every build, then the choices
// that default to the original method (equal-frequency cut points, every pattern kept). They are read and checked once, where
// the user gives them (a parameter box, a command-line option), and travel unchanged from
// there to the search's acceptance rule.
#pragma once

#include <cstddef>
#include <cstdint>

// A share of observations between 0 and 1, inclusive: a homogeneity or a prevalence. A value
// outside that range (not a number included) is refused when the share is made.
class Share {
 public:
  constexpr Share() = default;
  // Raises LadError for a value outside 0..1.
  Share(double value);  // NOLINT(google-explicit-constructor): a share reads as the number it is

  constexpr operator double() const { return value_; }

  static constexpr bool holds(double value) { return value >= 0.0 && value <= 1.0; }

 private:
  double value_ = 0;
};

// How each attribute's cut points are chosen.
enum class Discretization {
  EqualFrequency,  // bins of about equal counts, from the attribute's own sorted values
  ClassAware,      // the minimum-description-length splits of the attribute by its classes
};

// The attributes the pattern search runs over (SupportSet.h).
inline constexpr std::int32_t kSupportAll = 0;    // every attribute, as the original method does
inline constexpr std::int32_t kSupportAuto = -1;  // a support set only for a wide table
// The cover that kSupportAuto asks of a wide table: each positive-negative pair of training
// observations told apart by this many kept attributes.
inline constexpr std::int32_t kAutoSupportCover = 3;
// How a model weighs its patterns.
enum class Theory {
  Equal,   // every pattern of a side weighs the same: the score is a share of each side
  Margin,  // weights fitted by a linear program to a margin on the training rows
};

struct LearningParameters {
  std::int32_t gridSize = 8;  // at most this many bins per attribute
  std::int32_t degree = 2;    // attributes per searched subset
  Share positiveHomogeneity = 0.6;
  Share positivePrevalence = 0.1;
  Share negativeHomogeneity = 0.4;
  Share negativePrevalence = 0.1;
  Discretization discretization = Discretization::EqualFrequency;
  // Pattern selection: when above 0, only patterns enough that each training observation of a
  // side covered by that many patterns of its side (or by all of them, where fewer) stays so
  // covered are kept. 0 keeps every pattern.
  std::int32_t coverTarget = 0;
  // The support set: kSupportAll searches every attribute; K >= 1 only the attributes of a
  // support set that tells each positive training observation from each negative one K times
  // (SupportSet.h); kSupportAuto is kAutoSupportCover once attributes far outnumber
  // observations (isWideTable), every attribute otherwise.
  std::int32_t supportCover = kSupportAuto;
  // A margin theory weighs the patterns kept so that each training row's score lies at least
  // marginTarget on its class's side of 0 (0: the median of those margins under equal
  // weights), at the least cost of the shortfalls plus marginPenalty times the weights; the
  // patterns of weight 0 leave the model.
  Theory theory = Theory::Equal;
  double marginPenalty = 0.01;
  double marginTarget = 0;
};

// A table of so many more attributes than observations that a search of every subset would be
// mostly noise and mostly waste: at least 1,000 attributes and ten times the observations.
inline bool isWideTable(std::size_t rows, std::size_t columns) {
  return columns >= 1000 && columns >= 10 * rows;
}

// The support cover that a build of a table of this size uses: kSupportAuto made definite.
inline std::int32_t supportCoverFor(std::int32_t supportCover, std::size_t rows,
                                    std::size_t columns) {
  if (supportCover != kSupportAuto) return supportCover;
  return isWideTable(rows, columns) ? kAutoSupportCover : kSupportAll;
}
