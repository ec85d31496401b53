/*
 * Each override appends a line to a log that the caller owns, and most of them then forward to
 * GlWindow. The log has to outlive the window, because the destructor writes to it. FrameFixture
 * clears the message queue around a test and discards the windows handed to Keep.
 */
#include "support/recording_window.h"

#include <algorithm>

#include "platform/window/message_queue.h"
#include "platform/window/window.h"

RecordingWindow::RecordingWindow(std::vector<std::string>* log, const Options& options)
    : GlWindow(options.width, options.height, options.title, options.bits, options.bits, options.fullscreen,
               options.widescreen),
      log_(log) {}

RecordingWindow::~RecordingWindow() { log_->push_back("destroyed"); }

void RecordingWindow::Resize(std::int32_t w, std::int32_t h) {
  log_->push_back("Resize " + std::to_string(w) + "x" + std::to_string(h));
  GlWindow::Resize(w, h);
}

// Shutdown only logs; it records whether a GL context is current at the moment it is called.
void RecordingWindow::Shutdown() {
  log_->push_back(platform::GetCurrentGlContext() != nullptr ? "Shutdown with context"
                                                             : "Shutdown without context");
}

void RecordingWindow::Render() {
  log_->push_back("Render");
  GlWindow::Render();
}

void RecordingWindow::Idle() {
  ++idleCalls;
  log_->push_back("Idle");
  GlWindow::Idle();
  // The hook runs after the base Idle, and idleCalls is already incremented, so the first call
  // passes 1.
  if (onIdle) onIdle(*this, idleCalls);
}

bool RecordingWindow::KeyDown(std::uint32_t key) {
  // The base runs first, so the log records its answer.
  const bool handled = GlWindow::KeyDown(key);
  log_->push_back("KeyDown " + std::to_string(key) + (handled ? " handled" : " unhandled"));
  return handled;
}

void RecordingWindow::Init() { log_->push_back("Init"); }

void RecordingWindow::SetFullscreen(bool on) {
  log_->push_back(on ? "SetFullscreen on" : "SetFullscreen off");
  GlWindow::SetFullscreen(on);
}

FrameFixture::FrameFixture() { platform::ClearMessageQueue(); }

FrameFixture::~FrameFixture() {
  // Each kept window is discarded before its class is unregistered, in the order they were kept.
  for (auto& [window, className] : kept_) {
    platform::DiscardWindow(window);
    platform::UnregisterWindowClass(className.c_str());
  }
  platform::ClearMessageQueue();
  // The display mode is restored only when it was changed.
  if (platform::DisplayModeChanged()) platform::RestoreDisplayMode();
}

void FrameFixture::Keep(platform::Window* window, const char* className) {
  kept_.emplace_back(window, className);
}

int IndexOf(const std::vector<std::string>& log, const std::string& entry) {
  const auto it = std::find(log.begin(), log.end(), entry);
  // The iterator distance becomes the index, or -1 when the entry is not found.
  return it == log.end() ? -1 : static_cast<int>(it - log.begin());
}

int CountOf(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}
