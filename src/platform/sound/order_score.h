#pragma once
// The order of a module at each frame of a picture drawn at a fixed frame
// rate, with the module mixed frame by frame from its start: for frame k,
// the order of the newest mixed sound before the frame's own (the order
// the capture program's player answers, 64-frame slices included, so that
// a warm-up in the page plays the very same scenes). Ends before the first
// frame of `lastOrder`, at the song's end, or after `frames` frames; empty
// when the file is no module.

#include <cstdint>
#include <vector>

namespace platform {

// The sample where frame k begins: k * mixRate / fps, halves rounded up.
constexpr std::int64_t ScoreFrameStart(std::int64_t frame, int mixRate, int fps) {
  return (2 * frame * mixRate + fps) / (2 * static_cast<std::int64_t>(fps));
}

std::vector<int> ScoreModuleOrders(const char* file, int mixRate, int fps, std::int64_t frames,
                                   int lastOrder);

}  // namespace platform
