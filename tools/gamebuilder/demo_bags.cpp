/*
 * Builds the hero's two bags for the demo game and paints the pictures they use. The work has two
 * halves that share the picture constants at the top: writeBagPictures() paints each entry of a
 * table and saves it, while addHeroBags() creates the bags, buttons and items that refer to those
 * same files. Button places are given in bag coordinates and used for both the painted recesses
 * and the button polygons, so a change to the layout must keep the pictures and the data in step.
 */
#include "tools/gamebuilder/demo_bags.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/demo_cursors.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/keyed_picture.h"
#include "tools/gamebuilder/picture_shapes.h"

namespace {

// The kinds of button a bag holds.
constexpr int kItemSlot = 0;
constexpr int kScrollBack = 1;
constexpr int kScrollForward = 2;
constexpr int kCommand = 3;
// A bag placed at its offset, leaving the game area as it is.
constexpr int kAtOffset = 4;

constexpr TRgb kPanelTop = 0x6A5238;
constexpr TRgb kPanelBottom = 0x3A2C1C;
constexpr TRgb kRecess = 0x21190F;
constexpr TRgb kButtonLight = 0xD8C8A0;
constexpr TRgb kButtonDark = 0x907C54;
constexpr TRgb kSelectedFrame = 0xFFD040;

// The bags: a strip along the top of the window, the interface on the
// left, the inventory beside it.
constexpr TKeyedPicture kInterface = {"pictures/interface.png", 116, 60};
constexpr TKeyedPicture kInventory = {"pictures/inventory.png", 292, 60};
const TPoint kInterfaceOffset(0, 0);
// The interface picture is 116 wide and starts at 0, so 120 leaves a gap of 4 pixels between the
// bags.
const TPoint kInventoryOffset(120, 0);

// Buttons and slots, in the coordinates of their bag.
constexpr int kButtonSize = 48;
// With 48 pixel buttons in a 60 pixel high bag this leaves 6 pixels above and 6 below.
constexpr int kButtonTop = 6;
// Look covers x 6 to 53 and Use 62 to 109, which leaves 8 pixels between them and 6 to the bag's
// right edge at 116.
const TPoint kLookAt(6, kButtonTop);
const TPoint kUseAt(62, kButtonTop);
const TPoint kScrollBackAt(6, kButtonTop);
const TPoint kScrollForwardAt(262, kButtonTop);
// Slots start at x 36, 92, 148 and 204, with 8 pixels between neighbours. The last ends at 251,
// clear of the scroll forward button, which covers 262 to 285. Changing the number of slots or
// their step means moving that button and widening the bag's picture.
constexpr int kFirstSlotLeft = 36;
constexpr int kSlotStep = 56;
constexpr int kSlots = 4;

constexpr TKeyedPicture kLook = {"pictures/look.png", kButtonSize, kButtonSize};
constexpr TKeyedPicture kLookSelected = {"pictures/look_selected.png", kButtonSize, kButtonSize};
constexpr TKeyedPicture kUse = {"pictures/use.png", kButtonSize, kButtonSize};
constexpr TKeyedPicture kUseSelected = {"pictures/use_selected.png", kButtonSize, kButtonSize};
constexpr TKeyedPicture kScrollBackPicture = {"pictures/scroll_back.png", 24, kButtonSize};
constexpr TKeyedPicture kScrollForwardPicture = {"pictures/scroll_forward.png", 24, kButtonSize};

constexpr int kItemSize = 40;
constexpr TKeyedPicture kKey = {"pictures/key.png", kItemSize, kItemSize};
constexpr TKeyedPicture kApple = {"pictures/apple.png", kItemSize, kItemSize};
constexpr TKeyedPicture kGem = {"pictures/gem.png", kItemSize, kItemSize};

// Each recess reaches 2 pixels beyond its button on all sides: Look at 6 to 53 gets a recess from
// 4 to 55. It remains visible as a rim once the button's picture lies on top.
void paintInterface(TPictureCanvas& bag) {
  bag.fillGradient(kPanelTop, kPanelBottom, true);
  for (const TPoint& at : {kLookAt, kUseAt}) {
    bag.fillRect(at.x - 2, at.y - 2, at.x + kButtonSize + 1, at.y + kButtonSize + 1, kRecess);
  }
}

// These recesses are exactly as large as the slot buttons, because a slot has no picture of its
// own and this is what marks its place.
void paintInventory(TPictureCanvas& bag) {
  bag.fillGradient(kPanelTop, kPanelBottom, true);
  for (int slot = 0; slot < kSlots; ++slot) {
    const int left = kFirstSlotLeft + slot * kSlotStep;
    bag.fillRect(left, kButtonTop, left + kButtonSize - 1, kButtonTop + kButtonSize - 1, kRecess);
  }
}

// The selected frame is 3 pixels thick, covering 0 to 2 and 45 to 47 of the 48. It belongs to the
// face, so the symbol is painted over it afterwards.
void paintButtonFace(TPictureCanvas& button, bool selected) {
  button.fillGradient(kButtonLight, kButtonDark, true);
  if (!selected) return;
  const int last = kButtonSize - 1;
  button.fillRect(0, 0, last, 2, kSelectedFrame);
  button.fillRect(0, last - 2, last, last, kSelectedFrame);
  button.fillRect(0, 0, 2, last, kSelectedFrame);
  button.fillRect(last - 2, 0, last, last, kSelectedFrame);
}

// An eye.
void paintLook(TPictureCanvas& button, bool selected) {
  paintButtonFace(button, selected);
  fillEllipse(button, 6, 14, 41, 33, 0xF8F8F8);
  fillEllipse(button, 17, 14, 30, 33, 0x3070C0);
  fillEllipse(button, 21, 19, 26, 28, 0x101010);
}

// An open hand.
void paintUse(TPictureCanvas& button, bool selected) {
  paintButtonFace(button, selected);
  constexpr TRgb kSkin = 0xF0C8A0;
  button.fillRect(14, 22, 33, 39, kSkin);
  button.fillRect(14, 9, 17, 21, kSkin);
  button.fillRect(19, 6, 22, 21, kSkin);
  button.fillRect(24, 7, 27, 21, kSkin);
  button.fillRect(29, 10, 32, 21, kSkin);
  button.fillRect(34, 24, 39, 29, kSkin);
  button.fillRect(14, 40, 33, 45, 0x3060C0);
}

// The arrow's box is centred in the 24 by 48 button, with 4 pixels free at the sides and 12 above
// and below.
void paintScroll(TPictureCanvas& button, bool back) {
  button.fillGradient(kButtonLight, kButtonDark, true);
  fillArrow(button, 4, 12, 19, 35, back, 0x3A2C1C);
}

// The hole is made by painting the ground colour over the gold ellipse, so it has to come after
// it. That leaves a ring 4 pixels thick at its left, right, top and bottom.
void paintKey(TPictureCanvas& item) {
  constexpr TRgb kGold = 0xE0B030;
  fillEllipse(item, 2, 12, 17, 27, kGold);
  fillEllipse(item, 6, 16, 13, 23, kPictureKey);
  item.fillRect(16, 18, 37, 21, kGold);
  item.fillRect(29, 22, 31, 27, kGold);
  item.fillRect(34, 22, 37, 29, kGold);
}

void paintApple(TPictureCanvas& item) {
  fillEllipse(item, 4, 8, 35, 37, 0xC82828);
  fillEllipse(item, 10, 14, 17, 21, 0xF07070);
  item.fillRect(19, 2, 21, 9, 0x604020);
  fillEllipse(item, 22, 3, 31, 9, 0x40A040);
}

void paintGem(TPictureCanvas& item) {
  fillDiamond(item, 4, 4, 35, 35, 0x3080E0);
  fillDiamond(item, 12, 12, 27, 27, 0x90D0FF);
}

// The picture is held by reference, so it must be one of the constants above and not a temporary.
// The ground is the colour the canvas starts with: panels and buttons cover it with a gradient,
// while around the items it stays visible as kPictureKey.
struct TPainted {
  const TKeyedPicture& picture;
  TRgb ground;
  void (*paint)(TPictureCanvas&);
};
// The lambdas fix the selected or direction flag, and as they capture nothing they convert to the
// plain function pointer. Pictures are written in this order. A new picture constant needs an
// entry here, or its file is not produced.
const TPainted kPainted[] = {
    {kInterface, kPanelTop, paintInterface},
    {kInventory, kPanelTop, paintInventory},
    {kLook, kButtonLight, [](TPictureCanvas& c) { paintLook(c, false); }},
    {kLookSelected, kButtonLight, [](TPictureCanvas& c) { paintLook(c, true); }},
    {kUse, kButtonLight, [](TPictureCanvas& c) { paintUse(c, false); }},
    {kUseSelected, kButtonLight, [](TPictureCanvas& c) { paintUse(c, true); }},
    {kScrollBackPicture, kButtonLight, [](TPictureCanvas& c) { paintScroll(c, true); }},
    {kScrollForwardPicture, kButtonLight, [](TPictureCanvas& c) { paintScroll(c, false); }},
    {kKey, kPictureKey, paintKey},
    {kApple, kPictureKey, paintApple},
    {kGem, kPictureKey, paintGem},
};

// The square of a button at `at`, as its border polygon.
std::vector<TPoint> square(const TPoint& at, int width, int height) {
  // The corners are the outermost pixels that belong to the button, hence the minus 1: a 48 by 48
  // button at (6, 6) runs to (53, 53).
  const int right = at.x + width - 1;
  const int bottom = at.y + height - 1;
  return {at, TPoint(right, at.y), TPoint(right, bottom), TPoint(at.x, bottom)};
}

// A new button of the bag: its kind, its place and size, named name.
TDataHandle addButton(TGameBuilder& demo, const TDataHandle& bag, const std::string& name, int kind, const TPoint& at,
                      int width, int height) {
  // The button is named on creation, which dressButton() and addCommand() rely on when they derive
  // the names of its sprites and text.
  const TDataHandle button = demo.create(table::kButtons, bag, kElemBagButtons, name);
  button.setInt(kElemButtonAction, kind);
  button.setPointList(kElemButtonPolygon, square(at, width, height));
  return button;
}

// The button's picture when not selected and, when given, when selected;
// a button without a selected picture keeps none.
void dressButton(TGameBuilder& demo, const TDataHandle& button, const std::string& folder, const TKeyedPicture& shown,
                 const TKeyedPicture* selected, const TPoint& at) {
  // Both sprite objects are already linked to a new button, so they are fetched and filled here,
  // not created. Pass the same position as for the polygon, so that the picture covers the
  // clickable area.
  const TDataHandle inactive = button.getLinkTarget(kElemButtonInActiveSprite);
  demo.document().setName(inactive, button.getName() + "Sprite");
  inactive.setNamedSprite(kElemSpriteSprite, wholePicture(folder, shown, at, false));
  const TDataHandle active = button.getLinkTarget(kElemButtonActiveSprite);
  if (selected) {
    demo.document().setName(active, button.getName() + "SelectedSprite");
    active.setNamedSprite(kElemSpriteSprite, wholePicture(folder, *selected, at, false));
  } else {
    active.deleteObject();
  }
}

// The name serves three ends: for "Look" the button is named "Look", its text object "LookName",
// and the text shown is "Look" in the given language.
TDataHandle addCommand(TGameBuilder& demo, const TDataHandle& bag, const std::string& folder, const std::string& name,
                       const TKeyedPicture& shown, const TKeyedPicture& selected, const TPoint& at,
                       const TDataHandle& language) {
  const TDataHandle button = addButton(demo, bag, name, kCommand, at, kButtonSize, kButtonSize);
  dressButton(demo, button, folder, shown, &selected, at);
  const TDataHandle text = button.getLinkTarget(kElemButtonName);
  demo.document().setName(text, name + "Name");
  demo.setText(text, language, name);
  return button;
}

// A button that shows no name: an item slot or a scroll button.
void dropName(const TDataHandle& button) { button.getLinkTarget(kElemButtonName).deleteObject(); }

// The picture sits at the bag's own origin, and the offset alone moves the bag within the window.
// That is why button places can be given relative to the bag.
TDataHandle addBag(TGameBuilder& demo, const std::string& folder, const std::string& name,
                   const TKeyedPicture& picture, const TPoint& offset, bool inventory) {
  const TDataHandle bag = demo.create(table::kBags, demo.game(), kElemBagLinks, name);
  bag.setNamedSprite(kElemBagSprite, wholePicture(folder, picture, TPoint(0, 0), false));
  bag.setInt(kElemBagDisplacement, kAtOffset);
  bag.setPoint(kElemBagOffset, offset);
  bag.setBool(kElemBagInventory, inventory);
  return bag;
}

}  // namespace

