#include "platform/dialogs/desktop/fltk_options.h"

#include <FL/Fl.H>

namespace platform {
namespace {

// FLTK's defaults, as its lookup gives them when no file says otherwise.
constexpr struct {
  Fl::Fl_Option option;
  bool on;
} kOptions[] = {
    {Fl::OPTION_ARROW_FOCUS, false},
    {Fl::OPTION_VISIBLE_FOCUS, true},
    {Fl::OPTION_DND_TEXT, true},
    {Fl::OPTION_SHOW_TOOLTIPS, true},
    {Fl::OPTION_FNFC_USES_GTK, true},
};
static_assert(sizeof kOptions / sizeof kOptions[0] == Fl::OPTION_LAST, "every FLTK option is fixed");

// FLTK's setter does the file lookup first too, and offers no other way to
// skip it than its own "already read" flag, which is private. An explicit
// instantiation may name private members, so the flag is reached through
// one, once, here.
void MarkOptionsRead();

template <unsigned char* OptionsRead>
struct OptionsReadFlag {
  friend void MarkOptionsRead() { *OptionsRead = 1; }
};
template struct OptionsReadFlag<&Fl::options_read_>;

}  // namespace

void FixFltkOptions() {
  MarkOptionsRead();
  for (const auto& entry : kOptions) Fl::option(entry.option, entry.on);
}

}  // namespace platform
