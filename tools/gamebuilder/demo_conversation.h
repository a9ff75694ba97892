#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "tools/gamebuilder/demo_font.h"

class TGameBuilder;

// Writes the portrait and the conversation panel into folder and appends
// their paths to written.  False, with the reason logged, when one cannot
// be written.
bool writeConversationPictures(const std::string& folder, std::vector<std::string>& written);

// Where the conversation is held.
struct TConversationPlace {
  TDataHandle hall;
  TDataHandle hero;
  TDataHandle language;
  TDemoFonts fonts;
};

// The portrait on the hall's wall: a click on it opens a conversation of
// three choices, one of which leads to a second level, in the panel at
// the bottom of the window.  The portrait answers in texts beside it.
TDataHandle addPortraitConversation(TGameBuilder& demo, const std::string& folder, const TConversationPlace& place);
