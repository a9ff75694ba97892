// Saving and loading the demo as a person does: the hero walks somewhere,
// the game is saved into the menu's first savegame area, framed on the
// menu before it holds a save, and the player quits; started again, the
// game loaded from that area puts the hero back where it stood.  The save's
// thumbnail is the scene behind the menu, its caption the name of the
// hero's screen with the date and time, shown under the thumbnail.  A save
// into another frame stays in that frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include <sys/stat.h>

#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/files/xml_file.h"
#include "tests/graphics/image_files.h"
#include "tests/shell/played_demo_support.h"
#include "tests/shell/player_process.h"
#include "tests/shell/x11_input.h"
#include "tests/support/demo_game_copy.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/demo_saves.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/game_file_loader.h"

namespace {

constexpr uint32_t kHeroShirt = 0x3060C0;
// The Look cursor's eye, ten pixels left of the pointer.
constexpr uint32_t kLookCursor = 0xE0E0E0;

// Places in the window: the menu button, the menu's first savegame area,
// its Save and Load buttons and Quit; a floor point to walk to, one for the
// pointer to rest on.
constexpr int kMenuButtonX = 610, kMenuButtonY = 25;
constexpr int kFirstAreaX = 140, kFirstAreaY = 140;
constexpr int kSecondAreaX = 320, kSecondAreaY = 140;
constexpr int kSaveX = 140, kSaveY = 270;
constexpr int kLoadX = 500, kLoadY = 270;
constexpr int kQuitX = 320, kQuitY = 360;
// World points: the floor the hero is sent to, where it stands after the
// start action's tour.
constexpr int kWalkX = 760, kWalkY = 360;
constexpr int kHeroAfterTourX = 540, kHeroAfterTourY = 400;
// The first and the second area's frames above them, and the rows the
// caption is drawn in, from the area's bottom edge on, in the small letters
// of the captions.
constexpr int kFirstAreaFrameX = 140, kSecondAreaFrameX = 320, kAreaFrameY = 78;
constexpr int kCaptionTop = 199, kCaptionBottom = 199 + 9;
// The menu's Quit and Back buttons: their rows.
constexpr int kQuitTop = 340, kBackTop = 400, kButtonHeight = 40;

// The archive's entry; empty when it has none.
std::string archiveEntry(const std::string& archive, const std::string& name) {
  TComposedDirectory saved;
  if (!saved.mount(TFilePath(archive), "KNORPELHAUS", true)) return std::string();
  for (const TComposedEntry& entry : saved.entries()) {
    if (entry.path.getFileName() == name) {
      return readWholeFile(entry.file).substr(static_cast<size_t>(entry.offset), static_cast<size_t>(entry.size));
    }
  }
  return std::string();
}

// The caption of the save game in slot 0, read as the menu reads it: the
// archive mounted, its save-game file over the game.
std::string savedCaption(const std::string& game, const std::string& archive) {
  TAdventureDefinitionsRegistered registered;
  TQuillardenAdventure document;
  if (!loadGameAsPlayer(document, game)) return "(the game does not load)";
  if (!mountComposedFile(TFilePath(archive, kPathPlain), gKeySettings.savePassword.c_str())) {
    return "(the save game does not mount)";
  }
  const bool loaded = document.loadSavegame("qmp_savedata0.xml", TFilePath(game, kPathPlain), nullptr,
                                            gKeySettings.savePassword, true);
  setXMLWriteMode(true, true);
  gComposedDirectory.clear();
  return loaded ? document.getRoot().getString(kElemSaveGameName) : "(the save game does not load)";
}

class PlayedSavesTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    copyDemoGame(folder.file("demo"));
  }

  bool waitFor(const std::function<bool()>& test) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMilliseconds);
    while (std::chrono::steady_clock::now() < end) {
      if (test()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The hero's shirt shows round the point above its feet.
  static bool heroAt(const X11PlayerWindow& window, const std::vector<uint32_t>& frame, int x, int y) {
    int count = 0;
    for (int dy = -7; dy <= 7; ++dy) {
      for (int dx = -7; dx <= 7; ++dx) {
        const int px = x + dx;
        const int py = y - 42 + dy;
        if (px >= 0 && py >= 0 && px < window.width() && py < window.height() &&
            near(window.pixel(frame, px, py), kHeroShirt, 12)) {
          ++count;
        }
      }
    }
    return count > 40;
  }
  bool clickAt(X11PlayerWindow& window, int x, int y) { return window.moveTo(x, y) && window.click(1); }
  // A click that the player has taken where it was made: the cursor is
  // seen there first, and after the click it is seen a step further on
  // (the click was dispatched with that frame or before it, inside the
  // target either way).
  bool clickOnMenu(X11PlayerWindow& window, int x, int y) {
    // The pointer is away from there now.
    const uint32_t background = window.pixel(window.capture(), x - 10, y);
    uint32_t cursor = 0;
    if (!window.moveTo(x, y)) return false;
    if (!waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
          cursor = window.pixel(frame, x - 10, y);
          return !near(cursor, background, 6);
        })) {
      return false;
    }
    if (!window.click(1) || !window.moveTo(x + 6, y)) return false;
    return waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      return near(window.pixel(frame, x - 4, y), cursor, 6);
    });
  }
  bool openMenu(X11PlayerWindow& window) {
    const uint32_t menu = pictureColour("pictures/menu.png", 320, 460);
    return clickAt(window, kMenuButtonX, kMenuButtonY) &&
           waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
             return near(window.pixel(frame, 320, 460), menu, 6);
           });
  }

  // The player's window shown, placed and through the start action's tour;
  // the camera's left edge in scroll.
  void waitForTheRoom(const PlayerProcess& player, X11PlayerWindow& window, int& scroll) {
    ASSERT_TRUE(player.started());
    ASSERT_TRUE(window.waitShown(kStartMilliseconds));
    ASSERT_TRUE(window.placeAt(kWindowPlaceX, 0));
    ASSERT_GE(waitForTour(window), 320) << "the start action's tour did not end";
    scroll = roomScrollOf(window, window.capture());
    ASSERT_GE(scroll, 0);
  }

  TempFolder folder;
};

