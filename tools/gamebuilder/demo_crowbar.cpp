#include "tools/gamebuilder/demo_crowbar.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/keyed_picture.h"

namespace {

constexpr TKeyedPicture kCrowbar = {"pictures/crowbar.png", 40, 40};
constexpr TRgb kCrowbarRed = 0xD05010;
constexpr TRgb kCrowbarTip = 0x707070;
// On the floor, right of the hero's start row, in the part of the room the
// camera shows after the start.
const TPoint kCrowbarAt(700, 420);
// Where the hero stands to take it: to its left, facing it, clear of it.
const TPoint kTakingPlace(660, 440);
constexpr int kFacingRight = 0;

// Commands of the actions.
constexpr int kSetCondition = 1;
constexpr int kAddItem = 17;

// A bar along the picture's diagonal with a bent claw at its top end.
void paintCrowbar(TPictureCanvas& crowbar) {
  for (int step = 0; step < 28; ++step) {
    const int x = 4 + step;
    const int y = 33 - step;
    crowbar.fillRect(x, y - 2, x + 3, y + 1, kCrowbarRed);
  }
  crowbar.fillRect(32, 3, 36, 6, kCrowbarTip);
  crowbar.fillRect(34, 7, 36, 10, kCrowbarTip);
}

// A part of the action doing command with link; only speech keeps the text
// a new part owns.
TDataHandle addPart(TGameBuilder& demo, const TDataHandle& action, const std::string& name, int command,
                    const TDataHandle& link) {
  const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, name);
  part.getLinkTarget(kElemActionPartLink).deleteObject();
  part.setInt(kElemActionPartCommand, command);
  demo.link(part, kElemActionPartLink, link);
  return part;
}

// An action of the object, run when the hero has reached it and the player
// used command on it (with the item, when one is given).
TDataHandle addCommandAction(TGameBuilder& demo, const TDataHandle& object, const std::string& name,
                             const TDataHandle& command, const TDataHandle& item) {
  const TDataHandle action = demo.create(table::kActions, object, kElemObjectActions, name);
  demo.link(action, kElemActionCommand, command);
  if (!item.isEmpty()) demo.link(action, kElemActionFixture, item);
  return action;
}

}  // namespace

bool writeCrowbarPicture(const std::string& folder, std::vector<std::string>& written) {
  TPictureCanvas canvas(kCrowbar.width, kCrowbar.height, kPictureKey);
  paintCrowbar(canvas);
  return savePictureListed(canvas, folder + kCrowbar.file, written);
}

TDemoCrowbar addCrowbar(TGameBuilder& demo, const std::string& folder, const TCrowbarPlace& place) {
  TDemoCrowbar crowbar;
  crowbar.item = keyedPictureObject(demo, demo.game(), kElemGameFixtures, "CrowbarItem", "Crowbar", folder, kCrowbar,
                                    TPoint(0, 0), place.language);
  crowbar.item.setBool(kElemObjectIsFixture, true);

  crowbar.taken = demo.create(table::kConditions, place.room, kElemScreenConditions, "CrowbarTaken");
  crowbar.onFloor = keyedPictureObject(demo, place.room, kElemScreenObjects, "Crowbar", "Crowbar", folder, kCrowbar,
                                       kCrowbarAt, place.language);
  const TDataHandle& onFloor = crowbar.onFloor;
  const int right = kCrowbarAt.x + kCrowbar.width - 1;
  const int bottom = kCrowbarAt.y + kCrowbar.height - 1;
  onFloor.setPointList(kElemObjectPolygon,
                       {kCrowbarAt, TPoint(right, kCrowbarAt.y), TPoint(right, bottom), TPoint(kCrowbarAt.x, bottom)});
  // Drawn in front of the hero standing behind it, behind one in front.
  onFloor.setInt(kElemObjectCenter, bottom);
  onFloor.setPoint(kElemObjectPosition, kTakingPlace);
  onFloor.setInt(kElemObjectDirection, kFacingRight);
  demo.link(onFloor, kElemObjectCondition, crowbar.taken);
  onFloor.setBool(kElemObjectConditionNegate, true);

  const TDataHandle take = addCommandAction(demo, onFloor, "TakeCrowbar", place.use, TDataHandle());
  demo.link(addPart(demo, take, "GiveCrowbar", kAddItem, crowbar.item), kElemActionPartAltLink, place.hero);
  addPart(demo, take, "CrowbarGone", kSetCondition, crowbar.taken);
  return crowbar;
}

void pryOpenWithCrowbar(TGameBuilder& demo, const TDemoCrowbar& crowbar, const TDataHandle& use,
                        const TDataHandle& door, const TDataHandle& doorOpen) {
  const TDataHandle open = addCommandAction(demo, door, "PryDoorOpen", use, crowbar.item);
  addPart(demo, open, "DoorOpens", kSetCondition, doorOpen);
}