// Stops at the first picture that fails; those saved before it stay on disk. The folder is joined
// to the file name as it is, so it must end in a separator.
bool writeBagPictures(const std::string& folder, std::vector<std::string>& written) {
  for (const TPainted& painted : kPainted) {
    TPictureCanvas canvas(painted.picture.width, painted.picture.height, painted.ground);
    painted.paint(canvas);
    if (!savePictureListed(canvas, folder + painted.picture.file, written)) return false;
  }
  return writeCursorPictures(folder, written);
}

// Creates the command bag, then the inventory, links both to the hero, and finally makes the
// items. The pictures are only referred to by name here; writeBagPictures() produces them.
TDemoItems addHeroBags(TGameBuilder& demo, const std::string& folder, const TDataHandle& hero,
                       const TDataHandle& language) {
  const TDataHandle commandBag = addBag(demo, folder, "HeroInterface", kInterface, kInterfaceOffset, false);
  const TDataHandle look = addCommand(demo, commandBag, folder, "Look", kLook, kLookSelected, kLookAt, language);
  // Looking works on persons as well as objects.
  look.setInt(kElemButtonUse, 0);
  addCommandCursor(demo, folder, look, true);
  const TDataHandle use = addCommand(demo, commandBag, folder, "Use", kUse, kUseSelected, kUseAt, language);
  // An item used is taken in hand, to be used with what is clicked next.
  use.setInt(kElemButtonType, 1);
  addCommandCursor(demo, folder, use, false);
  // The word placed between the two things, hung on the Use command itself.
  const TDataHandle with = demo.create(table::kTexts, use, kElemButtonConjunction, "UseConjunction");
  demo.setText(with, language, "with");
  demo.link(commandBag, kElemBagStandardCommand, look);

  const TDataHandle inventory = addBag(demo, folder, "HeroInventory", kInventory, kInventoryOffset, true);
  // The inventory's buttons are created from left to right: scroll back, the slots, scroll
  // forward.
  const TDataHandle back = addButton(demo, inventory, "ScrollBack", kScrollBack, kScrollBackAt, 24, kButtonSize);
  dressButton(demo, back, folder, kScrollBackPicture, nullptr, kScrollBackAt);
  dropName(back);
  for (int slot = 0; slot < kSlots; ++slot) {
    // The same formula as in paintInventory(), so each slot lies on its painted recess. Slot names
    // count from 1, "Slot1" to "Slot4".
    const TPoint at(kFirstSlotLeft + slot * kSlotStep, kButtonTop);
    const TDataHandle button =
        addButton(demo, inventory, "Slot" + std::to_string(slot + 1), kItemSlot, at, kButtonSize, kButtonSize);
    // The slot is painted into the bag's picture; the item shows in it.
    button.getLinkTarget(kElemButtonInActiveSprite).deleteObject();
    button.getLinkTarget(kElemButtonActiveSprite).deleteObject();
    dropName(button);
  }
  const TDataHandle forward =
      addButton(demo, inventory, "ScrollForward", kScrollForward, kScrollForwardAt, 24, kButtonSize);
  dressButton(demo, forward, folder, kScrollForwardPicture, nullptr, kScrollForwardAt);
  dropName(forward);

  demo.link(hero, kElemPersonCurrentInterface, commandBag);
  demo.link(hero, kElemPersonCurrentInventory, inventory);

  const TDataHandle& game = demo.game();
  // Items are attached to the game object and not to a screen. The one name is passed for both
  // name arguments.
  const auto item = [&](const char* name, const TKeyedPicture& picture) {
    const TDataHandle object =
        keyedPictureObject(demo, game, kElemGameFixtures, name, name, folder, picture, TPoint(0, 0), language);
    object.setBool(kElemObjectIsFixture, true);
    return object;
  };
  // Braces evaluate their elements from left to right, so the objects are created in the order
  // key, apple, gem.
  return TDemoItems{item("Key", kKey), item("Apple", kApple), item("Gem", kGem), use};
}
