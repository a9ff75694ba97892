#include "tools/gamebuilder/demo_game.h"

#include <iterator>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/files/log.h"
#include "player/game/game_upgrade.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/demo_bags.h"
#include "tools/gamebuilder/demo_colonnade.h"
#include "tools/gamebuilder/demo_conversation.h"
#include "tools/gamebuilder/demo_crate.h"
#include "tools/gamebuilder/demo_crowbar.h"
#include "tools/gamebuilder/demo_cutscene.h"
#include "tools/gamebuilder/demo_font.h"
#include "tools/gamebuilder/demo_intro.h"
#include "tools/gamebuilder/demo_lamp.h"
#include "tools/gamebuilder/demo_launcher.h"
#include "tools/gamebuilder/demo_particles.h"
#include "tools/gamebuilder/demo_sounds.h"
#include "tools/gamebuilder/demo_saves.h"
#include "tools/gamebuilder/figure_picture.h"
#include "tools/gamebuilder/game_archive.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/picture_canvas.h"
#include "tools/gamebuilder/way_points.h"

namespace {

struct TDemoPicture {
  const char* file;
  int width;
  int height;
  TRgb from;
  TRgb to;
  bool vertical;
  // Paints over the gradient, when set.
  void (*paint)(TPictureCanvas&) = nullptr;
};

// The open door: the dark hall behind it and the door's edge, swung in.
void paintOpenDoor(TPictureCanvas& door) {
  door.fillRect(0, 0, 11, 199, 0xC08040);
  door.fillRect(12, 0, 13, 199, 0x6B3A1E);
}
// The floor the hero walks on, along the whole room.
const std::vector<TPoint> kFloorBorder = {{20, 330}, {1260, 330}, {1260, 475}, {20, 475}};

// The room is twice as wide as the window: its right half, with the
// flickering lamp, shows when the camera moves over.
constexpr TDemoPicture kRoom = {"pictures/room.png", 1280, 480, 0x28408C, 0xF0C890, true};
constexpr TDemoPicture kLoading = {"pictures/loading.png", 320, 120, 0x202020, 0x6070A0, true};
constexpr TDemoPicture kLoadingBar = {"pictures/loadingbar.png", 205, 12, 0x40A040, 0xC0F0C0, false};
constexpr TDemoPicture kDoor = {"pictures/door.png", 80, 200, 0x6B3A1E, 0xC08040, true};
constexpr TDemoPicture kOpenDoor = {"pictures/opendoor.png", 80, 200, 0x141008, 0x382818, true, paintOpenDoor};
constexpr TDemoPicture kLamp = {"pictures/lamp.png", 60, 90, 0xF0E070, 0x806020, true};
constexpr TDemoPicture kMenuButton = {"pictures/menubutton.png", 40, 30, 0xD0D0D0, 0x505050, true};
// The hall is dark enough all over for white speech to read on it.
constexpr TDemoPicture kHall = {"pictures/hall.png", 640, 480, 0x304830, 0x587048, false};
constexpr TDemoPicture kHallDoor = {"pictures/halldoor.png", 80, 200, 0x3A2A6B, 0x8070C0, true};
constexpr TDemoPicture kMenu = {"pictures/menu.png", 640, 480, 0x101018, 0x404060, true, paintSavegameAreas};
constexpr TDemoPicture kResume = {"pictures/resume.png", 160, 40, 0x40A0C0, 0x205060, false, paintBackLabel};
constexpr TDemoPicture kQuit = {"pictures/quit.png", 160, 40, 0xC04040, 0x602020, false, paintQuitLabel};
constexpr const TDemoPicture* kPictures[] = {&kRoom,       &kLoading, &kLoadingBar, &kDoor, &kOpenDoor, &kLamp,
                                             &kMenuButton, &kHall,    &kHallDoor,   &kMenu, &kResume,   &kQuit};

// The hero's pictures: per direction the standing figure and two walk
// frames, each with the angle of its walk animation, in ascending angles:
// the order in which the choice of a direction finds the nearest one.
struct THeroDirection {
  const char* name;
  TFacing facing;
  int angle;
};
constexpr THeroDirection kHeroDirections[] = {
    {"right", TFacing::right, 0}, {"back", TFacing::back, 90}, {"left", TFacing::left, 180},
    {"front", TFacing::front, 270}};
struct THeroPose {
  const char* suffix;
  TPose pose;
};
constexpr THeroPose kHeroPoses[] = {{"", TPose::standing}, {"_walk1", TPose::stride}, {"_walk2", TPose::passing}};
constexpr int kHeroFramePause = 150;

std::string heroPicture(const THeroDirection& direction, const THeroPose& pose) {
  return std::string("pictures/hero_") + direction.name + pose.suffix + ".png";
}

// The command that changes the screen: its link is the Screen, its number
// 1 for a fade.
constexpr int kChangeScreenCommand = 46;
// The command that changes to the screen of an object, its link, and puts
// a person, its other link, there, facing away from the object.
constexpr int kEnterThroughCommand = 10;
constexpr int kQuitCommand = 55;
// Angles a person faces.
constexpr int kFacingBack = 90;
constexpr int kFacingLeft = 180;
// An action that runs on a left click of its object.
constexpr int kLeftClickAction = 7;
// An action that runs when the hero has reached its object, with whatever
// command.
constexpr int kReachedAction = 8;

// The whole picture, opaque, at position.
TNamedSprite spriteOf(const std::string& folder, const TDemoPicture& picture, const std::string& name,
                      const TPoint& position) {
  TNamedSprite sprite(folder + picture.file);
  sprite.setRect(TRect(0, 0, picture.width - 1, picture.height - 1));
  sprite.setPosition(position, -1);
  sprite.setTransparent(TPoint(-1, -1));
  sprite.setName(name);
  return sprite;
}

// An object of the screen that shows the whole picture at position, is hit
// inside the picture's rectangle and is drawn in depth order at depth; the
// player sees it named wording.
TDataHandle pictureObject(TGameBuilder& demo, const std::string& folder, const TDataHandle& screen,
                          const std::string& name, const std::string& wording, const TDemoPicture& picture,
                          const TPoint& position, int depth, const TDataHandle& english) {
  const TDataHandle object = demo.create(table::kObjects, screen, kElemScreenObjects, name);
  const TDataHandle sprite = object.getLinkTarget(kElemObjectSprite);
  demo.document().setName(sprite, name + "Sprite");
  std::string pictureName = picture.file;
  pictureName = pictureName.substr(pictureName.find('/') + 1);
  pictureName = pictureName.substr(0, pictureName.find('.'));
  sprite.setNamedSprite(kElemSpriteSprite, spriteOf(folder, picture, pictureName, position));
  const TDataHandle text = object.getLinkTarget(kElemObjectName);
  demo.document().setName(text, name + "Name");
  demo.setText(text, english, wording);
  const int right = position.x + picture.width - 1;
  const int bottom = position.y + picture.height - 1;
  object.setPointList(kElemObjectPolygon, {position, TPoint(right, position.y), TPoint(right, bottom),
                                           TPoint(position.x, bottom)});
  object.setInt(kElemObjectCenter, depth);
  object.setInt(kElemObjectDirection, -1);
  return object;
}

// A left click on the object (or, of another type, the hero arriving at
// it) changes to the screen, with a transition when fading.
TDataHandle changeScreenOnClick(TGameBuilder& demo, const TDataHandle& object, const std::string& name,
                                const TDataHandle& screen, bool fade, int type = kLeftClickAction) {
  const TDataHandle action = demo.create(table::kActions, object, kElemObjectActions, name);
  action.setInt(kElemActionExecutionType, type);
  const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, name + "Change");
  part.setInt(kElemActionPartCommand, kChangeScreenCommand);
  demo.link(part, kElemActionPartLink, screen);
  part.setInt(kElemActionPartInt, fade ? 1 : 0);
  return action;
}

