// rozeva-display-watch: started by the demo at its first display mode
// change, it puts the user's mode back when the demo dies in a way the demo
// itself cannot handle (platform/display_modes/desktop/display_watch.h).
// Not for users.

#include "platform/display_modes/desktop/display_watch.h"

int main() { return platform::RunDisplayWatch(); }
