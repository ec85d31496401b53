#pragma once
// Frames leave the renderer through a few buffers that writer threads empty:
// while one frame is being compressed or sent to ffmpeg, the next one is
// already being drawn. The renderer waits only when every buffer is still
// in the writers' hands. With one writer the frames are written in the
// order they were handed over (a video); with several, each frame is
// written on its own (numbered pictures).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace capture {

struct Frame {
  std::int64_t number = 0;
  std::vector<std::uint8_t> rgb;
};

class FramePipeline {
 public:
  // Runs on the writer threads; false when the frame could not be written.
  using WriteFrame = std::function<bool(const Frame&)>;

  FramePipeline(int writers, std::size_t frameBytes, WriteFrame write);
  // Abandons whatever is not written yet.
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // A buffer to draw into; waits while all are taken. Null once a write
  // has failed or the pipeline was abandoned.
  Frame* Acquire();
  // Hands a filled buffer from Acquire to the writers.
  void Submit(Frame* frame);
  // Waits until every frame handed over is written and stops the writers.
  // False when any write failed.
  bool Finish();
  // Drops the frames no writer has started, waits for those being written
  // and stops the writers.
  void Abandon();

  bool Failed() const;
  int buffers() const { return static_cast<int>(frames_.size()); }
  // Time the renderer spent in Acquire waiting for a free buffer.
  double WaitSeconds() const { return waitSeconds_; }

 private:
  void Work();
  void Stop();

  WriteFrame write_;
  std::vector<Frame> frames_;
  std::vector<std::thread> writers_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Frame*> free_;
  std::deque<Frame*> queued_;
  int writing_ = 0;
  bool stopping_ = false;
  bool failed_ = false;
  double waitSeconds_ = 0.0;
};

// Writers for numbered pictures: one per core, since compressing a picture
// costs more than drawing it.
int PictureWriters();

}  // namespace capture
