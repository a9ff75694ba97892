/*
 * Gives table definitions and link fields one shared set of numbers: a definition passes its own,
 * a link field that of the table it points to.
 */
#pragma once

// The adventure document's tables (TTableId).  The Game root has no table.
namespace table {

// Lies outside the run of table numbers, so it cannot be mistaken for one.
constexpr int kGameRoot = -1;
// The numbers run from 0 to 28 without gap or repeat.
constexpr int kPersons = 0;
constexpr int kBags = 1;
constexpr int kButtons = 2;
constexpr int kFonts = 3;
constexpr int kScreens = 4;
constexpr int kPoints = 5;
constexpr int kObjects = 6;
constexpr int kActions = 7;
constexpr int kActionParts = 8;
constexpr int kAnimations = 9;
constexpr int kConditions = 10;
constexpr int kDialogs = 11;
constexpr int kDialogParts = 12;
constexpr int kSprites = 13;
constexpr int kTexts = 14;
constexpr int kCursors = 15;
constexpr int kCommentSets = 16;
constexpr int kOutfits = 17;
constexpr int kLanguages = 18;
constexpr int kTextLanguages = 19;
constexpr int kValues = 20;
constexpr int kLoadings = 21;
constexpr int kParticles = 22;
constexpr int kParticleContainers = 23;
constexpr int kTextsSave = 24;
constexpr int kActionsSave = 25;
constexpr int kAnimationsSave = 26;
constexpr int kCommentSetEntries = 27;
constexpr int kAnimationFrames = 28;

}  // namespace table
