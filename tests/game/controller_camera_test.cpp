// The controller's camera: following the person, scroll targets, the
// frame time it moves by, walking-sound panning, switching persons and the
// element under the mouse.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/game/table_ids.h"
#include "player/media/sound_manager.h"
#include "player/scene/bag.h"
#include "player/scene/screen.h"
#include "tests/game/controller_fixture.h"

namespace {

// Stands in for the sound manager and notes each volume change as "name volume balance". Its play
// reports success, so that the controller's persons count their walking sound as playing.
class TVolumeRecorder : public TSoundManager {
 public:
  bool play(const std::string&, int, int, bool, int) override { return true; }
  void setVolume(const std::string& name, int volume, int balance) override {
    calls.push_back(name + " " + std::to_string(volume) + " " + std::to_string(balance));
  }
  std::vector<std::string> calls;
};

class CameraTest : public ControllerTest {
 protected:
  TPointF scroll() { return controller->getScreen().getScrollPositionF(); }
  // One camera step after a frame of that many milliseconds.
  void scrollFrame(uint32_t milliseconds) {
    GameTestEnvironment::advance(milliseconds);
    controller->updateScrolling();
  }
  void scrollTo(float x, float y) {
    controller->getScreen().setScrollX(x);
    controller->getScreen().setScrollY(y);
  }
  // Frames of 100 ms (10 pixels at 0.1 pixels per millisecond) until the
  // camera rests; the number of frames it moved in.
  int followUntilResting() {
    // At 10 pixels a frame, 200 frames cover 2000 pixels, more than the world is wide, so -1 means
    // that the camera never came to rest. Callers check for 0 or more.
    for (int frame = 0; frame < 200; ++frame) {
      GameTestEnvironment::advance(100);
      controller->update();
      if (controller->getHorizontalFollow() == 0 && controller->getVerticalFollow() == 0) return frame;
    }
    return -1;
  }
};

// The margin only starts the camera; once moving it goes on until the person is centred. The
// follow states are 0 at rest, 1 left, 2 right, 3 up and 4 down. Steps of 10 can pass the centre:
// for x 501 it is 501 - 300 = 201, and the camera rests at 210. The vertical margin is 400 / 16 =
// 25, so y 395 starts it and y 370, 30 from the edge, does not.
TEST_F(CameraTest, TheCameraStartsWhenThePersonNearsAnEdgeAndStopsWhenThePersonIsCentredOrTheWorldEnds) {
  const struct {
    TPoint person;
    TPointF from;
    int horizontal, vertical;  // the follow states of the first frame
    TPointF rest;
  } cases[] = {
      // 10 pixels from the right edge of the 600-pixel view: within its
      // margin of 100; it rests with the person at the view's centre.
      {TPoint(590, 200), TPointF(0, 0), 2, 0, TPointF(290, 0)},
      {TPoint(499, 200), TPointF(0, 0), 0, 0, TPointF(0, 0)},  // outside the margin
      {TPoint(501, 200), TPointF(0, 0), 2, 0, TPointF(210, 0)},
      {TPoint(650, 200), TPointF(600, 0), 1, 0, TPointF(350, 0)},  // left
      {TPoint(1150, 200), TPointF(0, 0), 2, 0, TPointF(600, 0)},   // the world's right edge
      // The vertical margin is a sixteenth of the 400-pixel height.
      {TPoint(300, 395), TPointF(0, 0), 0, 4, TPointF(0, 200)},
      {TPoint(300, 370), TPointF(0, 0), 0, 0, TPointF(0, 0)},
      {TPoint(300, 310), TPointF(0, 300), 0, 3, TPointF(0, 110)},
  };
  for (const auto& c : cases) {
    scrollTo(c.from.x, c.from.y);
    hero->setPosition(c.person);
    GameTestEnvironment::advance(100);
    controller->update();
    EXPECT_EQ(controller->getHorizontalFollow(), c.horizontal) << c.person.x << "," << c.person.y;
    EXPECT_EQ(controller->getVerticalFollow(), c.vertical) << c.person.x << "," << c.person.y;
    // Besides finding the resting place, this leaves both follow states at 0, so the next row
    // starts with a camera at rest.
    EXPECT_GE(followUntilResting(), 0);
    EXPECT_EQ(scroll(), c.rest) << c.person.x << "," << c.person.y;
  }
}

// The limits bound what the view shows, not its corner. With the right limit at 900 the 600-pixel
// view stops at 300, and with the bottom at 500 the 400-pixel view stops at 100. Left and top
// limits hold the corner itself: x 350 would be centred at 50, but the camera stays at 300.
TEST_F(CameraTest, TheCameraFollowingAPersonPastTheScrollableAreaRestsAtTheAreasEdge) {
  const struct {
    TRect limits;
    TPoint person;
    TPointF from;
    int horizontal, vertical;  // the follow states of the first frame
    TPointF rest;
  } cases[] = {
      {TRect(0, 0, 900, 800), TPoint(1150, 200), TPointF(0, 0), 2, 0, TPointF(300, 0)},
      {TRect(300, 0, 1200, 800), TPoint(350, 200), TPointF(600, 0), 1, 0, TPointF(300, 0)},
      {TRect(0, 0, 1200, 500), TPoint(300, 395), TPointF(0, 0), 0, 4, TPointF(0, 100)},
      {TRect(0, 200, 1200, 800), TPoint(300, 210), TPointF(0, 300), 0, 3, TPointF(0, 200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.person.x) + "," + std::to_string(c.person.y));
    controller->getScreen().setScrollLimits(c.limits.left, c.limits.top, c.limits.right, c.limits.bottom);
    scrollTo(c.from.x, c.from.y);
    hero->setPosition(c.person);
    GameTestEnvironment::advance(100);
    controller->update();
    EXPECT_EQ(controller->getHorizontalFollow(), c.horizontal);
    EXPECT_EQ(controller->getVerticalFollow(), c.vertical);
    EXPECT_GE(followUntilResting(), 0);
    EXPECT_EQ(scroll(), c.rest);
  }
}

TEST_F(CameraTest, TheCameraFollowsAPersonInItsStandingAnimationByWhereTheFrameIsDrawn) {
  // A 40 x 80 frame with its foot at (20, 75): standing at (560, 200), the
  // person is seen from x 540 to 579, within the right margin of 100.
  const TDataHandle clothes = outfit(heroRecord, {270});
  const TDataHandle stand = create(table::kAnimations, clothes, kElemOutfitStandingAnimations, "stand");
  stand.setInt(kElemAnimationDirection, -1);
  // The centre is the point of the frame that lies on the person's position: 560 - 20 = 540 for
  // the left edge and 200 - 75 = 125 for the top.
  stand.setPoint(kElemAnimationCenter, TPoint(20, 75));
  stand.setNamedSpriteList(kElemAnimationSprites,
                           {wholePicture(picture("stand.png", 40, 80, 0x336699, 0x6699CC), 40, 80, TPoint(0, 0))});
  hero->setOutfit(clothes);
  hero->placeOnScreen(room, TPoint(560, 200), 270);
  hero->playStandingAnimation();
  // If another animation were playing, the resting place below would say nothing about the
  // standing frame.
  ASSERT_EQ(hero->getCurrentAnimationRecord(), stand);
  EXPECT_EQ(hero->getSpriteRect(), TRect(540, 125, 579, 204));

  GameTestEnvironment::advance(100);
  controller->update();
  EXPECT_EQ(controller->getHorizontalFollow(), 2);
  EXPECT_GE(followUntilResting(), 0);
  // At rest the frame is in the middle of the view.
  EXPECT_EQ(scroll(), TPointF(260, 0));
}

TEST_F(CameraTest, TheCameraStaysWhileTheMouseIsAtAnEdgeOrThePersonIsElsewhereOrNotFollowed) {
  hero->setPosition(TPoint(590, 200));
  controller->getScreen().setScrollEnabled(true);
  // The new mouse position counts only once edgeScroll has looked at it, so each change of mouseX
  // is followed by that call.
  env.state.mouseX = 3;
  controller->edgeScroll();  // the mouse is at the edge now
  ASSERT_TRUE(controller->isMouseAtEdge());
  scrollFrame(100);
  EXPECT_EQ(scroll(), TPointF(0, 0));

  env.state.mouseX = 320;
  controller->edgeScroll();
  controller->setFollowEnabled(false);
  scrollFrame(100);
  EXPECT_EQ(scroll(), TPointF(0, 0));

  // The time spent resting does not count: the next frame moves by its own.
  controller->setFollowEnabled(true);
  // The hero is still in the other room, so the camera has nobody to follow while this record is
  // set. It rests for the frame though following is enabled.
  controller->getScreen().setRecord(hall);
  scrollFrame(100);
  controller->getScreen().setRecord(room);
  scrollFrame(100);
  // 400 ms have passed in four frames, but only the last one moves the camera: 10 pixels, not 40.
  // The clock must run on through frames at rest.
  EXPECT_EQ(scroll(), TPointF(10, 0));
}

// The first update moves 10 pixels because the mouse is not yet known to be at the edge; it finds
// that out only afterwards. The second update knows it and holds the camera. With the two steps
// swapped, the first frame would not move either.
TEST_F(CameraTest, AFrameMovesTheCameraBeforeItLooksForTheMouseAtTheEdges) {
  // The camera goes by where the mouse was in the frame before.
  hero->setPosition(TPoint(590, 200));
  controller->getScreen().setScrollEnabled(true);
  env.state.mouseX = 3;
  GameTestEnvironment::advance(100);
  controller->update();
  EXPECT_EQ(scroll(), TPointF(10, 0));
  EXPECT_TRUE(controller->isMouseAtEdge());
  GameTestEnvironment::advance(100);
  controller->update();
  EXPECT_EQ(scroll(), TPointF(10, 0));
}

// The limit itself still counts in full: 500 ms give 50 pixels, 501 ms give 1. A long stall, such
// as loading, thus cannot make the camera jump. The hero at x 1150 is far enough right for the
// camera to keep following in each case.
TEST_F(CameraTest, AFrameOfMoreThanHalfASecondMovesTheCameraByExactlyOnePixel) {
  const struct {
    uint32_t frame;
    float moved;
  } cases[] = {{100, 10}, {500, 50}, {501, 1}, {5000, 1}};
  hero->setPosition(TPoint(1150, 200));
  for (const auto& c : cases) {
    scrollTo(100, 0);
    scrollFrame(c.frame);
    EXPECT_EQ(scroll().x, 100 + c.moved) << c.frame << " ms";
  }
  // A scroll target moves by the same step.
  scrollTo(0, 0);
  controller->setScrollTarget(TPoint(300, 0), false);
  // At 0.1 pixels per millisecond this frame would have covered 200 pixels; it covers 1, and the
  // target stays pending.
  scrollFrame(2000);
  EXPECT_EQ(scroll().x, 1.0f);
  EXPECT_TRUE(controller->isScrollTargetPending());
}

TEST_F(CameraTest, AScrollTargetIsReachedOverFramesAndThenLetsTheScreenScrollAtItsEdgesAgain) {
  room.setBool(kElemScreenScroll, true);
  // The room's record allows scrolling while the screen has it switched off, so the check at the
  // end can pass only if reaching the target switches it on.
  controller->getScreen().setScrollEnabled(false);
  controller->setScrollTarget(TPoint(600, 300), true);  // centred: the view's corner at (300, 100)
  EXPECT_EQ(controller->getScrollTarget(), TPoint(300, 100));
  int frames = 0;
  // Both axes move at once, 10 pixels a frame: y needs 10 frames and then waits, x needs 30 and
  // decides the total. The bound of 100 keeps a target that is never reached from hanging the
  // test.
  while (controller->isScrollTargetPending() && frames < 100) {
    scrollFrame(100);
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(scroll(), TPointF(300, 100));
  EXPECT_TRUE(controller->getScreen().isScrollEnabled());
}

// A target outside the world can never be reached, so it is given up in a frame that moves the
// camera no further. Otherwise it would stay pending for ever and keep the camera from following
// the person.
TEST_F(CameraTest, AScrollTargetBeyondTheWorldClearsItselfInTheFrameTheCameraReachesTheEnd) {
  scrollTo(600, 400);  // the world's far corner
  controller->setScrollTarget(TPoint(900, 700), false);
  scrollFrame(100);
  EXPECT_FALSE(controller->isScrollTargetPending());
  EXPECT_EQ(scroll(), TPointF(600, 400));

  // On the way there it moves until the clamp holds it.
  scrollTo(595, 0);
  controller->setScrollTarget(TPoint(900, 0), false);
  // From 595 the step of 10 would end at 605 and is cut to 600. The camera did move in this frame,
  // so the target is kept; the next frame moves nothing and clears it.
  scrollFrame(100);
  EXPECT_EQ(scroll().x, 600.0f);
  EXPECT_TRUE(controller->isScrollTargetPending());
  scrollFrame(100);
  EXPECT_FALSE(controller->isScrollTargetPending());
}

// Centring takes half the view, 300 and 200, off the point. INT_MIN + 299 - 300 would fall one
// below the smallest integer and is held at INT_MIN, while INT_MIN + 301 - 300 fits and gives
// INT_MIN + 1. At the upper end subtracting cannot overflow, so nothing is held.
TEST_F(CameraTest, ATargetCentredOnAPointAtTheEndsOfTheIntegersIsHeldThere) {
  const struct {
    TPoint point;
    TPoint target;
  } cases[] = {
      {TPoint(INT_MIN, INT_MIN), TPoint(INT_MIN, INT_MIN)},
      {TPoint(INT_MIN + 299, INT_MIN + 200), TPoint(INT_MIN, INT_MIN)},
      {TPoint(INT_MIN + 301, INT_MIN + 201), TPoint(INT_MIN + 1, INT_MIN + 1)},
      {TPoint(INT_MAX, INT_MAX), TPoint(INT_MAX - 300, INT_MAX - 200)},
  };
  for (const auto& c : cases) {
    controller->setScrollTarget(c.point, true);
    EXPECT_EQ(controller->getScrollTarget(), c.target) << c.point.x << "," << c.point.y;
  }
}

// Zero and negative speeds mean no gliding: one frame puts both axes on the target and clears it.
// Used as an ordinary step, 0 would never arrive and -0.5 would move away.
TEST_F(CameraTest, WithoutASpeedTheCameraIsAtItsTargetAtOnce) {
  for (const float speed : {0.0f, -0.5f}) {
    scrollTo(0, 0);
    controller->restartFrameClocks(speed);
    controller->setScrollTarget(TPoint(250, 120), false);
    scrollFrame(100);
    EXPECT_EQ(scroll(), TPointF(250, 120)) << speed;
    EXPECT_FALSE(controller->isScrollTargetPending()) << speed;
  }
}

TEST_F(CameraTest, ASecondGameStartsWithItsOwnSpeedAndClocks) {
  hero->setPosition(TPoint(590, 200));
  scrollFrame(100);
  EXPECT_EQ(scroll().x, 10.0f);

  // A game made later in the same process, at another speed.
  controller->restartFrameClocks(0.2f);
  EXPECT_EQ(controller->getScrollSpeed(), 0.2f);
  scrollFrame(100);
  EXPECT_EQ(scroll().x, 30.0f);
  TGameController other;
  // The speed belongs to the controller, not to the process: a new one starts at 0 whatever the
  // first one was given.
  EXPECT_EQ(other.getScrollSpeed(), 0.0f);
}

// The balance is the place in the view, from -100 at its left edge to 100 at its right: 450 of 600
// is three quarters, so 0.75 * 200 - 100 = 50. Places outside the view are held at the ends.
// Without a positive width there is nothing to divide by, and the answer is false.
TEST(WalkingSoundBalance, RunsFromTheLeftToTheRightEdgeOfTheViewAndNoFurther) {
  const struct {
    int x, scroll, width;
    bool panned;
    int balance;
  } cases[] = {
      {0, 0, 600, true, -100},    {600, 0, 600, true, 100},  {300, 0, 600, true, 0},
      {400, 100, 600, true, 0},   {450, 0, 600, true, 50},   {900, 0, 600, true, 100},
      {-300, 0, 600, true, -100}, {50, 100, 600, true, -100}, {300, 0, 0, false, 0},
      {300, 0, -20, false, 0},
  };
  for (const auto& c : cases) {
    int balance = 0;
    EXPECT_EQ(walkingSoundBalance(c.x, c.scroll, c.width, balance), c.panned) << c.x << " in " << c.width;
    // Only a true answer promises a balance, so it is not compared for views without width.
    if (c.panned) {
      EXPECT_EQ(balance, c.balance) << c.x << " scrolled " << c.scroll;
    }
  }
}

TEST_F(CameraTest, AWalkingSoundIsPannedAtMostEveryHalfSecondAndNotInAViewWithoutWidth) {
  heroRecord.setPath(kElemPersonWalkingSound, TFilePath("/sounds/steps.wav"));
  hero->setWalkingSound(TFilePath("/sounds/steps.wav"));
  auto sounds = std::make_unique<TVolumeRecorder>();
  // The controller takes ownership in useSoundManager; this pointer is kept to read the calls
  // afterwards.
  TVolumeRecorder* recorder = sounds.get();
  controller->useSoundManager(std::move(sounds));
  hero->walkTo(700, 200, false);
  ASSERT_TRUE(hero->isWalkingSoundPlaying());
  // The hero is put at the view's left edge by hand while the walk and its sound go on. Only
  // updatePersonSounds runs from here, so the camera does not follow and x still counts from
  // scroll 0.
  hero->setPosition(TPoint(0, 200));
  GameTestEnvironment::advance(499);
  controller->updatePersonSounds();
  EXPECT_TRUE(recorder->calls.empty());
  // One more millisecond completes the 500, and the sound is panned: volume 100, balance -100 for
  // x 0.
  GameTestEnvironment::advance(1);
  controller->updatePersonSounds();
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"/sounds/steps.wav 100 -100"});
  hero->setPosition(TPoint(600, 200));
  // The half second counts anew from the last change, so 300 ms bring none although the hero has
  // moved; the 200 after them do.
  GameTestEnvironment::advance(300);
  controller->updatePersonSounds();
  EXPECT_EQ(recorder->calls.size(), 1u);
  GameTestEnvironment::advance(200);
  controller->updatePersonSounds();
  EXPECT_EQ(recorder->calls.back(), "/sounds/steps.wav 100 100");

