#pragma once
// A message the demo would show in a box (a texture it cannot load), as one
// line on standard error: nobody is there to click a box away.

#include "platform/window/services.h"

namespace capture {

// Answers with the box's default button, as a box without a display would.
platform::MessageAnswer AnswerOnStandardError(const platform::MessageBoxRequest& request);

}  // namespace capture
