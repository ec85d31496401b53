/*
 * Draws a one-line progress bar on standard error. Update always records the frames done and the
 * order, but redraws only when standard error is a terminal and at least 200 ms have passed since
 * the last drawing. Finish draws once more and ends the line. Draw starts with a carriage return,
 * so each drawing overwrites the one before.
 */
#include "capture/progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace capture {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBarCells = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

std::string MinutesSeconds(double seconds) {
  const auto whole = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

ProgressBar::ProgressBar(std::int64_t totalFrames)
    : enabled_(isatty(STDERR_FILENO) != 0), total_(totalFrames), start_(Clock::now()), lastDrawn_() {}

void ProgressBar::Update(std::int64_t framesDone, int order) {
  done_ = framesDone;
  order_ = order;
  if (!enabled_) return;
  const auto now = Clock::now();
  if (now - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = now;
  Draw();
}

void ProgressBar::Finish() {
  if (!enabled_) return;
  Draw();
  std::fputc('\n', stderr);
}

void ProgressBar::Draw() {
  const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
  const double share = total_ > 0 ? static_cast<double>(done_) / total_ : 1.0;
  const int filled = static_cast<int>(share * kBarCells);
  const std::string bar = std::string(filled, '#') + std::string(kBarCells - filled, '.');
  // Time left assumes the pace so far continues: 20 s for 100 of 400 frames gives 20 × 300 / 100 =
  // 60 s, shown as 1:00.
  const std::string left = done_ > 0 ? MinutesSeconds(elapsed * (total_ - done_) / done_) : "?";
  std::fprintf(stderr, "\r[%s] %lld/%lld frames  order %2d  %s elapsed  %s left ", bar.c_str(),
               static_cast<long long>(done_), static_cast<long long>(total_), order_,
               MinutesSeconds(elapsed).c_str(), left.c_str());
  std::fflush(stderr);
}

}  // namespace capture
