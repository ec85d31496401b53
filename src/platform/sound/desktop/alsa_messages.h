#pragma once
// ALSA writes its errors straight to standard error. On a machine without a
// sound card, opening SDL's output makes it print eight of them before SDL
// falls back to its silent driver, which is the expected way there; a viewer
// would read them as errors of ours. So while the output is being opened,
// ALSA's messages are held back, and afterwards written only where they say
// something: a sound card exists but could not be used, or no SDL output
// opened at all.

namespace platform {

// From now on ALSA's messages are kept instead of printed.
void HoldAlsaMessages();

// ALSA prints its own messages again; the kept ones go to standard error
// when `show` is true and are dropped otherwise.
void ReleaseAlsaMessages(bool show);

// Whether the system has at least one sound card.
bool SoundCardPresent();

}  // namespace platform