  // The interval is over and the sound still plays, so the missing width alone keeps a third call
  // from coming.
  controller->getScreen().setSize(0, 0);
  GameTestEnvironment::advance(500);
  controller->updatePersonSounds();
  EXPECT_EQ(recorder->calls.size(), 2u);
}

// Gives the two persons different interface bags, so that the tests can tell whose bag the
// controller has taken.
class SwitchPersonTest : public CameraTest {
 protected:
  SwitchPersonTest() {
    interfaceRecord = create(table::kBags, root(), kElemBagLinks, "HeroInterface");
    friendInterface = create(table::kBags, root(), kElemBagLinks, "FriendInterface");
    hero->setInterface(interfaceRecord);
    buddy->setInterface(friendInterface);
    hero->updateBagConditions();
  }
  TDataHandle interfaceRecord, friendInterface;
};

// Naming the person who is already current keeps person, camera and bag as they are; only the
// Screen given is shown instead.
TEST_F(SwitchPersonTest, TheCurrentPersonOnAnotherScreenChangesOnlyTheScreen) {
  const TDataHandle cellar = screen("Cellar");
  controller->switchPerson(heroRecord, false, cellar);
  EXPECT_TRUE(controller->getScreen().getRecord() == cellar);
  EXPECT_EQ(controller->getCurrentPerson(), hero);
  EXPECT_EQ(controller->getFollowedPerson(), hero);
  EXPECT_EQ(controller->getInterfaceBag(), &hero->getInterfaceBag());
}

