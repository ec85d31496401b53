// Where the demo's files are read from, on real folders: the current
// folder, an installation's share/rozeva and a source tree's assets, both
// found next to the executable's folder. The chosen folder is entered and the
// demo started there, so each case also shows what the demo then reports.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_files.h"
#include "frame/display_settings.h"
#include "platform/files/data_folder.h"
#include "platform/files/executable_folder.h"
#include "platform/sound/recording_music_player.h"
#include "platform/window/scripted_services.h"
#include "platform/window/window.h"
#include "support/recording_demo.h"
#include "support/scripted_demo_platform.h"

namespace {

namespace fs = std::filesystem;

enum class Place { Current, Installed, SourceTree };

const std::vector<std::string> kAll = DemoFileNames();
const std::vector<std::string> kNone;

struct Case {
  const char* what;
  std::vector<std::string> inCurrent, inInstalled, inSourceTree;
  Place chosen;
  std::vector<std::string> reported;  // textures the demo then fails to open
  bool musicLoaded;
};

// A prefix laid out both ways at once: bin/ is the executable's folder,
// share/rozeva/ the installed data, assets/ the source tree's.
class DataLookup : public ::testing::Test {
 protected:
  void SetUp() override { MakeTree(); }
  void TearDown() override { RemoveTree(); }
  void MakeTree() {
    char name[] = "/tmp/rozeva-lookup-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    fs::create_directories(root_ / "prefix/bin");
    fs::create_directories(root_ / "prefix/share/rozeva");
    fs::create_directories(root_ / "prefix/assets");
    fs::create_directories(root_ / "current");
  }
  void RemoveTree() {
    EXPECT_EQ(chdir("/"), 0);
    fs::remove_all(root_);
  }
  fs::path Folder(Place place) const {
    switch (place) {
      case Place::Current: return root_ / "current";
      case Place::Installed: return root_ / "prefix/share/rozeva";
      case Place::SourceTree: break;
    }
    return root_ / "prefix/assets";
  }
  void Fill(Place place, const std::vector<std::string>& names) const {
    for (const std::string& name : names)
      fs::copy_file(fs::path(ROZEVA_SOURCE_DIR) / "assets" / name, Folder(place) / name);
  }
  fs::path root_;
};

TEST_F(DataLookup, FirstFolderHoldingAnyFileServesThemAll) {
  const std::vector<std::string> textures(kAll.begin(), kAll.end() - 1);
  const Case cases[] = {
      {"the current folder has them", kAll, kAll, kAll, Place::Current, {}, true},
      {"only the installation has them", kNone, kAll, kNone, Place::Installed, {}, true},
      {"only the source tree has them", kNone, kNone, kAll, Place::SourceTree, {}, true},
      {"nowhere: the current folder, and every texture reported", kNone, kNone, kNone,
       Place::Current, textures, false},
      {"the current folder has some: no file comes from elsewhere",
       {"de04.bmp", "ru-rudad.it"}, kAll, kAll, Place::Current,
       {"di03.bmp", "ze05.bmp", "re07.bmp", "va08.bmp", "du09.bmp"}, true},
      {"the installation lacks some: the source tree is not asked",
       kNone, {"di03.bmp"}, kAll, Place::Installed,
       {"de04.bmp", "ze05.bmp", "re07.bmp", "va08.bmp", "du09.bmp"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree();
    MakeTree();
    Fill(Place::Current, c.inCurrent);
    Fill(Place::Installed, c.inInstalled);
    Fill(Place::SourceTree, c.inSourceTree);
    ASSERT_EQ(chdir(Folder(Place::Current).c_str()), 0);

    const std::string chosen = files::ChooseDataFolder(
        files::DataFolderCandidates(Folder(Place::Current).string(), (root_ / "prefix/bin").string()),
        kAll);
    EXPECT_EQ(fs::path(chosen), Folder(c.chosen));
    ASSERT_EQ(chdir(chosen.c_str()), 0);

    testing_support::ScriptedDemoPlatform scripted;
    platform::ScriptedServices& services = scripted.services;
    auto* demo = new testing_support::RecordingDemo(DisplaySettings{640, 480, 24, false});
    demo->Init();
    std::vector<std::string> reported;
    for (const auto& box : services.shown) reported.push_back(box.text);
    std::vector<std::string> expected;
    for (const std::string& name : c.reported) expected.push_back("Failed to open DIB file " + name + ".\n");
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(demo->module != nullptr, c.musicLoaded);
    delete demo;
    platform::UnregisterWindowClass("Ro Zeva");  // one demo per process otherwise
  }
}

TEST(ExecutableFolder, IsTheFolderOfTheRunningProgram) {
  // The tests are built into the build folder, and run from there.
  EXPECT_EQ(fs::path(files::ExecutableFolder()), fs::canonical(ROZEVA_BINARY_DIR));
}

TEST(DataFolderCandidates, CurrentThenInstalledThenSourceTree) {
  EXPECT_EQ(files::DataFolderCandidates(".", "/opt/rozeva/bin"),
            (std::vector<std::string>{".", "/opt/rozeva/share/rozeva", "/opt/rozeva/assets"}));
  // Without a known executable only the current folder is left.
  EXPECT_EQ(files::DataFolderCandidates(".", ""), (std::vector<std::string>{"."}));
}

}  // namespace
