// A save game shown in a savegame area: its caption and thumbnail read from
// its archive; damaged ones show nothing and are not read again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/files/key_settings.h"
#include "player/files/xml_file.h"
#include "player/game/font_list.h"
#include "player/game/savegame_archive.h"
#include "player/game/savegame_files.h"
#include "player/scene/savegame_area.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/log_capture.h"

namespace {

class SavegameAreaTest : public SceneTest {
 protected:
  SavegameAreaTest() {
    setSavegameFolder(TFilePath(folder.file("demo.qdt")));
    setTempPath(folder.path());
  }
  ~SavegameAreaTest() override {
    resetSavegameFolderForTests();
    setTempPath("c:/");
  }

  // A save game of the slot whose thumbnail entry holds the bytes of the
  // file (none when empty); its caption is the caption given.
  void writeSave(int slot, const std::string& caption, const std::string& pictureFile) {
    controller->saveState();
    root().setString(kElemSaveGameName, caption);
    const std::string data = folder.file(savegameDataEntryName(slot));
    ASSERT_TRUE(controller->getAdventure().saveSavegameFile(data, TFilePath(), gKeySettings.savePassword));
    controller->getAdventure().clearSavegameData();
    std::vector<TFilePath> files{TFilePath(data)};
    if (!pictureFile.empty()) {
      const std::string entry = folder.file(savegamePictureEntryName(slot));
      folder.write(savegamePictureEntryName(slot), readWholeFile(pictureFile));
      files.push_back(TFilePath(entry));
    }
    ASSERT_TRUE(writeSavegameArchive(savegameFileName(false, slot), files, gKeySettings.savePassword.c_str()));
  }

  TFontList fonts;
};

TEST_F(SavegameAreaTest, ShownAreasReadCaptionAndThumbnailFromTheirArchive) {
  const std::string thumbnail = picture("thumb.png", 16, 12, 0x336699, 0x336699);
  writeSave(3, "Hall 5.3.2009, 14:07h", thumbnail);
  TMSavegameArea area(false, 3, 16, 12, &fonts);
  EXPECT_EQ(area.getFileName(), folder.file("savegames/savegame03.dat"));
  EXPECT_TRUE(area.exists());
  area.setActive(true);
  EXPECT_EQ(area.getCaption(), "Hall 5.3.2009, 14:07h");
  EXPECT_TRUE(area.getThumbnail().hasImage());
  EXPECT_FALSE(area.hasLoadFailed());
  EXPECT_EQ(gComposedDirectory.count(), 0);
  // Hidden, the picture is freed; drawn again, it is read again.
  area.setActive(false);
  EXPECT_FALSE(area.getThumbnail().hasImage());
  area.draw();
  EXPECT_TRUE(area.getThumbnail().hasImage());
  EXPECT_EQ(gComposedDirectory.count(), 0);
}

TEST_F(SavegameAreaTest, DamagedOrMissingSaveGamesShowNothingAndAreNotReadAgain) {
  folder.write("notapng.png", "GIF89a not a png at all");
  writeSave(4, "Cellar", folder.file("notapng.png"));
  writeSave(5, "Attic", "");
  struct Case {
    int slot;
    std::string caption;
    bool failed;
  } cases[] = {
      {4, "Cellar", true},  // a thumbnail that is no PNG
      {5, "Attic", false},  // no thumbnail at all
      {6, "", false},       // no archive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    TMSavegameArea area(false, c.slot, 16, 12, &fonts);
    area.setActive(true);
    EXPECT_EQ(area.getCaption(), c.caption);
    EXPECT_FALSE(area.getThumbnail().hasImage());
    EXPECT_EQ(area.hasLoadFailed(), c.failed);
    area.draw();
    EXPECT_FALSE(area.getThumbnail().hasImage());
    // Every failure is remembered, so that no later frame reads it again.
    EXPECT_TRUE(area.hasLoadFailed());
    // Once failed, drawing neither mounts nor reads: the archive may even go.
    std::remove(area.getFileName().c_str());
    area.draw();
    EXPECT_EQ(gComposedDirectory.count(), 0);
  }
}

TEST_F(SavegameAreaTest, SavingWithoutASnapshotWritesNoArchive) {
  const std::string data = folder.file(savegameDataEntryName(2));
  folder.write(savegameDataEntryName(2), "<SaveGame/>");
  TMSavegameArea area(false, 2, 16, 12, &fonts);
  {
    LogCapture log;
    EXPECT_FALSE(area.SaveGame(TFilePath(data)));
    EXPECT_TRUE(log.contains("SaveGame: SaveSnapshot failed"));
  }
  EXPECT_FALSE(area.exists());
  // The data file waits for the deletion of temporary files at exit.
  EXPECT_TRUE(folder.exists(savegameDataEntryName(2)));
}

}  // namespace
