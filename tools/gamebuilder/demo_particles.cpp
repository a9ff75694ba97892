#include "tools/gamebuilder/demo_particles.h"

#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/keyed_picture.h"
#include "tools/gamebuilder/picture_shapes.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const TKeyedPicture kBrazier{"pictures/brazier.png", 80, 70};
const TPoint kBrazierAt(400, 300);
constexpr int kBrazierDepth = 370;
const char* const kBackground = "pictures/forge.png";
const char* const kSpark = "pictures/spark.png";
constexpr int kSparkSide = 16;

void paintBrazier(TPictureCanvas& brazier) {
  constexpr TRgb kIron = 0x383430;
  brazier.fillRect(14, 34, 19, 69, kIron);  // the legs
  brazier.fillRect(60, 34, 65, 69, kIron);
  brazier.fillRect(37, 34, 42, 64, kIron);
  fillEllipse(brazier, 0, 0, 79, 44, kIron);       // the bowl
  fillEllipse(brazier, 6, 2, 73, 16, 0xC04010);    // the embers
  fillEllipse(brazier, 20, 4, 59, 12, 0xFFA030);   // the glow amid them
}

// A soft white dot on black: added to the scene, the black adds nothing.
void paintSpark(TPictureCanvas& spark) {
  fillEllipse(spark, 0, 0, kSparkSide - 1, kSparkSide - 1, 0x404040);
  fillEllipse(spark, 3, 3, kSparkSide - 4, kSparkSide - 4, 0xA0A0A0);
  fillEllipse(spark, 5, 5, kSparkSide - 6, kSparkSide - 6, 0xFFFFFF);
}

std::vector<TPoint> corners(const TRect& area) {
  return {TPoint(area.left, area.top), TPoint(area.right, area.top), TPoint(area.right, area.bottom),
          TPoint(area.left, area.bottom)};
}

// Where the hero stands on coming in through a way out, and the way it
// faces then: away from the way out.
struct TEntrance {
  TPoint at;
  int outwards;
};
const TEntrance kFromTheForge = {TPoint(570, 400), 0};
const TEntrance kFromTheHall = {TPoint(70, 440), 180};

// An object without a picture, hit inside the rectangle: a way out, named
// wording, and the hero's way in.
TDataHandle passage(TGameBuilder& demo, const TDataHandle& screen, const std::string& name, const std::string& wording,
                    const TRect& area, const TEntrance& entrance, const TDataHandle& language) {
  const TDataHandle object = demo.create(table::kObjects, screen, kElemScreenObjects, name);
  demo.document().setName(object.getLinkTarget(kElemObjectSprite), name + "Sprite");
  const TDataHandle text = object.getLinkTarget(kElemObjectName);
  demo.document().setName(text, name + "Name");
  demo.setText(text, language, wording);
  object.setPointList(kElemObjectPolygon, corners(area));
  // Drawn behind everything: it shows nothing, and a person in front of
  // it stays in front of the screen's pictures.
  object.setInt(kElemObjectCenter, 0);
  object.setPoint(kElemObjectPosition, entrance.at);
  object.setInt(kElemObjectDirection, entrance.outwards);
  return object;
}

