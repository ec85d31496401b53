#pragma once
// One line on the terminal that shows how far a capture is: frames done,
// the order being drawn, time spent and time left. Silent when standard
// error is not a terminal, so logs and tests stay clean.

#include <chrono>
#include <cstdint>

namespace capture {

class ProgressBar {
 public:
  explicit ProgressBar(std::int64_t totalFrames);
  // After each frame; redraws at most a few times a second.
  void Update(std::int64_t framesDone, int order);
  // Draws the final state and ends the line.
  void Finish();

 private:
  void Draw();

  bool enabled_;
  std::int64_t total_;
  std::int64_t done_ = 0;
  int order_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace capture
