/*
 * Paints a portrait and a dialog panel into picture files, and builds the game objects that let
 * the player talk to the portrait. Both halves read the same picture constants, so the sizes saved
 * are the sizes the objects refer to. The objects are made from the outside in: the portrait and
 * the hero's panel, a counter, the dialogs with their choices, and last the click action that
 * starts the outer dialog. Each choice carries its own script, which works on the one shared
 * counter and may show an answer.
 */
#include "tools/gamebuilder/demo_conversation.h"

#include "player/data/game_element_ids.h"
#include "player/files/geometry.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/keyed_picture.h"
#include "tools/gamebuilder/picture_shapes.h"

namespace {

const TKeyedPicture kPortrait = {"pictures/portrait.png", 90, 120};
const TPoint kPortraitAt(280, 60);
const TKeyedPicture kPanel = {"pictures/dialogpanel.png", 600, 100};
// Both corners belong to the area: 20 + 600 - 1 = 619 and 372 + 100 - 1 = 471, so it matches the
// panel picture exactly and has to follow any change of kPanel's size.
const TRect kPanelArea(20, 372, 619, 471);
// The choices start a little inside the panel.
const TRect kChoiceArea(32, 380, 607, 465);
// The portrait's answers show to its right, their longest line clear of the
// window's right edge.
const TPoint kAnswerAt(380, 80);

constexpr int kLeftClickAction = 7;
constexpr int kShowText = 71;
constexpr int kStartDialog = 13;
constexpr int kSetValue = 70;

// The picture's edge keeps the key colour, its key.
void paintPortrait(TPictureCanvas& portrait) {
  portrait.fillRect(1, 1, 88, 118, 0x8A6A20);  // the frame
  portrait.fillRect(6, 6, 83, 113, 0x203040);
  fillEllipse(portrait, 25, 22, 64, 68, 0xE0B090);  // the face
  portrait.fillRect(34, 38, 39, 42, 0x202020);
  portrait.fillRect(50, 38, 55, 42, 0x202020);
  portrait.fillRect(38, 56, 51, 58, 0x803030);
  portrait.fillRect(18, 70, 71, 113, 0x502060);  // the coat
}

// Borrows the builder and the language by reference, so it must not outlive the call that sets it
// up.
struct TChoiceWords {
  TGameBuilder& demo;
  const TDataHandle& language;

  TDataHandle text(const TDataHandle& holder, int field, const std::string& name, const std::string& wording) {
    const TDataHandle made = demo.create(table::kTexts, holder, field, name);
    demo.setText(made, language, wording);
    return made;
  }
};

}  // namespace

bool writeConversationPictures(const std::string& folder, std::vector<std::string>& written) {
  TPictureCanvas portrait(kPortrait.width, kPortrait.height, kPictureKey);
  paintPortrait(portrait);
  TPictureCanvas panel(kPanel.width, kPanel.height, 0x181828);
  panel.fillRect(0, 0, kPanel.width - 1, 2, 0x8080B0);
  // The panel is tried only once the portrait has been saved; a failure of the first leaves the
  // second unwritten.
  return savePictureListed(portrait, folder + kPortrait.file, written) &&
         savePictureListed(panel, folder + kPanel.file, written);
}

