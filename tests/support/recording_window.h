#pragma once
// A GlWindow for tests: it logs every virtual operation the frame calls,
// and lets a test act from Idle or Render (post keys, end the run).

#include <functional>
#include <string>
#include <vector>

#include "frame/gl_window.h"
#include "platform/window/scripted_services.h"

class RecordingWindow : public GlWindow {
 public:
  struct Options {
    const char* title = "Recording";
    std::int32_t width = 320;
    std::int32_t height = 240;
    std::int32_t bits = 16;
    bool fullscreen = false;
    bool widescreen = true;
  };

  RecordingWindow(std::vector<std::string>* log, const Options& options);
  ~RecordingWindow() override;

  void Resize(std::int32_t width, std::int32_t height) override;
  void Shutdown() override;
  void Render() override;
  void Idle() override;
  bool KeyDown(std::uint32_t key) override;
  void Init() override;
  void SetFullscreen(bool on) override;

  // Called at the end of each Idle with the number of the call (1 first).
  std::function<void(RecordingWindow&, int)> onIdle;
  int idleCalls = 0;

 private:
  std::vector<std::string>* log_;
};

// Scripted services installed and an empty queue for the test's lifetime;
// windows handed to Keep are discarded (with their class) at the end.
class FrameFixture {
 public:
  FrameFixture();
  ~FrameFixture();
  // The window outlives its GlWindow; remember it for cleanup.
  void Keep(platform::Window* window, const char* className);

  platform::ScriptedServices services;

 private:
  platform::ScopedServices scope_{services};
  std::vector<std::pair<platform::Window*, std::string>> kept_;
};

// Index of the first log entry equal to `entry`, or -1.
int IndexOf(const std::vector<std::string>& log, const std::string& entry);
int CountOf(const std::vector<std::string>& log, const std::string& entry);