// A left click on the object (or, of another type, the hero arriving at
// it) takes the hero through to the entrance with the game's transition:
// the entrance's screen shows, the hero standing at the entrance.  The
// entrance is linked to the part returned, once it is made.
TDataHandle goThroughOnClick(TGameBuilder& demo, const TDataHandle& object, const std::string& name,
                             const TDataHandle& hero, int type = kLeftClickAction) {
  const TDataHandle action = demo.create(table::kActions, object, kElemObjectActions, name);
  action.setInt(kElemActionExecutionType, type);
  const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, name + "Change");
  part.getLinkTarget(kElemActionPartLink).deleteObject();
  part.setInt(kElemActionPartCommand, kEnterThroughCommand);
  demo.link(part, kElemActionPartAltLink, hero);
  part.setInt(kElemActionPartInt, 1);
  return part;
}

// The screen's name in the player's sight: save games are captioned with it.
void nameScreen(TGameBuilder& demo, const TDataHandle& screen, const std::string& wording,
                const TDataHandle& english) {
  const TDataHandle text = demo.create(table::kTexts, screen, kElemScreenName, screen.getName() + "Name");
  demo.setText(text, english, wording);
}

// The walk animations the new outfit brought get the hero's pictures of
// their directions, with the foot point between the feet, and the order of
// their angles.
void dressHero(const TDataHandle& outfit, const std::string& folder) {
  TDataList walks;
  outfit.getLinks(kElemOutfitWalkAnimations, kSortByOrder, walks);
  for (const TDataListEntry& entry : walks.entries()) {
    const TDataHandle& walk = entry.handle;
    for (int order = 0; order < static_cast<int>(std::size(kHeroDirections)); ++order) {
      const THeroDirection& direction = kHeroDirections[order];
      if (walk.getInt(kElemAnimationDirection) != direction.angle) continue;
      walk.setOrder(order);
      std::vector<TNamedSprite> frames;
      for (const THeroPose& pose : kHeroPoses) {
        TNamedSprite picture(folder + heroPicture(direction, pose));
        picture.setRect(TRect(0, 0, kFigureWidth - 1, kFigureHeight - 1));
        picture.setPosition(TPoint(0, 0), -1);
        picture.setTransparent(TPoint(0, 0));
        picture.setName(std::string("hero_") + direction.name + pose.suffix);
        if (pose.pose == TPose::standing) {
          walk.setNamedSprite(kElemAnimationStandingSprite, picture);
        } else {
          frames.push_back(picture);
        }
      }
      walk.setNamedSpriteList(kElemAnimationSprites, frames);
      walk.setPoint(kElemAnimationCenter, TPoint(kFigureFootX, kFigureFootY));
      walk.setInt(kElemAnimationPause, kHeroFramePause);
    }
  }
}

