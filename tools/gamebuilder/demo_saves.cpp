/*
 * Draws the buttons and the selection frame of the savegame menu, and builds the menu's objects
 * with their click actions. The rectangles from demoSavegameAreas feed both the painted recesses
 * and the clickable polygons, so what is seen and what is hit stay together. The choice of an area
 * is held in one condition per area: a click sets its own and clears the others, and opening the
 * menu clears them all. The objects refer to pictures by path, so the picture writers must be run
 * for the same folder.
 */
#include "tools/gamebuilder/demo_saves.h"

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/demo_font.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/keyed_picture.h"

namespace {

constexpr TKeyedPicture kSaveButton = {"pictures/save.png", 160, 40};
constexpr TKeyedPicture kLoadButton = {"pictures/load.png", 160, 40};
// Under the first and the last of the three areas.
const TPoint kSaveAt(60, 250);
const TPoint kLoadAt(420, 250);

// The buttons' words, white over their faces.
constexpr int kLabelDot = 2;
constexpr TRgb kLabel = 0xFFFFFF;

constexpr int kSetCondition = 1;
constexpr int kClearCondition = 2;
constexpr int kSaveCommand = 35;
constexpr int kLoadCommand = 36;
constexpr int kLeftClickAction = 7;

// The box round an area and its caption's strip, widened by margin.
TRect areaBox(const TRect& area, int margin) {
  // The caption's strip is added at the bottom only. For the first area, 60, 80 to 219, 199, a
  // margin of 1 gives left 59, top 79, right 220 and bottom 200 plus the strip.
  return TRect(area.left - margin, area.top - margin, area.right + margin, area.bottom + kDemoCaptionStrip + margin);
}

// The lit frame's picture: the frame round the box, keyed inside and at
// its one-pixel edge.
TKeyedPicture chosenFramePicture() {
  // The + 1 makes room for the keyed edge pixel. The first area stands for all: they are equally
  // large, so one picture fits each of them, and an area of another size would need a picture of
  // its own.
  const TRect box = areaBox(demoSavegameAreas().front(), kDemoChosenAreaFrameWidth + 1);
  return {"pictures/area_chosen.png", box.right - box.left + 1, box.bottom - box.top + 1};
}

bool writeChosenFrame(const std::string& folder, std::vector<std::string>& written) {
  const TKeyedPicture picture = chosenFramePicture();
  TPictureCanvas canvas(picture.width, picture.height, kPictureKey);
  // The frame's colour first fills all but the outermost pixel, then the inside is keyed again
  // from 1 + the frame's width, which leaves a ring of just that width.
  canvas.fillRect(1, 1, picture.width - 2, picture.height - 2, kDemoChosenAreaFrame);
  const int inner = 1 + kDemoChosenAreaFrameWidth;
  canvas.fillRect(inner, inner, picture.width - 1 - inner, picture.height - 1 - inner, kPictureKey);
  return savePictureListed(canvas, folder + picture.file, written);
}

void paintLabel(TPictureCanvas& button, const char* words) {
  paintWordsCentred(button, words, button.width() / 2, button.height() / 2, kLabelDot, kLabel);
}

// A button of the menu that runs the command on a left click.
void addButton(TGameBuilder& demo, const std::string& folder, const TDataHandle& menu, const std::string& name,
               const TKeyedPicture& picture, const TPoint& at, int command, const TDataHandle& language) {
  // name serves both as the object's name in the data and as the wording the player reads.
  const TDataHandle button =
      keyedPictureObject(demo, menu, kElemScreenObjects, name, name, folder, picture, at, language);
  const int right = at.x + picture.width - 1;
  const int bottom = at.y + picture.height - 1;
  button.setPointList(kElemObjectPolygon, {at, TPoint(right, at.y), TPoint(right, bottom), TPoint(at.x, bottom)});
  // The depth is the button's bottom row, for the Save button 250 + 40 - 1 = 289.
  button.setInt(kElemObjectCenter, bottom);
  button.setInt(kElemObjectDirection, -1);
  const TDataHandle action = demo.create(table::kActions, button, kElemObjectActions, name + "Click");
  action.setInt(kElemActionExecutionType, kLeftClickAction);
  const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, name + "Command");
  // These commands act on no object, so the one linked to the new part is deleted instead of being
  // left behind in the data.
  part.getLinkTarget(kElemActionPartLink).deleteObject();
  part.setInt(kElemActionPartCommand, command);
}

bool writeButton(const std::string& folder, const TKeyedPicture& picture, TRgb face, TRgb edge, const char* words,
                 std::vector<std::string>& written) {
  // The canvas starts in the edge colour and the face covers it from pixel 4 to width - 5, which
  // leaves a border of 4 pixels on every side.
  TPictureCanvas canvas(picture.width, picture.height, edge);
  canvas.fillRect(4, 4, picture.width - 5, picture.height - 5, face);
  paintLabel(canvas, words);
  return savePictureListed(canvas, folder + picture.file, written);
}

// A part of the action that sets or clears the condition.
TDataHandle conditionPart(TGameBuilder& demo, const TDataHandle& action, const std::string& name, int command,
                          const TDataHandle& condition) {
  const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, name);
  // Must come before the link below: once the condition is linked, the same call would delete the
  // condition itself.
  part.getLinkTarget(kElemActionPartLink).deleteObject();
  part.setInt(kElemActionPartCommand, command);
  demo.link(part, kElemActionPartLink, condition);
  return part;
}

}  // namespace

const std::vector<TRect>& demoSavegameAreas() {
  // Built on the first call and kept, so the returned reference stays valid. Edges are inclusive:
  // each area is 160 x 120 with 20 pixels between neighbours. The list must not become empty, as
  // chosenFramePicture takes its first entry.
  static const std::vector<TRect> areas = {TRect(60, 80, 219, 199), TRect(240, 80, 399, 199),
                                           TRect(420, 80, 579, 199)};
  return areas;
}

