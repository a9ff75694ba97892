#include "tools/gamebuilder/demo_saves.h"

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/keyed_picture.h"

namespace {

constexpr TKeyedPicture kSaveButton = {"pictures/save.png", 160, 40};
constexpr TKeyedPicture kLoadButton = {"pictures/load.png", 160, 40};
// Under the first and the last of the three areas.
const TPoint kSaveAt(60, 250);
const TPoint kLoadAt(420, 250);

constexpr int kSaveCommand = 35;
constexpr int kLoadCommand = 36;
constexpr int kLeftClickAction = 7;

// A button of the menu that runs the command on a left click.
void addButton(TGameBuilder& demo, const std::string& folder, const TDataHandle& menu, const std::string& name,
               const TKeyedPicture& picture, const TPoint& at, int command, const TDataHandle& language) {
  const TDataHandle button =
      keyedPictureObject(demo, menu, kElemScreenObjects, name, name, folder, picture, at, language);
  const int right = at.x + picture.width - 1;
  const int bottom = at.y + picture.height - 1;
  button.setPointList(kElemObjectPolygon, {at, TPoint(right, at.y), TPoint(right, bottom), TPoint(at.x, bottom)});
  button.setInt(kElemObjectCenter, bottom);
  button.setInt(kElemObjectDirection, -1);
  const TDataHandle action = demo.create(table::kActions, button, kElemObjectActions, name + "Click");
  action.setInt(kElemActionExecutionType, kLeftClickAction);
  const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, name + "Command");
  part.getLinkTarget(kElemActionPartLink).deleteObject();
  part.setInt(kElemActionPartCommand, command);
}

bool writeButton(const std::string& folder, const TKeyedPicture& picture, TRgb face, TRgb edge,
                 std::vector<std::string>& written) {
  TPictureCanvas canvas(picture.width, picture.height, edge);
  canvas.fillRect(4, 4, picture.width - 5, picture.height - 5, face);
  return savePictureListed(canvas, folder + picture.file, written);
}

}  // namespace

bool writeSaveButtonPictures(const std::string& folder, std::vector<std::string>& written) {
  return writeButton(folder, kSaveButton, 0x40C060, 0x206030, written) &&
         writeButton(folder, kLoadButton, 0xC0A040, 0x605020, written);
}

void addSaveButtons(TGameBuilder& demo, const std::string& folder, const TDataHandle& menu, const TDataHandle& font,
                    const TDataHandle& language) {
  demo.link(menu, kElemScreenSavegameFont, font);
  // The menu shows the game's first cursor, the Look cursor.
  TDataList cursors;
  demo.document().getObjects(table::kCursors, cursors, true);
  if (!cursors.empty()) demo.link(menu, kElemScreenCursor, cursors.at(0));
  addButton(demo, folder, menu, "Save", kSaveButton, kSaveAt, kSaveCommand, language);
  addButton(demo, folder, menu, "Load", kLoadButton, kLoadAt, kLoadCommand, language);
}
