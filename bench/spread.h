#pragma once
// The smallest, middle and largest of a benchmark's runs: a busy machine
// stretches some runs, so all three are printed.

#include <algorithm>
#include <vector>

struct Spread {
  double min = -1, median = -1, max = -1;  // -1: nothing was measured
};

inline Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}
