#pragma once
// The program's way through: setup dialog, application object, Init, the
// message and frame loop, Shutdown, deletion.

#include "frame/display_settings.h"
#include "frame/gl_window.h"

// The title of the program's window; a constant, so it outlives the window.
inline constexpr char kProgramTitle[] = "Ro Zeva";

using ApplicationFactory = GlWindow* (*)(const DisplaySettings& settings);

// Shows the setup dialog, creates the application with the chosen settings
// and runs it. Returns the process exit code.
int RunEntryPoint(ApplicationFactory createApplication);

// Everything after the dialog: Init, the loop until Quit, Shutdown, and
// deletion of the application. Returns the exit code.
int RunApplication(GlWindow* application);
