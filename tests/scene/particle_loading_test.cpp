// Particle effects of screens and scene objects: loading them from the
// game data, stepping them with the scene's clock and drawing them in
// their place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/graphics/particle_container.h"
#include "player/scene/particle_drawing.h"
#include "player/scene/particle_loading.h"
#include "player/scene/scene_object.h"
#include "player/scene/screen.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Builds particle effect records in the game data and checks what becomes of them: the loaded
// systems, the camera's offset and the place of their drawing among the sprites. Records are
// filled in before they are loaded, either straight into a container or by changing to the screen
// that holds them. Loading already runs steps, so there are live particles before the first frame.
// After that the test advances the clock by hand, draws once and reads the drawing order from the
// calls the device recorded.
class ParticleLoadingTest : public SceneTest {
 protected:
  // The base fixture is constructed before this member, so the controller exists when the
  // reference is bound.
  ParticleLoadingTest() : scene(controller->getScreen()) {}

  TDataHandle container(const TDataHandle& holder, int field, const std::string& name) {
    return create(table::kParticleContainers, holder, field, name);
  }
  // The order is given apart from the creation, so a test can make records in one sequence and
  // expect them loaded in another.
  TDataHandle particle(const TDataHandle& holder, const std::string& name, int order) {
    const TDataHandle made = create(table::kParticles, holder, kElemParticleSystemsLinks, name);
    made.setOrder(order);
    return made;
  }
  // The names of the device calls of one draw of the scene.
  std::vector<std::string> callsOfOneDraw() {
    // Calls recorded earlier, by loading or a previous draw, would otherwise be counted with this
    // one.
    env.device().clearCalls();
    scene.draw();
    std::vector<std::string> names;
    for (const TRecordedCall& call : env.device().calls()) names.push_back(call.name);
    return names;
  }

  TScreen& scene;
};

TEST_F(ParticleLoadingTest, AContainerLoadsItsSystemsInObjectOrderWithTheirTexturesAndCamera) {
  const TDataHandle room = screen("Room");
  const TDataHandle effect = container(room, kElemScreenParticleSystem, "Smoke");
  effect.setFloat(kElemPartCameraZPos, -5.0f);
  effect.setFloat(kElemPartCameraZoom, 0.5f);
  effect.setInt(kElemPartLeadTime, 1);
  // Made second, ordered first.
  const TDataHandle sparks = particle(effect, "Sparks", 2);
  const TDataHandle smoke = particle(effect, "Smoke", 1);
  smoke.setPath(kElemPartTexture, TFilePath(picture("puff.png", 16, 8, 0xFFFFFF, 0x808080), kPathPlain));
  smoke.setInt(kElemPartType, 3);
  // Zero tiles across is expected to load as one, see the check of getTilesX below.
  smoke.setInt(kElemPartTilesX, 0);
  smoke.setInt(kElemPartTilesY, 2);
  smoke.setInt(kElemPartMaterialMode, 0);
  // The record keeps red in the lowest byte, so 0x00332211 is read back as 0x112233. With the same
  // minimum and maximum there is only one colour a particle can start with.
  smoke.setInt(kElemPartMinColor, 0x00332211);
  smoke.setInt(kElemPartMaxColor, 0x00332211);
  smoke.setInt(kElemPartMaxParticles, 500);
  sparks.setInt(kElemPartType, 2);
  sparks.setFloat(kElemPartPerTime, 2.0f);
  // Equal limits fix the life, and it is long enough that no particle ends during the lead time.
  // The live count below is then simply births per step times steps.
  sparks.setInt(kElemPartMinLife, 1000);
  sparks.setInt(kElemPartMaxLife, 1000);

  TParticleContainer loaded;
  ASSERT_TRUE(loadParticleContainer(loaded, effect));
  EXPECT_FLOAT_EQ(loaded.getCameraZ(), -5.0f);
  EXPECT_FLOAT_EQ(loaded.getZoom(), 0.5f);
  ASSERT_EQ(loaded.getSystems().size(), 2u);
  // There is a texture entry for each system, also for Sparks, which has no picture; its entry
  // just holds no image. The same index therefore fits both lists.
  ASSERT_EQ(loaded.getTextures().size(), 2u);

  const TParticleSystem& first = *loaded.getSystems()[0];
  EXPECT_EQ(first.getRenderKind(), kParticleBlendedQuads);
  EXPECT_EQ(first.getFloatsPerVertex(), 10);
  EXPECT_EQ(first.getMaterialMode(), 0);
  EXPECT_EQ(first.getTilesX(), 1);
  EXPECT_EQ(first.getTilesY(), 2);
  EXPECT_EQ(first.getCapacity(), 500);
  EXPECT_EQ(first.getMinColour(), 0x112233u);
  // The default curves: the start colour through the whole life.
  EXPECT_EQ(particle_vertex::bitsOf(first.getVertex(0)[particle_vertex::kColour]), 0x112233u);
  EXPECT_TRUE(loaded.getTexture(0)->hasImage());
  EXPECT_EQ(loaded.getTexture(0)->getImageBuffer().width, 16);

  // One step and one second of lead time: 41 steps at two a step.
  const TParticleSystem& second = *loaded.getSystems()[1];
  EXPECT_EQ(second.getRenderKind(), kParticleLines);
  EXPECT_EQ(second.getLiveCount(), 82);
  EXPECT_FALSE(loaded.getTexture(1)->hasImage());

  // Loading again replaces everything; an empty handle leaves nothing.
  sparks.deleteObject();
  // Smoke alone is left. Adding to the earlier contents instead of replacing them would give three
  // systems.
  ASSERT_TRUE(loadParticleContainer(loaded, effect));
  EXPECT_EQ(loaded.getSystems().size(), 1u);
  EXPECT_FALSE(loadParticleContainer(loaded, TDataHandle()));
  EXPECT_TRUE(loaded.getSystems().empty());
  EXPECT_TRUE(loaded.getTextures().empty());
}