TEST_F(SwitchPersonTest, AnotherPersonOnTheScreenTakesBagsAndCameraWithoutAScreenChange) {
  // An item is set beforehand so that its absence after the switch shows the interaction was
  // reset.
  controller->getInteraction().setItem(start, false);
  controller->switchPerson(friendRecord, false, TDataHandle());
  EXPECT_TRUE(controller->getScreen().getRecord() == room);
  EXPECT_EQ(controller->getCurrentPerson(), buddy);
  EXPECT_EQ(controller->getFollowedPerson(), buddy);
  // Addresses are compared: the controller points at the bag that belongs to the person, so a
  // switch has to replace both the bag and its layer.
  EXPECT_EQ(controller->getInterfaceBag(), &buddy->getInterfaceBag());
  EXPECT_EQ(controller->getInterfaceBagLayer(), &buddy->getInterfaceBag());
  // The interaction starts afresh for the new person.
  EXPECT_TRUE(controller->getInteraction().getCurrent().item.isEmpty());

  // A handle of no person means the current one: nothing changes.
  controller->switchPerson(interfaceRecord, false, TDataHandle());
  EXPECT_EQ(controller->getCurrentPerson(), buddy);
  EXPECT_EQ(controller->getInterfaceBag(), &buddy->getInterfaceBag());
}

