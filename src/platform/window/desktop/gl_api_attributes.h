#pragma once
// SDL's side of RequestGlApi (gl_context.h): the kind of context asked for,
// set on the attributes the next SDL context is made with. For the
// desktop's window contexts and offscreen contexts alike.

namespace platform {

void RequestGlApiAttributes();

}  // namespace platform