TEST_F(PlayedSavesTest, SavedOnTheMenuQuitAndStartedAgainTheLoadedGameIsWhereItWas) {
  const std::string archive = folder.file("demo/savegames/savegame00.dat");
  std::vector<uint32_t> beforeMenu;
  {
    PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"), {});
    X11PlayerWindow window(player.pid(), kTitle);
    int scroll = -1;
    ASSERT_NO_FATAL_FAILURE(waitForTheRoom(player, window, scroll));
    // The cursor is seen over the floor before the click, and the pointer
    // stays until the player has taken it.
    ASSERT_TRUE(window.moveTo(kWalkX - scroll, kWalkY));
    ASSERT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      return near(window.pixel(frame, kWalkX - scroll - 10, kWalkY), kLookCursor, 6);
    })) << "no cursor over the floor";
    ASSERT_TRUE(window.click(1));
    ASSERT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      return heroAt(window, frame, kWalkX - scroll, kWalkY) &&
             !heroAt(window, frame, kHeroAfterTourX - scroll, kHeroAfterTourY);
    })) << "the hero did not walk to the clicked point";
    ASSERT_TRUE(window.moveTo(kRestX, kRestY));
    ASSERT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      beforeMenu = frame;
      return heroAt(window, frame, kWalkX - scroll, kWalkY);
    }));
    ASSERT_TRUE(openMenu(window)) << "the menu is not shown";
    EXPECT_TRUE(near(window.pixel(window.capture(), kFirstAreaFrameX, kAreaFrameY), kDemoAreaFrame, 6))
        << "the empty area shows no frame";
    // The buttons say what they do.
    for (const auto& [top, words] : {std::pair{kQuitTop, "QUIT"}, std::pair{kBackTop, "BACK"}}) {
      EXPECT_EQ(whiteInRows(window, window.capture(), top, top + kButtonHeight - 1), plainLetterInk(words))
          << "no " << words << " on its button";
    }
    // The first area chosen: its frame lights up, the second's does not.
    ASSERT_TRUE(clickOnMenu(window, kFirstAreaX, kFirstAreaY)) << "no cursor on the menu";
    EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      return near(window.pixel(frame, kFirstAreaFrameX, kAreaFrameY), kDemoChosenAreaFrame, 6);
    })) << "the chosen area is not lit";
    EXPECT_TRUE(near(window.pixel(window.capture(), kSecondAreaFrameX, kAreaFrameY), kDemoAreaFrame, 6))
        << "an area not chosen is lit";
    // Then Save: the area shows the new thumbnail.
    ASSERT_TRUE(clickOnMenu(window, kSaveX, kSaveY));
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(archive); }))
        << "no save game written: " << readWholeFile(folder.file("demo/messages.log"));
    const uint32_t menuThere = pictureColour("pictures/menu.png", kFirstAreaX, kFirstAreaY);
    EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      return !near(window.pixel(frame, kFirstAreaX, kFirstAreaY), menuThere, 6);
    })) << "the area shows no thumbnail";
    // Under it the caption: the hero's screen by name, then the date and
    // the time.
    const std::string caption = savedCaption(folder.file("demo/demo.qdt"), archive);
    EXPECT_EQ(caption.rfind("Room ", 0), 0u) << caption;
    EXPECT_EQ(caption.back(), 'h') << caption;
    const TLetterInk letters = letterInk(caption, "CaptionLetters");
    TLetterInk shown;
    EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      shown = whiteInRows(window, frame, kCaptionTop, kCaptionBottom);
      return shown == letters;
    })) << "the caption \"" << caption << "\" (" << letters.count << " white pixels " << letters.width
        << " wide) is not shown under the area: " << shown.count << " " << shown.width << " wide";
    ASSERT_TRUE(clickAt(window, kQuitX, kQuitY));
    EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
  }
  // No temporary file beside it.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.file("demo/savegames"))) {
    names.push_back(entry.path().filename());
  }
  EXPECT_EQ(names, std::vector<std::string>{"savegame00.dat"});

  // The thumbnail is the scene as it was behind the menu, a quarter in each
  // direction.
  const std::string picture = archiveEntry(archive, "qmp_savepic0.png");
  ASSERT_FALSE(picture.empty()) << "no thumbnail in the save game";
  writeWholeFile(folder.file("thumbnail.png"), picture);
  TPngContents thumbnail;
  ASSERT_TRUE(readPngFile(folder.file("thumbnail.png"), thumbnail));
  ASSERT_EQ(thumbnail.width, 160);
  ASSERT_EQ(thumbnail.height, 120);
  int alike = 0;
  for (int y = 2; y < 118; y += 8) {
    for (int x = 2; x < 158; x += 8) {
      const uint32_t shown = beforeMenu[static_cast<size_t>(y * 4 * 640 + x * 4)];
      if (near(thumbnail.pixel(x, y) & 0xFFFFFF, shown, 40)) ++alike;
    }
  }
  EXPECT_GT(alike, 200) << "the thumbnail is not the scene";

  PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"), {});
  X11PlayerWindow window(player.pid(), kTitle);
  int scroll = -1;
  ASSERT_NO_FATAL_FAILURE(waitForTheRoom(player, window, scroll));
  EXPECT_FALSE(heroAt(window, window.capture(), kWalkX - scroll, kWalkY)) << "a new game starts with the hero there";
  ASSERT_TRUE(openMenu(window)) << "the menu is not shown";
  ASSERT_TRUE(clickOnMenu(window, kFirstAreaX, kFirstAreaY)) << "no cursor on the menu";
  ASSERT_TRUE(clickAt(window, kLoadX, kLoadY));
  EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
    const int shown = roomScrollOf(window, frame);
    return shown >= 0 && heroAt(window, frame, kWalkX - shown, kWalkY);
  })) << "the loaded game does not show the hero where it was saved: "
      << readWholeFile(folder.file("demo/messages.log"));
  closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
  EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
}

