/*
 * Runs the buffer pool between the renderer and the writer threads. A Frame is always in free_,
 * with the renderer, in queued_, or with a writer, and every move happens under mutex_ and is
 * announced on changed_. Acquire takes from free_, Submit appends to queued_, and Work pops from
 * the front, writes, and puts the frame back in free_. A failed write sets failed_, which stops
 * the writers and makes Acquire return null.
 */
#include "capture/frame_pipeline.h"

#include <algorithm>
#include <chrono>

namespace capture {
namespace {

// Buffers beyond one per writer, so that a frame is ready the moment a
// writer is free while the renderer draws the next.
constexpr int kSpareBuffers = 2;
// Memory all buffers may take together; a huge picture gets only the two
// buffers drawing and writing need.
constexpr std::size_t kBufferBudgetBytes = std::size_t{64} << 20;
constexpr int kMinBuffers = 2;

int BufferCount(int writers, std::size_t frameBytes) {
  // Taking at least 1 keeps a zero frame size from dividing by zero.
  const std::size_t affordable = kBufferBudgetBytes / std::max<std::size_t>(frameBytes, 1);
  const int wanted = writers + kSpareBuffers;
  // A 1280x720 frame takes 2764800 bytes, so 24 fit in the budget, and 4 writers get 6 buffers; a
  // frame over 64 MB fits 0 times and is raised to 2.
  return std::max(kMinBuffers, static_cast<int>(std::min<std::size_t>(affordable, wanted)));
}

}  // namespace

// hardware_concurrency may report 0 when unknown, so there is at least one writer.
int PictureWriters() { return std::max(1u, std::thread::hardware_concurrency()); }

FramePipeline::FramePipeline(int writers, std::size_t frameBytes, WriteFrame write)
    : write_(std::move(write)), frames_(BufferCount(writers, frameBytes)) {
  for (Frame& frame : frames_) {
    frame.rgb.reserve(frameBytes);
    free_.push_back(&frame);
  }
  // The writers start only after every buffer is in free_; frames_ is never resized afterwards, so
  // the Frame pointers stay valid.
  for (int i = 0; i < writers; ++i) writers_.emplace_back([this] { Work(); });
}

FramePipeline::~FramePipeline() { Abandon(); }

Frame* FramePipeline::Acquire() {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !free_.empty() || failed_ || stopping_; });
  waitSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failed_ || stopping_) return nullptr;
  Frame* frame = free_.front();
  free_.pop_front();
  return frame;
}

void FramePipeline::Submit(Frame* frame) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(frame);
  }
  changed_.notify_all();
}

bool FramePipeline::Finish() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // writing_ must also reach zero, so a frame still being written counts as unfinished.
    changed_.wait(lock, [this] { return (queued_.empty() && writing_ == 0) || failed_; });
  }
  Stop();
  return !Failed();
}

void FramePipeline::Abandon() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (Frame* frame : queued_) free_.push_back(frame);
    queued_.clear();
  }
  Stop();
}

bool FramePipeline::Failed() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return failed_;
}

void FramePipeline::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& writer : writers_) writer.join();
  writers_.clear();
}

void FramePipeline::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queued_.empty() || stopping_ || failed_; });
    // After a failure nothing more is written: the capture is over.
    if (queued_.empty() || failed_) return;
    Frame* frame = queued_.front();
    queued_.pop_front();
    ++writing_;
    lock.unlock();
    // The write runs without the lock, so other writers and the renderer go on meanwhile.
    const bool written = write_(*frame);
    lock.lock();
    --writing_;
    if (!written) failed_ = true;
    // A frame is returned to free_ even when its write failed.
    free_.push_back(frame);
    changed_.notify_all();
  }
}

}  // namespace capture
