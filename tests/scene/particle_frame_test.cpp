// The demo's forge on the OpenGL device in a real window: the brazier's
// sparks are where the simulation from the load's seed puts them, and a
// later frame shows them moved on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics_opengl.h"
#include "player/graphics/particle_container.h"
#include "player/platform/clock.h"
#include "player/scene/particle_loading.h"
#include "player/scene/scene_object.h"
#include "player/scene/screen.h"
#include "player/shell/window_state.h"
#include "tests/graphics/image_files.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/shell/gl_game_fixture.h"

namespace {

using namespace particle_vertex;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

uint32_t gNow = 0;
uint32_t testClock() { return gNow; }

// The OpenGL device keeping the frame it presents, read before the swap.
class PresentingOpenGL : public TGraphicsOpenGL {
 public:
  bool endScene() override {
    presented = readBackFrame(getWidth(), getHeight());
    return TGraphicsOpenGL::endScene();
  }
  TFrame presented;
};

// Where a particle shows in the window, and how far its quad reaches.
struct TShownParticle {
  float x, y, halfSize;
  float age;  // share of its life gone
};

std::vector<TShownParticle> shownParticles(const TParticleContainer& effect) {
  std::vector<TShownParticle> shown;
  const TParticleSystem& system = *effect.getSystems().at(0);
  for (int i = 0; i < system.getLiveCount(); ++i) {
    const float* v = system.getVertex(i);
    const float depth = effect.getZoom() * (v[kZ] - effect.getCameraZ());
    if (depth <= 0.0f) continue;
    const float scale = (kHeight / 2.0f) / depth;
    shown.push_back({kWidth / 2.0f + (v[kX] - effect.getOffsetX()) * scale,
                     kHeight / 2.0f - (v[kY] - effect.getOffsetY()) * scale, v[kSize] * scale,
                     1.0f - static_cast<float>(system.getRemainingLife(i)) / static_cast<float>(system.getTotalLife(i))});
  }
  return shown;
}

class ParticleFrameTest : public GlGameTest {
 protected:
  TGraphics* makeDevice() override {
    device = new PresentingOpenGL();
    return device;
  }
  void SetUp() override {
    GlGameTest::SetUp();
    if (IsSkipped()) return;
    gNow = 1000;
    platform::setClockSource(testClock);
    ASSERT_TRUE(readPngFile(DEMO_GAME_DIR "pictures/forge.png", forge));
    ASSERT_TRUE(readPngFile(DEMO_GAME_DIR "pictures/brazier.png", brazier));
  }
  void TearDown() override {
    platform::setClockSource(nullptr);
    GlGameTest::TearDown();
  }

  void startDemo() {
    ASSERT_TRUE(gGameController->openGame(&gWindowState, DEMO_GAME_DIR "demo.qar", false));
    ASSERT_TRUE(gGameController->initialize(nullptr, ""));
    keepMesaDriverLoaded();
    ASSERT_TRUE(gGameController->playIntro(false));
    gGameController->enterFirstScreen();
  }
  TDataHandle named(int tableId, const std::string& name) {
    TDataList objects;
    gGameController->getAdventure().getObjects(tableId, objects, false);
    for (const TDataListEntry& entry : objects.entries())
      if (entry.handle.getName() == name) return entry.handle;
    return TDataHandle();
  }
  const TSceneObject* sceneObject(const TDataHandle& record) {
    for (const auto& object : gGameController->getScreen().getObjects())
      if (object->getRecord() == record) return object.get();
    return nullptr;
  }
  void frameAfter(uint32_t milliseconds) {
    gNow += milliseconds;
    gGameController->update();
    gGameController->renderFrame();
  }
  // The forge without sparks: its background and the brazier, keyed.
  uint32_t background(int x, int y) const {
    const int bx = x - 400;
    const int by = y - 300;
    if (bx >= 0 && by >= 0 && bx < brazier.width && by < brazier.height &&
        brazier.pixel(bx, by) != brazier.pixel(0, 0))
      return brazier.pixel(bx, by) & 0xFFFFFF;
    return forge.pixel(x, y) & 0xFFFFFF;
  }
  static bool inView(float x, float y) {
    // Clear of the window's edges and of the interface's bags along the top.
    return x >= 2 && y >= 64 && x < kWidth - 2 && y < kHeight - 2;
  }
  // The light added over the background at the particle's centre (the
  // three channels' gains summed), the most within a pixel of it.
  int addedLight(const TFrame& frame, const TShownParticle& p) const {
    int most = -3 * 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = static_cast<int>(p.x) + dx;
        const int y = static_cast<int>(p.y) + dy;
        const uint32_t seen = frame.at(x, y);
        const uint32_t under = background(x, y);
        int gain = 0;
        for (int shift : {16, 8, 0})
          gain += static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((under >> shift) & 0xFF);
        most = std::max(most, gain);
      }
    return most;
  }
  // Young sparks (bright yet) in view glow at their places.
  int expectSparksShown(const TFrame& frame, const std::vector<TShownParticle>& sparks) {
    int checked = 0;
    for (const TShownParticle& p : sparks) {
      if (p.age > 0.5f || !inView(p.x, p.y)) continue;
      EXPECT_GE(addedLight(frame, p), 60) << "spark at " << p.x << ", " << p.y;
      ++checked;
    }
    return checked;
  }

