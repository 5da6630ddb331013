// NAME.PAT (who satisfies which pattern), NAME.DES (descriptions), NAME.GRD (the bins), each
// written line by line through the safe save.
#include "ModelReports.h"

#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "NumberText.h"
#include "PatternCoverage.h"
#include "PiecesInOrder.h"

namespace {

// ",0" or ",1" for each of the 8 bits of a byte, lowest bit first.
const std::array<std::array<char, 16>, 256>& bitTexts() {
  static const auto table = [] {
    std::array<std::array<char, 16>, 256> t{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
      for (std::size_t bit = 0; bit < 8; ++bit) {
        t[byte][2 * bit] = ',';
        t[byte][2 * bit + 1] = ((byte >> bit) & 1u) != 0 ? '1' : '0';
      }
    }
    return t;
  }();
  return table;
}

// ",0" or ",1" for each of the patterns first..last (first a multiple of 64) of a row's bits,
// appended to text.
void formatCoverage(const std::uint64_t* bits, std::size_t first, std::size_t last,
                    std::string& text) {
  const auto& texts = bitTexts();
  const std::size_t start = text.size();
  text.resize(start + 2 * (last - first));
  char* at = text.data() + start;
  std::size_t j = first;
  for (; j + 8 <= last; j += 8, at += 16) {
    const auto byte = static_cast<std::size_t>((bits[j / 64] >> (j % 64)) & 0xffu);
    std::memcpy(at, texts[byte].data(), 16);
  }
  for (; j < last; ++j, at += 2) {
    at[0] = ',';
    at[1] = ((bits[j / 64] >> (j % 64)) & 1u) != 0 ? '1' : '0';
  }
}

// The rows whose coverage is found at a time.
constexpr std::size_t kCoverageRows = 64;

// The patterns whose descriptions are written as one piece of NAME.DES.
constexpr std::size_t kDescriptionsPerPiece = 8192;

// Writes pieces 0 .. count - 1 of a file in order, each formatted by format(i, text) on any
// of the caller's threads, side by side: only a few pieces are held at a time.
template <class Format>
void writePieces(LineFileWriter& out, std::size_t count, const Format& format) {
  piecesInOrder<std::string>(count, format,
                             [&](std::size_t, const std::string& text) { out.write(text); });
}

}  // namespace

void writePatternSpace(const Model& model, const TrainingTable& table, LineFileWriter& out,
                       std::size_t segmentBytes) {
  const std::span<const arrreal> rows(table.values());
  PatternCoverage coverage(model, rows, kCoverageRows);
  const std::size_t patterns = coverage.patterns();
  out.write("Pattern");
  for (std::int32_t j = 1; j <= model.positive().size(); ++j) out.write(",P" + integerText(j));
  for (std::int32_t j = 1; j <= model.negative().size(); ++j) out.write(",N" + integerText(j));
  out.endLine();

  // Which observation satisfies which pattern is found for a block of rows at a time, so that
  // only one block's bits are held (a bit per pattern and row: tens of megabytes per block
  // for a large model). A row holds two bytes per pattern, megabytes for a large model: rows
  // are cut into segments of whole words, formatted side by side on the caller's threads.
  // Every row's length is known beforehand, so a file that takes writes at offsets has each
  // segment written where it belongs by the thread that formatted it (the copying into the
  // file is then shared too); otherwise the segments are written in order, only a few held
  // at a time.
  const std::size_t words = (patterns + 63) / 64;
  const std::size_t wordsPerSegment = std::max<std::size_t>(1, segmentBytes / 128);
  const std::size_t segmentsPerRow =
      std::max<std::size_t>(1, (words + wordsPerSegment - 1) / wordsPerSegment);
  // Segment `segment` of the block that begins at row `first`; returns its offset in the row.
  auto formatSegment = [&](std::size_t first, std::size_t segment, std::string& text) {
    const std::size_t row = segment / segmentsPerRow;
    const std::size_t part = segment % segmentsPerRow;
    const std::size_t from = part * wordsPerSegment * 64;
    const std::size_t to = std::min(patterns, (part + 1) * wordsPerSegment * 64);
    const std::string name = observationName(first + row);
    if (part == 0) text += name;
    formatCoverage(coverage.row(row), from, to, text);
    if (part + 1 == segmentsPerRow) text += "\r\n";
    return part == 0 ? 0 : name.size() + 2 * from;
  };
  std::vector<std::uint64_t> rowAt;  // where each row begins, when written at offsets
  if (out.writesAtOffsets()) {
    std::uint64_t bytes = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      rowAt.push_back(bytes);
      bytes += observationName(r).size() + 2 * patterns + 2;
    }
    const std::uint64_t start = out.reserve(bytes);
    for (std::uint64_t& at : rowAt) at += start;
  }
  tbb::enumerable_thread_specific<std::string> texts;
  for (std::size_t first = 0; first < rows.size(); first += kCoverageRows) {
    const std::size_t count = std::min(kCoverageRows, rows.size() - first);
    coverage.cover(first, count);
    const std::size_t segments = count * segmentsPerRow;
    if (rowAt.empty()) {
      writePieces(out, segments, [&](std::size_t segment, std::string& text) {
        formatSegment(first, segment, text);
      });
      continue;
    }
    tbb::parallel_for(std::size_t{0}, segments, [&](std::size_t segment) {
      std::string& text = texts.local();
      text.clear();
      const std::size_t offset = formatSegment(first, segment, text);
      out.writeAt(rowAt[first + segment / segmentsPerRow] + offset, text);
    });
  }
}

void writeDescriptions(const Model& model, LineFileWriter& out) {
  out.writeLine("," + model.attributeLine());
  // The descriptions of a built model are written here, from its patterns: in pieces, on
  // every thread.
  for (const auto& [side, letter] : {std::pair{&model.positive(), 'P'}, {&model.negative(), 'N'}}) {
    const auto patterns = static_cast<std::size_t>(side->size());
    const std::size_t pieces = (patterns + kDescriptionsPerPiece - 1) / kDescriptionsPerPiece;
    writePieces(out, pieces,
                [&, side = side, letter = letter](std::size_t piece, std::string& text) {
                  const std::size_t last = std::min(patterns, (piece + 1) * kDescriptionsPerPiece);
                  for (std::size_t j = piece * kDescriptionsPerPiece; j < last; ++j) {
                    text += letter;
                    appendInteger(static_cast<std::int64_t>(j + 1), text);
                    side->appendKey(static_cast<std::int32_t>(j), text);
                    text += "\r\n";
                  }
                });
  }
}

void writeDiscretizedTable(const Model& model, const TrainingTable& table, LineFileWriter& out) {
  out.writeLine("," + model.attributeLine());
  const CutpointGrid& grid = model.grid();
  const std::size_t columns = table.columns();
  for (std::size_t r = 0; r < table.rows(); ++r) {
    out.write(observationName(r));
    for (std::size_t k = 0; k < columns; ++k) {
      // A missing value is in no bin.
      const double value = table.values()[r][k];
      out.write(std::isnan(value) ? ",?" : "," + integerText(grid.binOf(value, k)));
    }
    out.endLine();
  }
}
