#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/files/random.h"
#include "player/data/game_element_ids.h"
#include "player/game/font_table.h"
#include "player/game/table_ids.h"
#include "tests/game/game_document.h"

namespace {

int tableOf(const TDataHandle& handle) { return handle.getKey().tableId; }

TEST(NewGame, HasOneStandardLanguageOneLoadingAndTheDefaultSettings) {
  TGameTestDocument document;
  const TDataHandle& game = document.getRoot();
  EXPECT_FALSE(document.isModified());

  TDataList languages;
  game.getLinks(kElemGameLanguages, kSortByOrder, languages);
  ASSERT_EQ(languages.size(), 1u);
  EXPECT_EQ(tableOf(languages.at(0)), table::kLanguages);
  EXPECT_TRUE(game.getLink(kElemGameStandardLanguage) == languages.at(0));
  EXPECT_EQ(document.getObjectCount(table::kLanguages), 1);

  const TDataHandle& loading = game.getLink(kElemGameLoading);
  ASSERT_FALSE(loading.isEmpty());
  EXPECT_EQ(tableOf(loading), table::kLoadings);
  EXPECT_EQ(tableOf(loading.getLink(kElemLoadingStatusSpriteLink)), table::kSprites);

  EXPECT_EQ(game.getPoint(kElemWindowResolution), TPoint(640, 480));
  const struct {
    int field;
    int value;
  } ints[] = {{kElemGameFadeDelay, 600}, {kElemGameFadeEffect, 3},          {kElemCommandBehaviour, 2},
              {kElemGameScrollSpeed, 300}, {kElemGameHoldTime, 600},        {kElemGameMinificationFilter, 0},
              {kElemGameMagnificationFilter, 0}, {kElemGameRightMouseClick, 0}, {kElemGameLeftMouseDblClick, 0},
              {kElemGameLeftMouseHold, 0}, {kElemGameLeftMouseHolding, 0},  {kElemGameLeftMouseClick, 0},
              {kElemGameDialogScrollMax, -1}};
  for (const auto& expected : ints) EXPECT_EQ(game.getInt(expected.field), expected.value) << expected.field;
  EXPECT_FALSE(game.getBool(kElemGameAlwaysAllowSkipText));
}

// The wall clock's seconds that seed the shared generator.
int64_t gSeconds = 0;
int64_t secondsNow() { return gSeconds; }

TEST(NewGame, SeedsTheSharedGeneratorFromTheClockAndTakesItsFirstNumberAsId) {
  setRandomSeedClockForTests(secondsNow);
  std::vector<int> laterDraws;
  for (const int64_t seconds : {1000000, 1000001}) {
    SCOPED_TRACE(seconds);
    gSeconds = seconds;
    seedRandom(7);
    TRandomGenerator expected(static_cast<uint32_t>(seconds));
    TGameTestDocument document;
    EXPECT_EQ(document.getRoot().getString(kElemGameId), std::to_string(expected.next()));
    // What the game draws next goes on from the same seed.
    laterDraws.push_back(randomNumber());
    EXPECT_EQ(laterDraws.back(), expected.next());
  }
  // A game started a second later draws other numbers.
  EXPECT_NE(laterDraws[0], laterDraws[1]);
  setRandomSeedClockForTests(nullptr);
  resetRandomForTests();
}

TEST(NewPerson, GetsANameTextAndAnOutfitWithFourWalkDirections) {
  TGameTestDocument document;
  const TDataHandle person = document.create(table::kPersons, document.getRoot(), kElemPersonLinks);
  EXPECT_EQ(tableOf(person.getLink(kElemPersonName)), table::kTexts);
  EXPECT_TRUE(person.getBool(kElemPersonScale));
  EXPECT_EQ(person.getInt(kElemPersonScaleFactor), 100);
  EXPECT_EQ(person.getInt(kElemPersonDialogVerticalSpace), 10);

  TDataList outfits;
  person.getLinks(kElemPersonOutfits, kSortByOrder, outfits);
  ASSERT_EQ(outfits.size(), 1u);
  const TDataHandle outfit = outfits.at(0);
  EXPECT_TRUE(person.getLink(kElemPersonCurrentOutfit) == outfit);
  EXPECT_EQ(outfit.getInt(kElemOutfitPersonSpeed), 350);

  TDataList walks;
  outfit.getLinks(kElemOutfitWalkAnimations, kSortByOrder, walks);
  const std::vector<std::string> names = {"front", "back", "left", "right"};
  const std::vector<int> angles = {270, 90, 180, 0};
  ASSERT_EQ(walks.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(walks.at(i).getName(), names[i]);
    EXPECT_EQ(walks.at(i).getInt(kElemAnimationDirection), angles[i]);
    // Each animation also got its own defaults.
    EXPECT_EQ(walks.at(i).getInt(kElemAnimationPause), 20);
    EXPECT_EQ(walks.at(i).getInt(kElemAnimationNumberOfLoops), 1);
    EXPECT_EQ(walks.at(i).getPoint(kElemAnimationPosition), TPoint(0, 0));
  }
}

TEST(NewObjects, ButtonsAndSceneObjectsGetTheirTextsAndSprites) {
  TGameTestDocument document;
  const TDataHandle bag = document.create(table::kBags, document.getRoot(), kElemBagLinks);
  const TDataHandle button = document.create(table::kButtons, bag, kElemBagButtons);
  EXPECT_EQ(tableOf(button.getLink(kElemButtonName)), table::kTexts);
  EXPECT_EQ(tableOf(button.getLink(kElemButtonActiveSprite)), table::kSprites);
  EXPECT_EQ(tableOf(button.getLink(kElemButtonInActiveSprite)), table::kSprites);
  EXPECT_FALSE(button.getLink(kElemButtonActiveSprite) == button.getLink(kElemButtonInActiveSprite));

  const TDataHandle screen = document.create(table::kScreens, document.getRoot(), kElemScreenLinks);
  const TDataHandle object = document.create(table::kObjects, screen, kElemScreenObjects);
  EXPECT_EQ(tableOf(object.getLink(kElemObjectName)), table::kTexts);
  EXPECT_EQ(tableOf(object.getLink(kElemObjectSprite)), table::kSprites);

  const TDataHandle part = document.create(table::kActionParts, TDataHandle(), -1);
  EXPECT_EQ(part.getInt(kElemActionPartCommand), 23);
  EXPECT_EQ(tableOf(part.getLink(kElemActionPartLink)), table::kTexts);
}

TEST(NewObjects, SettingsStartAtTheirDefaults) {
  TGameTestDocument document;
  const TDataHandle& root = document.getRoot();
  const TDataHandle bag = document.create(table::kBags, root, kElemBagLinks);
  const TDataHandle button = document.create(table::kButtons, bag, kElemBagButtons);
  const TDataHandle screen = document.create(table::kScreens, root, kElemScreenLinks);
  const TDataHandle object = document.create(table::kObjects, screen, kElemScreenObjects);
  const TDataHandle animation = document.create(table::kAnimations, object, kElemObjectAnimations);
  const TDataHandle frame = document.create(table::kAnimationFrames, animation, kElemAnimationPropertyFrames);
  const TDataHandle condition = document.create(table::kConditions, screen, kElemScreenConditions);
  const TDataHandle dialogPart = document.create(table::kDialogParts, TDataHandle(), -1);
  const TDataHandle font = document.create(table::kFonts, root, kElemFontLinks);
  const TDataHandle value = document.create(table::kValues, screen, kElemScreenValues);
  const TDataHandle point = document.create(table::kPoints, screen, kElemScreenPoints);

  const struct {
    const TDataHandle& object;
    int field;
    int value;
  } ints[] = {
      {bag, kElemBagDisplacement, 1},          {bag, kElemBagScrollStepSize, 1},       {bag, kElemBagSize, -1},
      {button, kElemButtonAction, 0},          {button, kElemButtonType, 0},           {button, kElemButtonUse, 2},
      {screen, kElemScreenMusicVolume, 100},   {screen, kElemScreenMusicBalance, 0},   {screen, kElemScreenSavegameScrollStep, 1},
      {object, kElemScrollFactorX, 100},       {object, kElemScrollFactorY, 100},      {object, kElemObjectDirection, -1},
      {frame, kElemAnimationFrameSoundVolume, 100}, {frame, kElemAnimationFrameSoundBalance, 0},
      {condition, kElemConditionOperator, 0},  {dialogPart, kElemDialogPartReturn, 0}, {font, kElemFontLetterSpacing, 2},
      {font, kElemVerticalLetterSpacing, 3},   {value, kElemValueInt, -1},             {point, kElemPointSize, -1},
  };
  for (const auto& expected : ints) {
    EXPECT_EQ(expected.object.getInt(expected.field), expected.value) << "field " << expected.field;
  }
  EXPECT_FALSE(button.getBool(kElemButtonDraggable));
  EXPECT_FALSE(screen.getBool(kElemScreenScroll));
  EXPECT_TRUE(screen.getBool(kElemScreenBagVisible));
  EXPECT_TRUE(condition.getBool(kElemConditionIsVariable));
  EXPECT_TRUE(dialogPart.getBool(kElemDialogPartAvailable));
  EXPECT_EQ(font.getString(kElemFontAlphabet), "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  EXPECT_EQ(font.getString(kElemFontAlphabet).size(), 62u);
}

TEST(NewObjects, ParticleSystemsGetTheirCurvesAndContainersTheirCamera) {
  TGameTestDocument document;
  const TDataHandle container =
      document.create(table::kParticleContainers, document.getRoot(), kElemParticleContainerLinks);
  EXPECT_FLOAT_EQ(container.getFloat(kElemPartCameraZPos), -3.0f);
  EXPECT_FLOAT_EQ(container.getFloat(kElemPartCameraZoom), 2.0f / 3.0f);
  EXPECT_EQ(container.getInt(kElemPartLeadTime), 0);

  const TDataHandle particle = document.create(table::kParticles, container, kElemParticleSystemsLinks);
  EXPECT_EQ(particle.getInt(kElemPartMaterialMode), 2);
  EXPECT_EQ(particle.getInt(kElemPartMaxParticles), 250);
  EXPECT_EQ(particle.getInt(kElemPartMinColor), 0x7F7F7F);
  EXPECT_EQ(particle.getInt(kElemPartBlendMaxTile), -1);
  EXPECT_FLOAT_EQ(particle.getFloat(kElemPartForceBlend), 0.999f);
  EXPECT_FLOAT_EQ(particle.getFloat(kElemPartMinVelocity), 0.01f);

  std::vector<float> curve;
  EXPECT_EQ(particle.getFloatList(kElemPartBlendColorCurve2, curve), 100);
  EXPECT_EQ(curve, std::vector<float>(100, 0.0f));
  EXPECT_EQ(particle.getFloatList(kElemPartBlendSizeCurve, curve), 100);
  EXPECT_EQ(curve, std::vector<float>(100, 1.0f));
  std::vector<int> handles;
  EXPECT_EQ(particle.getIntList(kElemPartBlendTilesControlPoints, handles), 100);
  EXPECT_EQ(handles.front(), 1);
  EXPECT_EQ(handles.back(), 1);
  EXPECT_EQ(handles[1] + handles[50] + handles[98], 0);
}

TEST(NewActions, AreNamedAndTypedByWhereTheyAreMade) {
  TGameTestDocument document;
  const TDataHandle& root = document.getRoot();
  const TDataHandle person = document.create(table::kPersons, root, kElemPersonLinks);
  const TDataHandle screen = document.create(table::kScreens, root, kElemScreenLinks);
  const TDataHandle object = document.create(table::kObjects, screen, kElemScreenObjects);
  const std::string unnamed = document.create(table::kConditions, screen, kElemScreenConditions).getName();

  const TDataHandle ofPerson = document.create(table::kActions, person, kElemPersonActions);
  const TDataHandle rightClick = document.create(table::kActions, root, kElemGameRightClickAction);
  const TDataHandle start = document.create(table::kActions, root, kElemGameStartAction);
  const TDataHandle ofObject = document.create(table::kActions, object, kElemObjectActions);
  const TDataHandle ofScreen = document.create(table::kActions, screen, kElemScreenActions);
  EXPECT_EQ(ofPerson.getName(), "Action");
  EXPECT_EQ(rightClick.getName(), "Action");
  EXPECT_EQ(start.getName(), "Action");
  EXPECT_EQ(ofObject.getName(), unnamed);
  EXPECT_EQ(ofScreen.getName(), unnamed);
  EXPECT_EQ(ofObject.getInt(kElemActionExecutionType), 6);
  EXPECT_EQ(ofPerson.getInt(kElemActionExecutionType), -1);
  EXPECT_EQ(ofScreen.getInt(kElemActionExecutionType), -1);
}

}  // namespace
