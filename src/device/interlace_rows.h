// The row permutation that turns two stacked half-height eye images into
// one row-interlaced frame, done in place with one scratch row.
//
// Target row p of a frame of `height` rows receives source row
//   p / 2                          for even p (the top half, in order)
//   (p - 1) / 2 + height / 2       for odd p  (the bottom half, in order)
// The moves walk the permutation's cycles, each parked in the last row, so
// every row is read before it is overwritten. Row 0 stays where it is; the
// last row ends holding a copy of the start row of the last walk (for an
// odd height the last row is below both halves and never a source).
#pragma once

#include <cassert>
#include <vector>

// The row that target row `row` takes its content from.
inline int InterlacedSourceRow(int row, int height) {
  return row % 2 == 0 ? row / 2 : (row - 1) / 2 + height / 2;
}

// Calls move(destination, source) for every row move, in order. `visited`
// is the caller's table, resized here. Heights of 2 rows or fewer move
// nothing: their rows are already where they belong.
template <class Move>
void ForEachInterlaceMove(int height, std::vector<bool>& visited, Move move) {
  if (height <= 2) return;
  const int scratch = height - 1;
  visited.assign(static_cast<std::size_t>(height), false);
  int next = 1;
  for (int start = 1;;) {
    move(scratch, start);
    int current = start;
    for (int steps = 0; steps < height; ++steps) {
      const int previous = current;
      visited[static_cast<std::size_t>(previous)] = true;
      current = InterlacedSourceRow(previous, height);
      if (current == start) {
        move(previous, scratch);
        break;
      }
      assert(current != scratch && "the scratch row is never a source of rows 0 .. height - 2");
      move(previous, current);
    }
    // The next walk starts at the first row no walk has visited.
    next = start + 1;
    while (next <= height - 2 && visited[static_cast<std::size_t>(next)]) ++next;
    if (next > height - 2) return;
    start = next;
  }
}
