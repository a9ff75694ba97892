#pragma once
#include "player/scene/button.h"

// The kinds of buttons a bag makes, by the Button's ButtonAction.

// 0: a slot the bag shows an item in.
class TItemSlotButton : public TButton {
 public:
  explicit TItemSlotButton(const TDataHandle& button) : TButton(button) {}
  ~TItemSlotButton() override;
};

// 1 and 2: scrolls the items of the interaction's item bag back or forward
// when clicked.
class TScrollButton : public TButton {
 public:
  TScrollButton(const TDataHandle& button, bool back) : TButton(button), mBack(back) {}

  void handleInteraction(TInteraction& interaction, TGameController* game) override;
  bool isBack() const { return mBack; }

 private:
  bool mBack;
};

// 3: a command (a verb) the interaction's command bag selects when it is
// clicked.
class TCommandButton : public TButton {
 public:
  explicit TCommandButton(const TDataHandle& button);

  void handleInteraction(TInteraction& interaction, TGameController* game) override;
  // The button is its bag's standard command.
  bool isStandard() const { return mStandard; }

 private:
  bool mStandard;
};

// 4: runs its actions.
class TActionButton : public TButton {
 public:
  explicit TActionButton(const TDataHandle& button) : TButton(button) {}
  ~TActionButton() override;
};
