#pragma once
// What a test installs before it makes a real demo: scripted services (boxes
// recorded instead of shown, a clock the test sets) and a player that logs
// every call on its way to the real one. Members are taken down in reverse,
// so the player and the services are uninstalled before they go.

#include "platform/sound/recording_music_player.h"
#include "platform/window/scripted_services.h"

namespace testing_support {

struct ScriptedDemoPlatform {
  platform::ScriptedServices services;
  platform::ScopedServices scopedServices{services};
  platform::RecordingMusicPlayer player{platform::CurrentMusicPlayer()};
  platform::ScopedMusicPlayer scopedPlayer{player};
};

}  // namespace testing_support