// The room's floor: its borders, and way points round the crate, in front
// of it (the shorter way) and behind it.  Their sizes make the hero smaller
// further back: 85 percent behind the crate, 100 on the start row and 115 in
// front.
void layOutFloor(TGameBuilder& demo, const TDataHandle& room) {
  TWayPointBuilder floor(demo, room);
  floor.setBorders({kFloorBorder, crateBorder()});
  const auto add = [&](const char* name, const TPoint& position, int size) {
    const TDataHandle point = floor.add(position, size);
    demo.document().setName(point, name);
    return point;
  };
  const TDataHandle left = add("FloorLeft", TPoint(100, 400), 100);
  const TDataHandle frontLeft = add("FloorFrontLeft", TPoint(150, 460), 115);
  const TDataHandle frontRight = add("FloorFrontRight", TPoint(490, 460), 115);
  const TDataHandle right = add("FloorRight", TPoint(540, 400), 100);
  const TDataHandle backLeft = add("FloorBackLeft", TPoint(150, 335), 85);
  const TDataHandle backRight = add("FloorBackRight", TPoint(490, 335), 85);
  floor.connect(left, frontLeft);
  floor.connect(frontLeft, frontRight);
  floor.connect(frontRight, right);
  floor.connect(left, backLeft);
  floor.connect(backLeft, backRight);
  floor.connect(backRight, right);
}

