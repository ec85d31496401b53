#pragma once
// What the page's message queue tells the display modes about the canvas.

namespace platform {

// The page left fullscreen by itself (the browser's own Escape).
void NoteFullscreenLeft();

}  // namespace platform