// The middle frame chosen on a menu without saves: Save puts the save into
// that frame and the choice stays there, so a second Save writes over it
// and Load loads it; started again, the menu shows it in the middle frame.
TEST_F(PlayedSavesTest, ASaveIntoTheMiddleFrameStaysInThatFrame) {
  const std::string archive = folder.file("demo/savegames/savegame01.dat");
  const uint32_t firstEmpty = pictureColour("pictures/menu.png", kFirstAreaX, kFirstAreaY);
  const uint32_t middleEmpty = pictureColour("pictures/menu.png", kSecondAreaX, kSecondAreaY);
  const auto saveGames = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("demo/savegames"))) {
      names.push_back(entry.path().filename());
    }
    return names;
  };
  {
    PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"), {});
    X11PlayerWindow window(player.pid(), kTitle);
    int scroll = -1;
    ASSERT_NO_FATAL_FAILURE(waitForTheRoom(player, window, scroll));
    ASSERT_TRUE(openMenu(window)) << "the menu is not shown";
    ASSERT_TRUE(clickOnMenu(window, kSecondAreaX, kSecondAreaY)) << "no cursor on the menu";
    ASSERT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      return near(window.pixel(frame, kSecondAreaFrameX, kAreaFrameY), kDemoChosenAreaFrame, 6);
    })) << "the chosen area is not lit";
    ASSERT_TRUE(clickOnMenu(window, kSaveX, kSaveY));
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(archive); }))
        << "no save game in the middle frame's slot: " << testing::PrintToString(saveGames());
    EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
      return !near(window.pixel(frame, kSecondAreaX, kSecondAreaY), middleEmpty, 6);
    })) << "the middle area shows no thumbnail";
    const std::vector<uint32_t> shown = window.capture();
    EXPECT_TRUE(near(window.pixel(shown, kFirstAreaX, kFirstAreaY), firstEmpty, 6)) << "the first area shows a save";
    EXPECT_TRUE(near(window.pixel(shown, kSecondAreaFrameX, kAreaFrameY), kDemoChosenAreaFrame, 6))
        << "the middle area is no longer lit";
    // Saved again: the file is written anew under a fresh name and renamed
    // over the first save, and no other save game is made.
    const auto inode = [&] {
      struct stat info {};
      return ::stat(archive.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const auto before = inode();
    ASSERT_TRUE(clickOnMenu(window, kSaveX, kSaveY));
    EXPECT_TRUE(waitFor([&] { return inode() != before && inode() != 0; })) << "the save was not written over";
    EXPECT_EQ(saveGames(), std::vector<std::string>{"savegame01.dat"});
    // Load from the choice: the room is shown again.
    ASSERT_TRUE(clickAt(window, kLoadX, kLoadY));
    EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) { return roomScrollOf(window, frame) >= 0; }))
        << "nothing was loaded: " << readWholeFile(folder.file("demo/messages.log"));
    closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
    EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
  }
  PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"), {});
  X11PlayerWindow window(player.pid(), kTitle);
  int scroll = -1;
  ASSERT_NO_FATAL_FAILURE(waitForTheRoom(player, window, scroll));
  ASSERT_TRUE(openMenu(window)) << "the menu is not shown";
  EXPECT_TRUE(waitForFrame(window, [&](const std::vector<uint32_t>& frame) {
    return !near(window.pixel(frame, kSecondAreaX, kSecondAreaY), middleEmpty, 6) &&
           near(window.pixel(frame, kFirstAreaX, kFirstAreaY), firstEmpty, 6);
  })) << "the save is not shown in the middle frame";
  closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
  EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
}

}  // namespace