void describeGame(TGameBuilder& demo, const std::string& folder) {
  const TDataHandle& game = demo.game();
  demo.document().setName(game, "Demo");
  // A fixed id: the files do not change from one run to the next.
  game.setString(kElemGameId, "20240601");
  game.setString(kElemDescription, "The demo game of the Quillarden player.");
  game.setString(kElemAbout, "Made with the player's own tools.");
  game.setPoint(kElemWindowResolution, TPoint(640, 480));
  game.setInt(kElemGameHoldTime, 500);
  game.setInt(kElemGameFadeDelay, 400);
  game.setInt(kElemGameScrollSpeed, 300);

  const TDataHandle loading = game.getLinkTarget(kElemGameLoading);
  demo.document().setName(loading, "Loading");
  loading.setNamedSprite(kElemLoadingSprite, spriteOf(folder, kLoading, "loading", TPoint(0, 0)));
  const TDataHandle bar = loading.getLinkTarget(kElemLoadingStatusSpriteLink);
  demo.document().setName(bar, "LoadingBar");
  bar.setNamedSprite(kElemSpriteSprite, spriteOf(folder, kLoadingBar, "loadingbar", TPoint(57, 90)));

  const TDataHandle english = game.getLinkTarget(kElemGameStandardLanguage);
  demo.document().setName(english, "English");

  const TDataHandle room = demo.create(table::kScreens, game, kElemScreenLinks, "Room");
  room.setNamedSprite(kElemScreenSprite, spriteOf(folder, kRoom, "room", TPoint(0, 0)));
  room.setRect(kElemScreenScrollableArea, TRect(0, 0, kRoom.width, kRoom.height));
  demo.link(game, kElemFirstScreen, room);
  nameScreen(demo, room, "Room", english);

  // The hero starts on the left of the room's floor, facing the viewer.
  const TDataHandle start = demo.create(table::kObjects, room, kElemScreenObjects, "HeroStart");
  start.setPoint(kElemObjectPosition, TPoint(100, 400));
  start.setInt(kElemObjectDirection, 270);
  const TDataHandle hero = demo.create(table::kPersons, game, kElemPersonLinks, "Hero");
  demo.document().setName(start.getLinkTarget(kElemObjectName), "HeroStartName");
  demo.document().setName(start.getLinkTarget(kElemObjectSprite), "HeroStartSprite");
  const TDataHandle heroName = hero.getLinkTarget(kElemPersonName);
  demo.document().setName(heroName, "HeroName");
  demo.setText(heroName, english, "Hero");
  const TDataHandle outfit = hero.getLinkTarget(kElemPersonCurrentOutfit);
  demo.document().setName(outfit, "HeroOutfit");
  dressHero(outfit, folder);
  layOutFloor(demo, room);
  demo.link(hero, kElemPersonStartObject, start);
  demo.link(game, kElemGameFirstPerson, hero);
  const TDemoItems items = addHeroBags(demo, folder, hero, english);
  const TDemoFonts fonts = addDemoFonts(demo, folder, hero);

  // The room's state: a score, a counter, the door, a light, a check that
  // runs while the start action plays with the values, and whether the
  // check runs with the light on.  The check leaves the door alone: shut,
  // it shows shut from the first frame on.
  const TDataHandle score = demo.create(table::kValues, room, kElemScreenValues, "Score");
  score.setInt(kElemValueInt, 0);
  const TDataHandle rounds = demo.create(table::kValues, room, kElemScreenValues, "Rounds");
  rounds.setInt(kElemValueInt, 0);
  const TDataHandle roundDelay = demo.create(table::kValues, room, kElemScreenValues, "RoundDelay");
  roundDelay.setInt(kElemValueInt, 200);
  const TDataHandle doorOpen = demo.create(table::kConditions, room, kElemScreenConditions, "DoorOpen");
  const TDataHandle lit = demo.create(table::kConditions, room, kElemScreenConditions, "Lit");
  const TDataHandle ready = demo.create(table::kConditions, room, kElemScreenConditions, "Ready");
  const TDataHandle checking = demo.create(table::kConditions, room, kElemScreenConditions, "Checking");
  ready.setBool(kElemConditionIsVariable, false);
  demo.link(ready, kElemConditionCondition1, checking);
  demo.link(ready, kElemConditionCondition2, lit);

  // The start action gives the hero two items while its bags and the
  // cursor are hidden, plays with the values for about two seconds, lets
  // the hero say two lines, walks it round the crate, gives it a third item,
  // shows its bags and the cursor and moves the camera over to the
  // flickering lamp, where the player takes over.  Without the cursor a
  // click only cuts a line short and no action text shows.
  const TDataHandle action = demo.create(table::kActions, game, kElemGameStartAction, "Start");
  const auto addPart = [&](const char* name, int command, const TDataHandle& link, int number, int altNumber) {
    const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, name);
    // Only speech keeps the text a new part owns.
    part.getLinkTarget(kElemActionPartLink).deleteObject();
    part.setInt(kElemActionPartCommand, command);
    if (!link.isEmpty()) demo.link(part, kElemActionPartLink, link);
    part.setInt(kElemActionPartInt, number);
    part.setInt(kElemActionPartAltInt, altNumber);
    return part;
  };
  const TDataHandle none;
  const auto giveItem = [&](const char* name, const TDataHandle& item) {
    demo.link(addPart(name, 17, item, 0, 0), kElemActionPartAltLink, hero);
  };
  addPart("HideCursor", 42, none, 0, 0);
  addPart("HideInterface", 56, none, 0, 0);
  addPart("HideInventory", 57, none, 0, 0);
  giveItem("GiveKey", items.key);
  giveItem("GiveApple", items.apple);
  addPart("SetScore", 70, score, 0, 10);
  addPart("StartChecks", 1, checking, 0, 0);
  addPart("Wait", 30, none, 400, 0);
  addPart("AddBonus", 70, score, 1, 5);
  addPart("IfReady", 3, ready, 0, 0);
  addPart("Penalty", 70, score, 0, 0);
  addPart("OrElse", 5, none, 0, 0);
  addPart("LightOn", 1, lit, 0, 0);
  addPart("EndIfReady", 6, none, 0, 0);
  addPart("CountRound", 70, rounds, 1, 1);
  // Each round jumps back to the count: its part number, from 1.
  const int countRound = action.getListSize(kElemActionActionParts);
  addPart("WaitRound", 104, roundDelay, 0, 0);
  addPart("IfMoreRounds", 69, rounds, 3, 3);
  addPart("NextRound", 78, none, 1, countRound);
  addPart("EndIfMoreRounds", 6, none, 0, 0);
  addPart("IfHighScore", 69, score, 5, 10);
  addPart("DoubleScore", 70, score, 3, 2);
  addPart("EndIfHighScore", 6, none, 0, 0);
  addPart("EndChecks", 2, checking, 0, 0);
  addPart("WaitAgain", 30, none, 400, 0);
  // The first line shows in two parts, each for a second and a half.
  const char* const kLines[][2] = {{"Greeting", "Welcome to Quillarden.<p1500ms>Have a look around.<p1500ms>"},
                                   {"Introduction", "This is the demo game.<pt>"}};
  for (const auto& line : kLines) {
    const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, line[0]);
    const TDataHandle text = part.getLinkTarget(kElemActionPartLink);
    demo.document().setName(text, std::string(line[0]) + "Text");
    demo.setText(text, english, line[1]);
    demo.link(part, kElemActionPartAltLink, hero);
  }
  addPart("WalkRoundCrate", 120, hero, 540, 400);
  giveItem("GiveGem", items.gem);
  addPart("ShowInterface", 56, none, 1, 0);
  addPart("ShowInventory", 57, none, 1, 0);
  addPart("ShowCursor", 41, none, 0, 0);
  // The camera's left edge: the hero stays clear of it, the lamp in view.
  addPart("ScrollToLamp", 49, none, 320, 0);
  addPart("LookAtLamp", 30, none, 1500, 0);

  // The room's door is shut until the hero pries it open with the crowbar;
  // open, it takes the hero to the hall, and the hall's door back, each
  // with the game's transition; the first way back plays the cut-scene.  A
  // button in the corner opens the menu, which ends the game or goes back
  // to the room.
  const TDataHandle hall = demo.create(table::kScreens, game, kElemScreenLinks, "Hall");
  hall.setNamedSprite(kElemScreenSprite, spriteOf(folder, kHall, "hall", TPoint(0, 0)));
  nameScreen(demo, hall, "Hall", english);
  layOutHallFloor(demo, hall);
  const TDataHandle menu = demo.create(table::kScreens, game, kElemScreenLinks, "Menu");
  menu.setNamedSprite(kElemScreenSprite, spriteOf(folder, kMenu, "menu", TPoint(0, 0)));
  nameScreen(demo, menu, "Menu", english);
  menu.setBool(kElemScreenMenu, true);
  menu.setRectList(kElemScreenSavegameAreas, demoSavegameAreas());
  menu.setInt(kElemScreenSavegameScrollStep, 3);

  // The room draws its objects last made first: they are made from the
  // front backwards.
  const TDemoCrowbar crowbar = addCrowbar(demo, folder, {room, hero, items.use, english});
  const TPoint doorway(520, 180);
  const TPoint atTheDoor(560, 400);
  const TDataHandle door = pictureObject(demo, folder, room, "Door", "Door", kDoor, doorway, 380, english);
  door.setPoint(kElemObjectPosition, atTheDoor);
  demo.link(door, kElemObjectCondition, doorOpen);
  door.setBool(kElemObjectConditionNegate, true);
  const TDataHandle openDoor =
      pictureObject(demo, folder, room, "OpenDoor", "Open door", kOpenDoor, doorway, 380, english);
  openDoor.setPoint(kElemObjectPosition, atTheDoor);
  // Arrived, the hero faces the doorway; coming back, the room.
  openDoor.setInt(kElemObjectDirection, kFacingBack);
  demo.link(openDoor, kElemObjectCondition, doorOpen);
  const TDataHandle toTheHall = goThroughOnClick(demo, openDoor, "GoToHall", hero, kReachedAction);
  pryOpenWithCrowbar(demo, crowbar, items.use, door, doorOpen);
  pictureObject(demo, folder, room, "Lamp", "Lamp", kLamp, TPoint(80, 100), 190, english);
  const TDataHandle flickeringLamp = addFlickeringLamp(demo, folder, room, english);
  addDemoSounds(demo, folder, {room, flickeringLamp, hero, english});
  const TDataHandle menuButton =
      pictureObject(demo, folder, room, "MenuButton", "Menu", kMenuButton, TPoint(590, 10), 40, english);
  // It keeps its place in the window while the camera moves.
  menuButton.setInt(kElemScrollFactorX, 0);
  menuButton.setInt(kElemScrollFactorY, 0);
  const TDataHandle openMenu = changeScreenOnClick(demo, menuButton, "OpenMenu", menu, false);
  // The hall's door stands by the wall, clear of the colonnade's first post.
  const TDataHandle hallDoor =
      pictureObject(demo, folder, hall, "HallDoor", "Door to the room", kHallDoor, TPoint(4, 180), 380, english);
  hallDoor.setPoint(kElemObjectPosition, TPoint(80, 400));
  // The door is on the hall's left: the hero comes in facing right.
  hallDoor.setInt(kElemObjectDirection, kFacingLeft);
  demo.link(toTheHall, kElemActionPartLink, hallDoor);
  const TDataHandle toTheRoom = goThroughOnClick(demo, hallDoor, "GoToRoom", hero);
  demo.link(toTheRoom, kElemActionPartLink, openDoor);
  addPortraitConversation(demo, folder, {hall, hero, english, fonts});
  const TDataHandle forge = addForge(
      demo, folder, hall, english,
      [&demo, &hero](const TDataHandle& object, const std::string& name, const TDataHandle& entrance) {
        demo.link(goThroughOnClick(demo, object, name, hero), kElemActionPartLink, entrance);
      });
  nameScreen(demo, forge, "Forge", english);
  const TDataHandle resume =
      pictureObject(demo, folder, menu, "Resume", "Back to the game", kResume, TPoint(240, 400), 440, english);
  changeScreenOnClick(demo, resume, "CloseMenu", room, false);
  const TDataHandle quit = pictureObject(demo, folder, menu, "Quit", "Quit", kQuit, TPoint(240, 340), 380, english);
  const TDataHandle ending = demo.create(table::kActions, quit, kElemObjectActions, "EndGame");
  ending.setInt(kElemActionExecutionType, kLeftClickAction);
  const TDataHandle end = demo.create(table::kActionParts, ending, kElemActionActionParts, "EndGameQuit");
  end.getLinkTarget(kElemActionPartLink).deleteObject();
  end.setInt(kElemActionPartCommand, kQuitCommand);
  addSaveButtons(demo, folder, menu, english);
  // Made last, so that the objects before keep their ids; the colonnade
  // after the hall's other objects and the crate after the room's, which
  // each puts in their drawing order.
  addDemoCutScene(demo, folder, toTheRoom.getParent(), room);
  addColonnade(demo, folder, hall);
  addSavegameAreaChoice(demo, folder, menu, openMenu, english);
  addCrate(demo, folder, room);
}

}  // namespace

