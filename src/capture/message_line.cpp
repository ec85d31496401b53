/*
 * Turns a message box request into one line on standard error, with line breaks turned into spaces
 * and trailing spaces dropped. A yes/no box is answered Yes, and any other box Ok.
 */
#include "capture/message_line.h"

#include <cstdio>
#include <string>

namespace capture {

platform::MessageAnswer AnswerOnStandardError(const platform::MessageBoxRequest& request) {
  std::string text = request.text;
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::fprintf(stderr, "rozeva-capture: %s: %s\n", request.caption.c_str(), text.c_str());
  return request.buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::Yes
                                                            : platform::MessageAnswer::Ok;
}

}  // namespace capture
