#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/files/random.h"
#include "player/game/element_ids.h"
#include "player/game/font_table.h"
#include "player/game/table_ids.h"
#include "tests/game/game_document.h"

using namespace element;

namespace {

int tableOf(const TDataHandle& handle) { return handle.getKey().tableId; }

TEST(NewGame, HasOneStandardLanguageOneLoadingAndTheDefaultSettings) {
  TGameTestDocument document;
  const TDataHandle& game = document.getRoot();
  EXPECT_FALSE(document.isModified());

  TDataList languages;
  game.getLinks(kGameLanguages, kSortByOrder, languages);
  ASSERT_EQ(languages.size(), 1u);
  EXPECT_EQ(tableOf(languages.at(0)), table::kLanguages);
  EXPECT_TRUE(game.getLink(kGameStandardLanguage) == languages.at(0));
  EXPECT_EQ(document.getObjectCount(table::kLanguages), 1);

  const TDataHandle& loading = game.getLink(kGameLoading);
  ASSERT_FALSE(loading.isEmpty());
  EXPECT_EQ(tableOf(loading), table::kLoadings);
  EXPECT_EQ(tableOf(loading.getLink(kLoadingStatusSpriteLink)), table::kSprites);

  EXPECT_EQ(game.getPoint(kWindowResolution), TPoint(640, 480));
  const struct {
    int field;
    int value;
  } ints[] = {{kGameFadeDelay, 600}, {kGameFadeEffect, 3},          {kCommandBehaviour, 2},
              {kGameScrollSpeed, 300}, {kGameHoldTime, 600},        {kGameMinificationFilter, 0},
              {kGameMagnificationFilter, 0}, {kGameRightMouseClick, 0}, {kGameLeftMouseDblClick, 0},
              {kGameLeftMouseHold, 0}, {kGameLeftMouseHolding, 0},  {kGameLeftMouseClick, 0},
              {kGameDialogScrollMax, -1}};
  for (const auto& expected : ints) EXPECT_EQ(game.getInt(expected.field), expected.value) << expected.field;
  EXPECT_FALSE(game.getBool(kGameAlwaysAllowSkipText));
}

TEST(NewGame, IdComesFromTheClockWithoutTouchingTheSharedGenerator) {
  seedRandom(7);
  TRandomGenerator shared(7);
  const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  TGameTestDocument document;
  const uint32_t after = static_cast<uint32_t>(std::time(nullptr));

  const std::string id = document.getRoot().getString(kGameId);
  bool matchesASecond = false;
  for (uint32_t second = before; second <= after; ++second) {
    matchesASecond = matchesASecond || id == std::to_string(TRandomGenerator(second).next());
  }
  EXPECT_TRUE(matchesASecond) << id;
  EXPECT_EQ(randomNumber(), shared.next());
  resetRandomForTests();
}

TEST(NewPerson, GetsANameTextAndAnOutfitWithFourWalkDirections) {
  TGameTestDocument document;
  const TDataHandle person = document.create(table::kPersons, document.getRoot(), kPersonLinks);
  EXPECT_EQ(tableOf(person.getLink(kPersonName)), table::kTexts);
  EXPECT_TRUE(person.getBool(kPersonScale));
  EXPECT_EQ(person.getInt(kPersonScaleFactor), 100);
  EXPECT_EQ(person.getInt(kPersonDialogVerticalSpace), 10);

  TDataList outfits;
  person.getLinks(kPersonOutfits, kSortByOrder, outfits);
  ASSERT_EQ(outfits.size(), 1u);
  const TDataHandle outfit = outfits.at(0);
  EXPECT_TRUE(person.getLink(kPersonCurrentOutfit) == outfit);
  EXPECT_EQ(outfit.getInt(kOutfitPersonSpeed), 350);

  TDataList walks;
  outfit.getLinks(kOutfitWalkAnimations, kSortByOrder, walks);
  const std::vector<std::string> names = {"front", "back", "left", "right"};
  const std::vector<int> angles = {270, 90, 180, 0};
  ASSERT_EQ(walks.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(walks.at(i).getName(), names[i]);
    EXPECT_EQ(walks.at(i).getInt(kAnimationDirection), angles[i]);
    // Each animation also got its own defaults.
    EXPECT_EQ(walks.at(i).getInt(kAnimationPause), 20);
    EXPECT_EQ(walks.at(i).getInt(kAnimationNumberOfLoops), 1);
    EXPECT_EQ(walks.at(i).getPoint(kAnimationPosition), TPoint(0, 0));
  }
}

TEST(NewObjects, ButtonsAndSceneObjectsGetTheirTextsAndSprites) {
  TGameTestDocument document;
  const TDataHandle bag = document.create(table::kBags, document.getRoot(), kBagLinks);
  const TDataHandle button = document.create(table::kButtons, bag, kBagButtons);
  EXPECT_EQ(tableOf(button.getLink(kButtonName)), table::kTexts);
  EXPECT_EQ(tableOf(button.getLink(kButtonActiveSprite)), table::kSprites);
  EXPECT_EQ(tableOf(button.getLink(kButtonInActiveSprite)), table::kSprites);
  EXPECT_FALSE(button.getLink(kButtonActiveSprite) == button.getLink(kButtonInActiveSprite));

  const TDataHandle screen = document.create(table::kScreens, document.getRoot(), kScreenLinks);
  const TDataHandle object = document.create(table::kObjects, screen, kScreenObjects);
  EXPECT_EQ(tableOf(object.getLink(kObjectName)), table::kTexts);
  EXPECT_EQ(tableOf(object.getLink(kObjectSprite)), table::kSprites);

  const TDataHandle part = document.create(table::kActionParts, TDataHandle(), -1);
  EXPECT_EQ(part.getInt(kActionPartCommand), 23);
  EXPECT_EQ(tableOf(part.getLink(kActionPartLink)), table::kTexts);
}

TEST(NewObjects, SettingsStartAtTheirDefaults) {
  TGameTestDocument document;
  const TDataHandle& root = document.getRoot();
  const TDataHandle bag = document.create(table::kBags, root, kBagLinks);
  const TDataHandle button = document.create(table::kButtons, bag, kBagButtons);
  const TDataHandle screen = document.create(table::kScreens, root, kScreenLinks);
  const TDataHandle object = document.create(table::kObjects, screen, kScreenObjects);
  const TDataHandle animation = document.create(table::kAnimations, object, kObjectAnimations);
  const TDataHandle frame = document.create(table::kAnimationFrames, animation, kAnimationPropertyFrames);
  const TDataHandle condition = document.create(table::kConditions, screen, kScreenConditions);
  const TDataHandle dialogPart = document.create(table::kDialogParts, TDataHandle(), -1);
  const TDataHandle font = document.create(table::kFonts, root, kFontLinks);
  const TDataHandle value = document.create(table::kValues, screen, kScreenValues);
  const TDataHandle point = document.create(table::kPoints, screen, kScreenPoints);

  const struct {
    const TDataHandle& object;
    int field;
    int value;
  } ints[] = {
      {bag, kBagDisplacement, 1},          {bag, kBagScrollStepSize, 1},       {bag, kBagSize, -1},
      {button, kButtonAction, 0},          {button, kButtonType, 0},           {button, kButtonUse, 2},
      {screen, kScreenMusicVolume, 100},   {screen, kScreenMusicBalance, 0},   {screen, kScreenSavegameScrollStep, 1},
      {object, kScrollFactorX, 100},       {object, kScrollFactorY, 100},      {object, kObjectDirection, -1},
      {frame, kAnimationFrameSoundVolume, 100}, {frame, kAnimationFrameSoundBalance, 0},
      {condition, kConditionOperator, 0},  {dialogPart, kDialogPartReturn, 0}, {font, kFontLetterSpacing, 2},
      {font, kVerticalLetterSpacing, 3},   {value, kValueInt, -1},             {point, kPointSize, -1},
  };
  for (const auto& expected : ints) {
    EXPECT_EQ(expected.object.getInt(expected.field), expected.value) << "field " << expected.field;
  }
  EXPECT_FALSE(button.getBool(kButtonDraggable));
  EXPECT_FALSE(screen.getBool(kScreenScroll));
  EXPECT_TRUE(screen.getBool(kScreenBagVisible));
  EXPECT_TRUE(condition.getBool(kConditionIsVariable));
  EXPECT_TRUE(dialogPart.getBool(kDialogPartAvailable));
  EXPECT_EQ(font.getString(kFontAlphabet), "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  EXPECT_EQ(font.getString(kFontAlphabet).size(), 62u);
}

TEST(NewObjects, ParticleSystemsGetTheirCurvesAndContainersTheirCamera) {
  TGameTestDocument document;
  const TDataHandle container =
      document.create(table::kParticleContainers, document.getRoot(), kParticleContainerLinks);
  EXPECT_FLOAT_EQ(container.getFloat(kPartCameraZPos), -3.0f);
  EXPECT_FLOAT_EQ(container.getFloat(kPartCameraZoom), 2.0f / 3.0f);
  EXPECT_EQ(container.getInt(kPartLeadTime), 0);

  const TDataHandle particle = document.create(table::kParticles, container, kParticleSystemsLinks);
  EXPECT_EQ(particle.getInt(kPartMaterialMode), 2);
  EXPECT_EQ(particle.getInt(kPartMaxParticles), 250);
  EXPECT_EQ(particle.getInt(kPartMinColor), 0x7F7F7F);
  EXPECT_EQ(particle.getInt(kPartBlendMaxTile), -1);
  EXPECT_FLOAT_EQ(particle.getFloat(kPartForceBlend), 0.999f);
  EXPECT_FLOAT_EQ(particle.getFloat(kPartMinVelocity), 0.01f);

  std::vector<float> curve;
  EXPECT_EQ(particle.getFloatList(kPartBlendColorCurve2, curve), 100);
  EXPECT_EQ(curve, std::vector<float>(100, 0.0f));
  EXPECT_EQ(particle.getFloatList(kPartBlendSizeCurve, curve), 100);
  EXPECT_EQ(curve, std::vector<float>(100, 1.0f));
  std::vector<int> handles;
  EXPECT_EQ(particle.getIntList(kPartBlendTilesControlPoints, handles), 100);
  EXPECT_EQ(handles.front(), 1);
  EXPECT_EQ(handles.back(), 1);
  EXPECT_EQ(handles[1] + handles[50] + handles[98], 0);
}

TEST(NewActions, AreNamedAndTypedByWhereTheyAreMade) {
  TGameTestDocument document;
  const TDataHandle& root = document.getRoot();
  const TDataHandle person = document.create(table::kPersons, root, kPersonLinks);
  const TDataHandle screen = document.create(table::kScreens, root, kScreenLinks);
  const TDataHandle object = document.create(table::kObjects, screen, kScreenObjects);
  const std::string unnamed = document.create(table::kConditions, screen, kScreenConditions).getName();

  const TDataHandle ofPerson = document.create(table::kActions, person, kPersonActions);
  const TDataHandle rightClick = document.create(table::kActions, root, kGameRightClickAction);
  const TDataHandle start = document.create(table::kActions, root, kGameStartAction);
  const TDataHandle ofObject = document.create(table::kActions, object, kObjectActions);
  const TDataHandle ofScreen = document.create(table::kActions, screen, kScreenActions);
  EXPECT_EQ(ofPerson.getName(), "Action");
  EXPECT_EQ(rightClick.getName(), "Action");
  EXPECT_EQ(start.getName(), "Action");
  EXPECT_EQ(ofObject.getName(), unnamed);
  EXPECT_EQ(ofScreen.getName(), unnamed);
  EXPECT_EQ(ofObject.getInt(kActionExecutionType), 6);
  EXPECT_EQ(ofPerson.getInt(kActionExecutionType), -1);
  EXPECT_EQ(ofScreen.getInt(kActionExecutionType), -1);
}

}  // namespace