bool buildDemoGame(const std::string& folder) {
  if (!makeDirectories(folder + "pictures")) {
    logLine("The folder " + folder + "pictures cannot be made.");
    return false;
  }
  std::vector<std::string> pictures;
  const auto written = [&](const std::string& path, bool done) {
    if (!done) logLine("The picture " + path + " cannot be written.");
    pictures.push_back(path);
    return done;
  };
  for (const TDemoPicture* picture : kPictures) {
    TPictureCanvas canvas(picture->width, picture->height, picture->from);
    canvas.fillGradient(picture->from, picture->to, picture->vertical);
    if (picture->paint) picture->paint(canvas);
    const std::string path = folder + picture->file;
    if (!written(path, canvas.save(path))) return false;
  }
  for (const THeroDirection& direction : kHeroDirections) {
    for (const THeroPose& pose : kHeroPoses) {
      const std::string path = folder + heroPicture(direction, pose);
      if (!written(path, writeFigurePicture(path, direction.facing, pose.pose))) return false;
    }
  }
  if (!writeBagPictures(folder, pictures) || !writeLampFiles(folder, pictures) || !writeDemoSounds(folder, pictures) ||
      !writeCrowbarPicture(folder, pictures) || !writeFontPictures(folder, pictures) ||
      !writeConversationPictures(folder, pictures) || !writeForgePictures(folder, pictures) ||
      !writeSaveButtonPictures(folder, pictures) || !writeLauncherFiles(folder) || !writeDemoIntro(folder, pictures) ||
      !writeDemoCutScene(folder, pictures) || !writeColonnadePictures(folder, pictures) ||
      !writeCratePicture(folder, pictures)) {
    return false;
  }
  TGameBuilder demo;
  describeGame(demo, folder);
  addDemoIntro(demo, folder);
  // Written as the player holds it once loaded: reading it and writing it
  // again changes nothing.
  upgradeGameData(demo.document(), TQuillardenAdventure::kDataVersion);
  if (!demo.writeGameData(folder + "demo.qdt")) return false;
  return writeGameArchive(demo, folder + "demo.qar", pictures);
}
