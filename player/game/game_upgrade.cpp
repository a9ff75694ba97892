/*
 * Chooses and runs the conversions that old game data and old save games need. Game data passes
 * through a fixed table of steps that share one TUpgradeContext, and the repairs follow whatever
 * its version was. Save games have their few conversions written out directly, with increasing
 * bounds. Both paths compare with the version that was read, which stays the same while the steps
 * run.
 */
#include "player/game/game_upgrade.h"

#include "player/data/game_element_ids.h"
#include "player/data/upgrade_hook.h"
#include "player/files/xml_names.h"
#include "player/game/game_upgrade_steps.h"
#include "player/game/table_ids.h"

namespace {

struct TUpgradeStep {
  // The step runs for data of a version below this bound.
  int bound;
  // Takes the context by non-const reference because upgradeLanguagesAndOutfits stores the default
  // language in it.
  void (*run)(TUpgradeContext& context);
};

// Adapts a step that takes a const context to the pointer type of the table, with the step fixed
// at compile time.
template <void (*Step)(const TUpgradeContext&)>
void runStep(TUpgradeContext& context) {
  Step(context);
}

// In this order, which is not the order of the bounds: later steps rely on
// objects that earlier ones create.
constexpr TUpgradeStep kSteps[] = {
    {25, runStep<upgradeBorderPoints>},      {15, runStep<upgradeButtonImages>},
    {17, runStep<upgradeAreaCenters>},       {18, runStep<upgradeNamedSprites>},
    {20, runStep<upgradeStandardCommand>},   {22, runStep<upgradeCommandActions>},
    {23, upgradeLanguagesAndOutfits},        {24, runStep<upgradePositions>},
    {25, runStep<upgradeButtonSprites>},     {26, runStep<upgradeFixturesAndLoading>},
    {27, runStep<upgradeStandingSprites>},   {30, runStep<upgradeAnimationOffsets>},
    {31, runStep<upgradeSiblingOrders>},     {32, runStep<upgradeOwnedTexts>},
    {33, runStep<upgradeCursorPauses>},      {35, runStep<upgradeBagOrderAndId>},
    {36, runStep<upgradeLoadingStatus>},     {37, runStep<upgradeMouseSettings>},
    {39, runStep<upgradeMouseHolding>},      {41, runStep<upgradeButtonPolygons>},
    {42, runStep<upgradeScrollFactors>},     {44, runStep<upgradeFadeEffect>},
    {45, runStep<upgradeTextureFilters>},    {47, runStep<upgradeCommand61>},
    {48, runStep<upgradeCommentSetEntries>}, {49, runStep<upgradeCommand122>},
    {51, runStep<upgradeLeftClick>},         {52, runStep<upgradeSkipText>},
    {53, runStep<upgradeDraggable>},         {56, runStep<upgradeFixtureAnimations>},
    {57, runStep<upgradeInactiveDialogFont>},
};

}  // namespace

void registerDataUpgrades() { setDataUpgrades(upgradeGameData, upgradeSavegameData); }

bool upgradeGameData(TDataDocument& document, int versionRead) {
  TUpgradeContext context(document);
  for (const TUpgradeStep& step : kSteps) {
    // The bound itself is excluded. Version 24 runs upgradeBorderPoints (25), skips the bounds 15
    // to 24 and goes on with upgradeButtonSprites (25); version 56 runs just
    // upgradeInactiveDialogFont (57).
    if (versionRead < step.bound) step.run(context);
  }
  return repairGameData(context);
}

// Version 45 skips the animation part and takes the two later ones; version 50 or above changes
// nothing.
bool upgradeSavegameData(TDataDocument& document, int versionRead) {
  const TUpgradeContext context(document);
  if (versionRead < 42) {
    // The play direction and frame count are kept by the saved state of a
    // running animation; its direction comes from the Animation it runs.
    context.forEach(table::kAnimationsSave, [](const TDataHandle& running) {
      const TDataHandle& animation = running.getLink(kXMLSavedObject);
      running.setBool(kElemPlayOppositeDirection, animation.getBool(kElemAnimationOppositeDirection));
      running.setInt(kElemFrameCount, 0);
    });
  }
  if (versionRead < 47) {
    context.forEach(table::kPersons, [](const TDataHandle& person) {
      // The current and the target alpha values get the same 100 and the time left is 0, so no
      // fade is pending after loading.
      for (int field : {kElemPersonInterfaceAlpha, kElemPersonInventoryAlpha, kElemPersonAlpha, kElemPersonDestAlpha}) {
        person.setInt(field, 100);
      }
      person.setInt(kElemPersonTimeToDestAlpha, 0);
    });
    context.game().setInt(kElemSceneBrightness, 100);
  }
  if (versionRead < 50) context.game().setBool(kElemGameScrollCenterPerson, true);
  return true;
}