TDataHandle addPortraitConversation(TGameBuilder& demo, const std::string& folder, const TConversationPlace& place) {
  TChoiceWords words{demo, place.language};
  const TDataHandle portrait = keyedPictureObject(demo, place.hall, kElemScreenObjects, "Portrait", "Portrait",
                                                  folder, kPortrait, kPortraitAt, place.language);
  // The last column and row inside the picture, 280 + 90 - 1 = 369 and 60 + 120 - 1 = 179, so that
  // the polygon ends on the picture's own edge.
  const int right = kPortraitAt.x + kPortrait.width - 1;
  const int bottom = kPortraitAt.y + kPortrait.height - 1;
  portrait.setPointList(kElemObjectPolygon, {kPortraitAt, TPoint(right, kPortraitAt.y), TPoint(right, bottom),
                                             TPoint(kPortraitAt.x, bottom)});
  portrait.setInt(kElemObjectCenter, 100);
  portrait.setInt(kElemObjectDirection, -1);

  // The hero's conversation panel at the bottom of the window.
  place.hero.setRect(kElemPersonDialogArea, kChoiceArea);
  place.hero.setInt(kElemPersonDialogVerticalSpace, 6);
  TNamedSprite panel = wholePicture(folder, kPanel, TPoint(kPanelArea.left, kPanelArea.top), false);
  place.hero.setNamedSprite(kElemPersonDialogSprite, panel);

  // How many times a choice was made: each choice's own script counts.
  const TDataHandle chats = demo.create(table::kValues, place.hall, kElemScreenValues, "Chats");
  // Makes a choice with its words and its script, and returns the part so that a further dialog
  // can be hung under it. goBack is stored unchanged as the part's return value: 0 for the choices
  // that ask something, 1 for the one that leaves the inner talk, 2 for the goodbye.
  const auto choice = [&](const TDataHandle& dialog, const std::string& name, const std::string& wording,
                          const std::string& answer, int goBack) {
    const TDataHandle part = demo.create(table::kDialogParts, dialog, kElemDialogDialogParts, name);
    words.text(part, kElemDialogPartText, name + "Text", wording);
    part.setInt(kElemDialogPartReturn, goBack);
    const TDataHandle action = demo.create(table::kActions, part, kElemDialogPartAction, name + "Script");
    const TDataHandle count = demo.create(table::kActionParts, action, kElemActionActionParts, name + "Count");
    // A new action part already owns a text in its link. It is deleted before the link is pointed
    // at the counter, or it would stay behind with nothing referring to it.
    count.getLinkTarget(kElemActionPartLink).deleteObject();
    count.setInt(kElemActionPartCommand, kSetValue);
    demo.link(count, kElemActionPartLink, chats);
    count.setInt(kElemActionPartInt, 1);
    count.setInt(kElemActionPartAltInt, 1);
    if (!answer.empty()) {
      // The part's own Text is the answer, shown beside the portrait.
      const TDataHandle reply = demo.create(table::kActionParts, action, kElemActionActionParts, name + "Answer");
      reply.setInt(kElemActionPartCommand, kShowText);
      // Here the text the part was created with is kept, since it is what the command shows; it
      // only needs a name and its wording.
      const TDataHandle said = reply.getLinkTarget(kElemActionPartLink);
      demo.document().setName(said, name + "AnswerText");
      demo.setText(said, place.language, answer);
      // The main link is taken by the text, so the font goes into the alternative one.
      demo.link(reply, kElemActionPartAltLink, place.fonts.plain);
      reply.setInt(kElemActionPartInt, kAnswerAt.x);
      reply.setInt(kElemActionPartAltInt, kAnswerAt.y);
    }
    return part;
  };
  // Choices show their words before the pause tag; spoken, the tag times
  // them by their length.
  const TDataHandle talk = demo.create(table::kDialogs, portrait, kElemObjectDialogs, "PortraitTalk");
  choice(talk, "WhoAreYou", "Who are you?<pt>", "I painted this house,\r\nlong ago.<pt>", 0);
  // The handle is kept because the second level is created inside this choice; it has no answer of
  // its own.
  const TDataHandle house = choice(talk, "AboutTheHouse", "Tell me about the house.<pt>", "", 0);
  choice(talk, "Goodbye", "Goodbye.<pt>", "", 2);
  // Its holder is the choice and not the portrait, which makes it the dialog that follows that
  // choice.
  const TDataHandle houseTalk = demo.create(table::kDialogs, house, kElemDialogPartNextDialog, "HouseTalk");
  choice(houseTalk, "BeyondTheHall", "What lies beyond the hall?<pt>", "Rooms still to be\r\npainted.<pt>", 0);
  choice(houseTalk, "SomethingElse", "Let us talk of something else.<pt>", "", 1);

  const TDataHandle open = demo.create(table::kActions, portrait, kElemObjectActions, "TalkToPortrait");
  open.setInt(kElemActionExecutionType, kLeftClickAction);
  const TDataHandle start = demo.create(table::kActionParts, open, kElemActionActionParts, "TalkToPortraitStart");
  start.getLinkTarget(kElemActionPartLink).deleteObject();
  start.setInt(kElemActionPartCommand, kStartDialog);
  // Only the outer dialog is linked to the click; the inner one is reached through its choice.
  demo.link(start, kElemActionPartLink, talk);
  return portrait;
}