TEST_F(ParticleLoadingTest, TheCameraFollowsTheScrollPositionSoThatDepthZeroMovesWithTheScene) {
  TParticleContainer effect;
  struct Case {
    float cameraZ, zoom;
    TPoint scroll;
    int height;
    TPointF offset;
  };
  // The offset is the scroll divided by the pixels a unit takes at depth zero, with y turned round
  // because it points up in particle space. First case: the depth is 2/3 * 3 = 2, so a unit is 240
  // / 2 = 120 pixels and (120, 60) gives (1, -0.5). Third case: 0.5 * 6 = 3 and 300 / 3 = 100
  // pixels, so (-40, 100) gives (-0.4, -1).
  const Case cases[] = {
      {-3.0f, 2.0f / 3.0f, TPoint(120, 60), 480, TPointF(1.0f, -0.5f)},
      {-3.0f, 2.0f / 3.0f, TPoint(0, 0), 480, TPointF(0.0f, 0.0f)},
      {-6.0f, 0.5f, TPoint(-40, 100), 600, TPointF(-0.4f, -1.0f)},
      // No window height yet: the camera stays where it is.
      {-3.0f, 2.0f / 3.0f, TPoint(120, 60), 0, TPointF(0.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    effect.setCamera(c.cameraZ, c.zoom);
    const TPointF offset = particleCameraOffset(effect, c.scroll, c.height);
    // A zoom of 2/3 has no exact float value, hence the tolerance.
    EXPECT_NEAR(offset.x, c.offset.x, 1e-6f);
    EXPECT_NEAR(offset.y, c.offset.y, 1e-6f);
  }
}

TEST_F(ParticleLoadingTest, TheScreenDrawsItsParticlesOverEverythingAndAnObjectInItsPlace) {
  const TDataHandle room = screen("Room");
  const TDataHandle rain = container(room, kElemScreenParticleSystem, "Rain");
  // Three drops a step against one spark keep the two live counts apart in the checks below.
  particle(rain, "Drops", 1).setFloat(kElemPartPerTime, 3.0f);
  const TDataHandle stove = object(room, "Stove", 100, TRect(0, 0, 9, 9));
  showPicture(stove, picture("stove.png", 10, 10, 0x404040, 0x404040), 10, 10, TPoint(5, 5));
  const TDataHandle lamp = object(room, "Lamp", 200, TRect(20, 0, 29, 9));
  showPicture(lamp, picture("lamp.png", 10, 10, 0xFFFF00, 0xFFFF00), 10, 10, TPoint(25, 5));
  particle(container(stove, kElemObjectParticleSystem, "Sparks"), "Sparks", 1);
  scene.changeScreen(room, false, false, false);
  ASSERT_EQ(scene.getParticles().getSystems().size(), 1u);
  const TSceneObject* stoveElement = nullptr;
  for (const auto& element : scene.getObjects())
    if (element->getRecord() == stove) stoveElement = element.get();
  ASSERT_NE(stoveElement, nullptr);
  ASSERT_EQ(stoveElement->getParticles().getSystems().size(), 1u);

  // Loaded with one step each.
  const TParticleSystem& drops = *scene.getParticles().getSystems()[0];
  const TParticleSystem& sparks = *stoveElement->getParticles().getSystems()[0];
  EXPECT_EQ(drops.getLiveCount(), 3);
  EXPECT_EQ(sparks.getLiveCount(), 1);

  // 60 ms later a frame runs two steps of both.  The stove's sparks follow
  // its picture, the rain comes last.
  GameTestEnvironment::advance(60);
  // The camera's offset depends on the window's height and stays zero without one, so the device
  // gets its size before the draw.
  env.device().initialize(640, 480, false, nullptr, nullptr, nullptr);
  scene.setScrollPosition(TPoint(3, 2));
  std::vector<std::string> expectedCalls;
  // The expectation follows the scene's own draw list, one sprite for each element, so it does not
  // assume which of the two pictures comes first.
  for (const TElement* element : scene.getDrawList()) {
    expectedCalls.push_back("drawSprite");
    if (element == stoveElement) expectedCalls.push_back("drawParticles");
  }
  expectedCalls.push_back("drawParticles");
  ASSERT_EQ(expectedCalls.size(), 4u);
  EXPECT_EQ(callsOfOneDraw(), expectedCalls);
  // Three from loading and two steps of three make nine; the sparks go from one to 1 + 2 = 3.
  EXPECT_EQ(drops.getLiveCount(), 9);
  EXPECT_EQ(sparks.getLiveCount(), 3);
  const TPointF expected = particleCameraOffset(scene.getParticles(), scene.getScrollPosition(), 480);
  EXPECT_FLOAT_EQ(scene.getParticles().getOffsetX(), expected.x);
  EXPECT_FLOAT_EQ(scene.getParticles().getOffsetY(), expected.y);
  // If both offsets were zero, the two comparisons above would also pass with a camera that had
  // not moved.
  EXPECT_NE(expected.x, 0.0f);

  // A screen without an effect draws none and keeps none.
  const TDataHandle hall = screen("Hall");
  // The change empties the screen's container, so drops and sparks must not be read from here on.
  scene.changeScreen(hall, false, false, false);
  EXPECT_FALSE(scene.hasParticles());
  EXPECT_TRUE(scene.getParticles().getSystems().empty());
  for (const std::string& call : callsOfOneDraw()) EXPECT_NE(call, "drawParticles");
}

}  // namespace