TEST_F(CameraTest, TheElementUnderTheMouseIsTheInterfaceBagsThenTheInventoryBagsThenTheScreens) {
  // The floor covers the whole world and so lies below both bags too; only the order of the search
  // keeps it from being found there.
  const TDataHandle floor = object(room, "Floor", 0, TRect(0, 0, 1199, 799));
  controller->getScreen().build();
  controller->getScreen().sortDrawOrder();
  const TDataHandle interfaceRecord = pictureBag("Interface", 600, 60);
  const TDataHandle inventoryRecord = pictureBag("Inventory", 600, 60);
  hero->setInterface(interfaceRecord);
  hero->setInventory(inventoryRecord);
  controller->setBagLayers(&hero->getInterfaceBag(), &hero->getInventoryBag());
  // The bags take the top and bottom 60 pixels of the 400-pixel view: y 30 hits the first, 370 the
  // second, and 200 neither.
  hero->getInterfaceBag().setRect(0, 0, 600, 60);
  hero->getInventoryBag().setRect(0, 340, 600, 60);

  EXPECT_EQ(controller->findElementAtMouse(), nullptr);  // no mouse move yet
  controller->onMouseMove(300, 200);
  // Kept so that the cases below can compare the element found with the floor's own by address.
  TElement* onFloor = controller->findElementAtMouse();
  ASSERT_NE(onFloor, nullptr);
  EXPECT_TRUE(onFloor->getRecord() == floor);
  const struct {
    TPoint mouse;
    std::string bag;  // under the mouse
    bool interface, inventory;
  } cases[] = {
      {TPoint(300, 30), "Interface", true, false},
      {TPoint(300, 370), "Inventory", false, true},
      {TPoint(300, 200), "", false, false},
  };
  for (const auto& c : cases) {
    controller->onMouseMove(c.mouse.x, c.mouse.y);
    EXPECT_EQ(controller->getBagUnderMouse().getName(), c.bag) << c.mouse.y;
    EXPECT_EQ(!controller->getInterfaceBagUnderMouse().isEmpty(), c.interface) << c.mouse.y;
    EXPECT_EQ(!controller->getInventoryBagUnderMouse().isEmpty(), c.inventory) << c.mouse.y;
    // Over a bag the floor below it is never the element.
    EXPECT_EQ(controller->findElementAtMouse() == onFloor, c.bag.empty()) << c.mouse.y;
  }
}

}  // namespace