// The sparks rise from the embers in a cone, slow down, sink and fade from
// orange and yellow to nothing; the camera is the default one, so that a
// unit is 120 pixels and the embers lie at (1, -0.55).
void addSparks(TGameBuilder& demo, const std::string& folder, const TDataHandle& brazier) {
  const TDataHandle effect = demo.create(table::kParticleContainers, brazier, kElemObjectParticleSystem, "Sparks");
  effect.setInt(kElemPartLeadTime, 2);
  const TDataHandle sparks = demo.create(table::kParticles, effect, kElemParticleSystemsLinks, "Embers");
  sparks.setPath(kElemPartTexture, TFilePath(folder + kSpark, kPathPlain));
  sparks.setInt(kElemPartMaterialMode, 1);
  sparks.setInt(kElemPartType, 1);
  sparks.setFloat(kElemPartXPos, 1.0f);
  sparks.setFloat(kElemPartYPos, -0.55f);
  sparks.setInt(kElemPartEmitterType, 1);
  sparks.setFloat(kElemPartEmitterWidth, 0.35f);
  sparks.setFloat(kElemPartEmitterHeight, 0.04f);
  sparks.setInt(kElemPartMaxParticles, 120);
  sparks.setFloat(kElemPartPerTime, 0.6f);
  sparks.setInt(kElemPartPhiX, 30);
  sparks.setInt(kElemPartPhiY, 30);
  sparks.setFloat(kElemPartMinSize, 0.025f);
  sparks.setFloat(kElemPartMaxSize, 0.05f);
  sparks.setFloat(kElemPartMinVelocity, 0.015f);
  sparks.setFloat(kElemPartMaxVelocity, 0.035f);
  sparks.setInt(kElemPartMinLife, 30);
  sparks.setInt(kElemPartMaxLife, 70);
  // Colours with red in the lowest byte.
  sparks.setInt(kElemPartMinColor, 0x2070FF);
  sparks.setInt(kElemPartMaxColor, 0x60E0FF);
  sparks.setInt(kElemPartActiveStages, 1);
  sparks.setInt(kElemPartBlendColor0, 0x000000);
  std::vector<float> fade(100);
  for (int t = 0; t < 100; ++t) fade[static_cast<size_t>(t)] = static_cast<float>(t * t) / (99.0f * 99.0f);
  sparks.setFloatList(kElemPartBlendColorCurve0, fade);
  sparks.setInt(kElemPartForceType, 0);
  sparks.setFloat(kElemPartForceStrength, 0.012f);
  sparks.setFloat(kElemPartForceBlend, 0.98f);
}

}  // namespace

bool writeForgePictures(const std::string& folder, std::vector<std::string>& written) {
  TPictureCanvas background(kWidth, kHeight, 0);
  background.fillGradient(0x141018, 0x4A3424, true);
  background.fillRect(0, 380, kWidth - 1, kHeight - 1, 0x2A2420);  // the floor
  TPictureCanvas brazier(kBrazier.width, kBrazier.height, kPictureKey);
  paintBrazier(brazier);
  TPictureCanvas spark(kSparkSide, kSparkSide, 0);
  paintSpark(spark);
  return savePictureListed(background, folder + kBackground, written) &&
         savePictureListed(brazier, folder + kBrazier.file, written) &&
         savePictureListed(spark, folder + kSpark, written);
}

TDataHandle addForge(TGameBuilder& demo, const std::string& folder, const TDataHandle& hall,
                     const TDataHandle& language, const TWayThrough& goThroughOnClick) {
  const TDataHandle forge = demo.create(table::kScreens, demo.document().getRoot(), kElemScreenLinks, "Forge");
  TNamedSprite background(folder + kBackground);
  background.setRect(TRect(0, 0, kWidth - 1, kHeight - 1));
  background.setPosition(TPoint(0, 0), -1);
  background.setTransparent(TPoint(-1, -1));
  background.setName("forge");
  forge.setNamedSprite(kElemScreenSprite, background);
  const TDataHandle brazier = keyedPictureObject(demo, forge, kElemScreenObjects, "Brazier", "Brazier", folder,
                                                 kBrazier, kBrazierAt, language);
  brazier.setPointList(kElemObjectPolygon, corners(TRect(kBrazierAt.x, kBrazierAt.y, kBrazierAt.x + kBrazier.width - 1,
                                                          kBrazierAt.y + kBrazier.height - 1)));
  brazier.setInt(kElemObjectCenter, kBrazierDepth);
  brazier.setInt(kElemObjectDirection, -1);
  addSparks(demo, folder, brazier);
  const TDataHandle toForge =
      passage(demo, hall, "ToForge", "Way to the forge", TRect(600, 150, 639, 420), kFromTheForge, language);
  const TDataHandle toHall =
      passage(demo, forge, "ToHall", "Way to the hall", TRect(0, 150, 39, 420), kFromTheHall, language);
  goThroughOnClick(toForge, "GoToForge", toHall);
  goThroughOnClick(toHall, "GoBackToHall", toForge);
  return forge;
}
