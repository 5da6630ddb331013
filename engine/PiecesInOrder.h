// Work cut into numbered pieces, made side by side and taken in order.
#pragma once

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <cstddef>
#include <memory>
#include <utility>

// Runs make(i, piece) for pieces 0 .. count - 1 on any of the caller's threads, side by side,
// and take(i, piece) for each in turn, in order, on one thread at a time. Only a few pieces
// are held at once, however many there are.
template <class Piece, class Make, class Take>
void piecesInOrder(std::size_t count, const Make& make, const Take& take) {
  using Numbered = std::shared_ptr<std::pair<std::size_t, Piece>>;
  std::size_t next = 0;
  tbb::parallel_pipeline(
      static_cast<std::size_t>(2 * tbb::this_task_arena::max_concurrency()),
      tbb::make_filter<void, Numbered>(tbb::filter_mode::serial_in_order,
                                       [&](tbb::flow_control& flow) -> Numbered {
                                         if (next == count) {
                                           flow.stop();
                                           return nullptr;
                                         }
                                         auto piece =
                                             std::make_shared<std::pair<std::size_t, Piece>>();
                                         piece->first = next++;
                                         return piece;
                                       }) &
          tbb::make_filter<Numbered, Numbered>(tbb::filter_mode::parallel,
                                               [&](Numbered piece) {
                                                 make(piece->first, piece->second);
                                                 return piece;
                                               }) &
          tbb::make_filter<Numbered, void>(tbb::filter_mode::serial_in_order, [&](Numbered piece) {
            take(piece->first, piece->second);
          }));
}
