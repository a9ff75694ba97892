/*
 * Lets clicked buttons act on the bags carried by the interaction: one scrolls the item bag, the
 * other selects its own record in the command bag. Both then pass the interaction on to TElement,
 * whatever its kind and even without a bag.
 */
#include "player/scene/button_kinds.h"

#include "player/scene/bag.h"
#include "player/scene/button_helpers.h"

namespace {

// A click of any kind but the right one uses the button.
bool usesButton(TInteractionKind kind) {
  return kind == kInteractionLeftClick || kind == kInteractionDoubleClick || kind == kInteractionLongPress;
}

}  // namespace

TItemSlotButton::~TItemSlotButton() = default;

TActionButton::~TActionButton() = default;

void TScrollButton::handleInteraction(TInteraction& interaction, TGameController* game) {
  if (usesButton(interaction.kind) && interaction.itemBag) interaction.itemBag->scroll(mBack);
  TElement::handleInteraction(interaction, game);
}

// The standard flag is taken from the record once, at construction.
TCommandButton::TCommandButton(const TDataHandle& button) : TButton(button), mStandard(isStandardCommandButton(button)) {}

void TCommandButton::handleInteraction(TInteraction& interaction, TGameController* game) {
  if (usesButton(interaction.kind) && interaction.commandBag) interaction.commandBag->selectCommand(mRecord);
  TElement::handleInteraction(interaction, game);
}