void paintSavegameAreas(TPictureCanvas& menu) {
  // The recess is filled over the middle of the larger frame box, so only a rim of the frame's
  // width stays visible round the area and its caption.
  for (const TRect& area : demoSavegameAreas()) {
    const TRect frame = areaBox(area, kDemoAreaFrameWidth);
    menu.fillRect(frame.left, frame.top, frame.right, frame.bottom, kDemoAreaFrame);
    const TRect recess = areaBox(area, 0);
    menu.fillRect(recess.left, recess.top, recess.right, recess.bottom, kDemoAreaRecess);
  }
}

void paintBackLabel(TPictureCanvas& button) { paintLabel(button, "BACK"); }
void paintQuitLabel(TPictureCanvas& button) { paintLabel(button, "QUIT"); }

bool writeSaveButtonPictures(const std::string& folder, std::vector<std::string>& written) {
  return writeButton(folder, kSaveButton, 0x40C060, 0x206030, "SAVE", written) &&
         writeButton(folder, kLoadButton, 0xC0A040, 0x605020, "LOAD", written) && writeChosenFrame(folder, written);
}

void addSaveButtons(TGameBuilder& demo, const std::string& folder, const TDataHandle& menu,
                    const TDataHandle& language) {
  // The menu shows the game's first cursor, the Look cursor.
  TDataList cursors;
  demo.document().getObjects(table::kCursors, cursors, true);
  // In a game without cursors the menu's cursor is left as it is. This also means that the cursors
  // must be created before the menu is given its buttons.
  if (!cursors.empty()) demo.link(menu, kElemScreenCursor, cursors.at(0));
  addButton(demo, folder, menu, "Save", kSaveButton, kSaveAt, kSaveCommand, language);
  addButton(demo, folder, menu, "Load", kLoadButton, kLoadAt, kLoadCommand, language);
}

void addSavegameAreaChoice(TGameBuilder& demo, const std::string& folder, const TDataHandle& menu,
                           const TDataHandle& openMenu, const TDataHandle& language) {
  demo.link(menu, kElemScreenSavegameFont, addCaptionFont(demo, folder));
  const std::vector<TRect>& areas = demoSavegameAreas();
  std::vector<TDataHandle> chosen;
  // All conditions are made before the first action, since each area's click refers to every one
  // of them.
  for (size_t i = 0; i < areas.size(); ++i) {
    chosen.push_back(demo.create(table::kConditions, menu, kElemScreenConditions,
                                 "SaveArea" + std::to_string(i + 1) + "Chosen"));
  }
  const TKeyedPicture frame = chosenFramePicture();
  for (size_t i = 0; i < areas.size(); ++i) {
    const TRect& area = areas[i];
    const std::string name = "SaveArea" + std::to_string(i + 1);
    const std::string wording = "Save game " + std::to_string(i + 1);
    // The area is clicked where the player sees it; the object has no
    // picture of its own, the save's thumbnail shows there.
    const TDataHandle object = demo.create(table::kObjects, menu, kElemScreenObjects, name);
    const TDataHandle text = object.getLinkTarget(kElemObjectName);
    demo.document().setName(text, name + "Name");
    demo.setText(text, language, wording);
    object.setPointList(kElemObjectPolygon, {TPoint(area.left, area.top), TPoint(area.right, area.top),
                                             TPoint(area.right, area.bottom), TPoint(area.left, area.bottom)});
    object.setInt(kElemObjectCenter, area.bottom);
    object.setInt(kElemObjectDirection, -1);
    const TDataHandle choose = demo.create(table::kActions, object, kElemObjectActions, name + "Choose");
    choose.setInt(kElemActionExecutionType, kLeftClickAction);
    // One part for each area, so that a click leaves just one chosen. For the second area the
    // parts are SaveArea2PutOut1, SaveArea2Light2 and SaveArea2PutOut3.
    for (size_t j = 0; j < areas.size(); ++j) {
      conditionPart(demo, choose, name + (i == j ? "Light" : "PutOut") + std::to_string(j + 1),
                    i == j ? kSetCondition : kClearCondition, chosen[j]);
    }
    // Its lit frame, shown while it is chosen; not hit itself.
    const TRect box = areaBox(area, kDemoChosenAreaFrameWidth + 1);
    // Placed at the corner of the same widened box that gave the picture its size, so the ring
    // lies round the area and its caption.
    const TDataHandle lit = keyedPictureObject(demo, menu, kElemScreenObjects, name + "Lit", wording, folder, frame,
                                               TPoint(box.left, box.top), language);
    lit.setInt(kElemObjectCenter, area.bottom);
    lit.setInt(kElemObjectDirection, -1);
    // This link ties the frame to the condition that the area's click sets, so clearing the
    // condition is all it takes to put the frame out.
    demo.link(lit, kElemObjectCondition, chosen[i]);
  }
  // Opening the menu puts every frame out before the menu shows.
  TDataList parts;
  // Read before the new parts are added, so the list holds only those the action had already.
  openMenu.getLinkList(kElemActionActionParts, parts);
  int order = 0;
  for (size_t j = 0; j < areas.size(); ++j) {
    // The new parts take the orders 0, 1 and 2, ahead of what the action did before; conditionPart
    // returns its part for this.
    conditionPart(demo, openMenu, "PutOutSaveArea" + std::to_string(j + 1), kClearCondition, chosen[j])
        .setOrder(order++);
  }
  // The earlier parts move up behind them, from 3 on, and keep their sequence in the list.
  for (const TDataListEntry& entry : parts.entries()) entry.handle.setOrder(order++);
}