  PresentingOpenGL* device = nullptr;
  TPngContents forge;
  TPngContents brazier;
};

TEST_F(ParticleFrameTest, TheBraziersSparksFlyWhereTheSeedOfTheirLoadPutsThem) {
  startDemo();
  const TDataHandle forgeScreen = named(table::kScreens, "Forge");
  const TDataHandle brazierObject = named(table::kObjects, "Brazier");
  ASSERT_FALSE(forgeScreen.isEmpty());
  gNow = 20000;
  gGameController->getScreen().changeScreen(forgeScreen, false, false, false);
  const TSceneObject* shownBrazier = sceneObject(brazierObject);
  ASSERT_NE(shownBrazier, nullptr);
  ASSERT_TRUE(shownBrazier->isActive());
  const TParticleContainer& sparks = shownBrazier->getParticles();
  ASSERT_EQ(sparks.getSystems().size(), 1u);

  // The same effect loaded again at the same time, so with the same seed,
  // and stepped as the scene steps its own.
  TParticleContainer replay;
  ASSERT_TRUE(loadParticleContainer(replay, brazierObject.getLink(kElemObjectParticleSystem)));
  const auto sameParticles = [&] {
    const TParticleSystem& game = *sparks.getSystems()[0];
    const TParticleSystem& ours = *replay.getSystems()[0];
    ASSERT_EQ(game.getLiveCount(), ours.getLiveCount());
    for (int i = 0; i < game.getLiveCount() * game.getFloatsPerVertex(); ++i)
      ASSERT_EQ(game.getVertices()[i], ours.getVertices()[i]) << "value " << i;
  };
  sameParticles();
  // The systems share one generator: the replay draws from where the
  // game's frame began.
  int stepped = 0;
  const auto frameAndReplay = [&](uint32_t milliseconds) {
    const uint32_t seed = TParticleSystem::getRandomSeed();
    frameAfter(milliseconds);
    const uint32_t after = TParticleSystem::getRandomSeed();
    TParticleSystem::setRandomSeed(seed);
    for (; stepped < shownBrazier->getParticleClock().totalSteps(); ++stepped) replay.step();
    EXPECT_EQ(TParticleSystem::getRandomSeed(), after);
  };

  frameAndReplay(100);
  sameParticles();
  const std::vector<TShownParticle> first = shownParticles(sparks);
  const TFrame firstFrame = device->presented;
  EXPECT_GE(expectSparksShown(firstFrame, first), 10);

  // Half a second later the sparks have moved on as the simulation says:
  // the places the first frame showed sparks at, where none is now, show
  // the forge again.
  frameAndReplay(500);
  EXPECT_EQ(stepped, 3 + 8);
  sameParticles();
  const std::vector<TShownParticle> second = shownParticles(sparks);
  const TFrame secondFrame = device->presented;
  EXPECT_GE(expectSparksShown(secondFrame, second), 10);
  int vacated = 0;
  for (const TShownParticle& p : first) {
    if (!inView(p.x, p.y) || addedLight(firstFrame, p) < 60) continue;
    bool covered = false;
    for (const TShownParticle& q : second)
      covered = covered || (std::abs(q.x - p.x) <= q.halfSize + 3 && std::abs(q.y - p.y) <= q.halfSize + 3);
    if (covered) continue;
    const uint32_t seen = secondFrame.at(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF;
    EXPECT_TRUE(nearColor(seen, background(static_cast<int>(p.x), static_cast<int>(p.y))))
        << "at " << p.x << ", " << p.y << ": " << std::hex << seen;
    ++vacated;
  }
  EXPECT_GE(vacated, 5);
}

}  // namespace
