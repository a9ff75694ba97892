#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "tools/gamebuilder/picture_canvas.h"

class TGameBuilder;

// The menu's savegame areas, each the size of a save's thumbnail.  The
// caption of a save is drawn from an area's bottom row down, into a strip
// of this height under the area.
const std::vector<TRect>& demoSavegameAreas();
constexpr int kDemoCaptionStrip = 10;
// An area shows as a dark recess, its caption's strip with it, in a light
// frame until a save fills it.
constexpr TRgb kDemoAreaFrame = 0xA0A0C0;
constexpr TRgb kDemoAreaRecess = 0x202030;
constexpr int kDemoAreaFrameWidth = 3;
// The chosen area's frame shines in this colour, a little wider.
constexpr TRgb kDemoChosenAreaFrame = 0xFFC830;
constexpr int kDemoChosenAreaFrameWidth = 5;
void paintSavegameAreas(TPictureCanvas& menu);

// The words on the menu's Back and Quit buttons.
void paintBackLabel(TPictureCanvas& button);
void paintQuitLabel(TPictureCanvas& button);

// Writes the pictures of the menu's Save and Load buttons and of a chosen
// area's frame into folder and appends their paths to written.  False,
// with the reason logged, when one cannot be written.
bool writeSaveButtonPictures(const std::string& folder, std::vector<std::string>& written);

// A Save and a Load button on the menu, under its savegame areas: a click
// saves into, or loads from, the area the player chose; the menu shows the
// Look cursor.
void addSaveButtons(TGameBuilder& demo, const std::string& folder, const TDataHandle& menu,
                    const TDataHandle& language);

// The captions in their own small font, and the areas' choice shown: a
// click on an area lights its frame and puts out the others', and the
// action that opens the menu puts them all out first, as the menu then
// has no area chosen.
void addSavegameAreaChoice(TGameBuilder& demo, const std::string& folder, const TDataHandle& menu,
                           const TDataHandle& openMenu, const TDataHandle& language);
