#pragma once
// FLTK's global options, fixed in code. FLTK 1.3 looks them up in
// preference files the first time one is read or set (/etc/fltk and
// ~/.fltk, creating both, with the folders on the way, when they lack an
// options group); the program keeps nothing between runs, so it neither
// reads nor writes them.

namespace platform {

// Gives every option FLTK's own default and marks the lookup as done, so
// that no preference file is opened. Call before any widget exists; again
// is harmless.
void FixFltkOptions();

}  // namespace platform
