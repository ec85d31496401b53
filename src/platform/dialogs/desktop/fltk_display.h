#pragma once
// FLTK's connection to the X display, opened once for the dialog and the
// message boxes alike.

namespace platform {

// Opens the display (nothing happens when it is open already) and makes
// text readable on screens with an indexed visual (8-bit PseudoColor and
// the like), where Xft's XRender path fills each run of text as one black
// bar: there text goes through Xft's core path instead. Call it before any
// font is used.
void OpenFltkDisplay();

// The primary output's place and size on FLTK's connection, as the screen
// shows it now (FLTK keeps the size it saw when it opened the display);
// false without XRandR. The program's screen coordinates start at its
// corner, as on a desktop of one monitor; dialogs and boxes open on it.
struct OutputArea;
bool ReadPrimaryArea(OutputArea* area);

}  // namespace platform
