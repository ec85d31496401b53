// ALSA's own messages while the sound output opens: held back, then shown
// or dropped; and a start on a machine without a sound card, where SDL's
// ALSA driver fails and the silent output takes over, says nothing.

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sound/desktop/alsa_messages.h"
#include "platform/sound/desktop/openmpt_music_player.h"

namespace {

constexpr char kNoSuchPcm[] = "rozeva_no_such_pcm";

// A real ALSA error: it reports the unknown device name through its handler.
void OpenUnknownPcm() {
  snd_pcm_t* pcm = nullptr;
  ASSERT_LT(snd_pcm_open(&pcm, kNoSuchPcm, SND_PCM_STREAM_PLAYBACK, 0), 0);
}

TEST(AlsaMessages, HeldMessagesAreShownOrDroppedAndAlsaSpeaksForItselfAgainAfterwards) {
  struct Case {
    bool show;
    bool expectShown;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    testing::internal::CaptureStderr();
    platform::HoldAlsaMessages();
    OpenUnknownPcm();
    const std::string whileHeld = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    platform::ReleaseAlsaMessages(c.show);
    const std::string released = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    OpenUnknownPcm();
    const std::string afterwards = testing::internal::GetCapturedStderr();

    EXPECT_EQ(whileHeld, "") << c.show;
    EXPECT_EQ(released.rfind("ALSA lib ", 0) == 0 && released.find(kNoSuchPcm) != std::string::npos,
              c.expectShown)
        << released;
    EXPECT_NE(afterwards.find(kNoSuchPcm), std::string::npos) << afterwards;
  }
}

TEST(AlsaMessages, WithoutASoundCardTheFallBackToSilenceSaysNothing) {
  if (platform::SoundCardPresent()) GTEST_SKIP() << "this machine has a sound card";
  setenv("SDL_AUDIODRIVER", "alsa", 1);  // what SDL picks here when left to itself
  testing::internal::CaptureStderr();
  platform::OpenMptMusicPlayer player;
  ASSERT_TRUE(player.Init(44100, 8, 0));
  const auto output = player.output();
  player.Close();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(output, platform::OpenMptMusicPlayer::Output::Timer);
  EXPECT_EQ(said, "");
}

}  // namespace
