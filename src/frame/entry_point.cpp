/*
 * Runs the program from the setup dialog to exit. The dialog fills a DisplaySettings, the factory
 * turns it into a window object, and RunApplication drives that object through Init, a loop of
 * message draining, Shutdown and deletion.
 */
#include "frame/entry_point.h"

#include <cstdlib>

#include "frame/setup_dialog.h"
#include "platform/window/gl_context.h"
#include "platform/window/message_queue.h"

namespace {
constexpr int kExitNormal = 0;
constexpr int kExitNoApplication = 1;
}  // namespace

int RunApplication(GlWindow* application) {
  if (application == nullptr) return kExitNoApplication;
  application->Init();
  platform::Message message;
  for (;;) {
    bool quit = false;
    // PeekMessage only looks; GetMessage then takes the message, and a zero from it ends both
    // loops.
    while (platform::PeekMessage(&message, platform::PeekMode::NoRemove)) {
      if (platform::GetMessage(&message) == 0) {
        quit = true;
        break;
      }
      platform::DispatchMessage(message);
    }
    if (quit) break;
    // The window of the message taken last; none before the first message.
    if (message.window != nullptr) platform::SwapBuffers(message.window);
    application->Idle();
  }
  application->Shutdown();
  delete application;
  return kExitNormal;
}

int RunEntryPoint(ApplicationFactory createApplication) {
  DisplaySettings settings;
  RunSetupDialog(&settings);
  return RunApplication(createApplication(settings));
}
