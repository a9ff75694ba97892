#pragma once
#include <string>

#include "player/data/data_handle.h"
#include "player/scene/element.h"

class TGameController;

// The player's verb-object state: the active command, the held item, the
// element under the cursor, a saved element, and the interaction replayed
// when the walking person arrives.
class TInteractionState {
 public:
  TInteractionState() = default;
  virtual ~TInteractionState() = default;
  TInteractionState(const TInteractionState&) = delete;
  TInteractionState& operator=(const TInteractionState&) = delete;

  void setGame(TGameController* game) { mGame = game; }
  TGameController* getGame() const { return mGame; }

  TInteraction& getCurrent() { return mCurrent; }
  const TInteraction& getDestination() const { return mDestination; }
  // Refreshes person, screen, bags and command from the game.
  void update();
  void fire(TInteractionKind kind);

  // The old element gets a leave, the new one an enter.
  void setHoverElement(TElement* element);
  TElement* getHoverElement() const { return mHovered; }
  void clearHover() { mHovered = nullptr; }
  // Forgets the hovered and the saved element when they show the record,
  // so that neither is left pointing at an element about to be deleted.
  void forgetElement(const TDataHandle& record);
  // Forgets the element as hovered and as saved element (before it is
  // deleted).
  void forgetElement(const TElement* element);
  // True when no element is hovered or it has no record.
  bool isEmpty() const;
  bool isWalkTarget() const;
  void getHoverObject(TDataHandle& out) const;

  void saveHover() { mSaved = mHovered; }
  void restoreHover();
  void clearSaved() { mSaved = nullptr; }
  TElement* getSavedElement() const { return mSaved; }

  void setItem(const TDataHandle& item, bool picked);
  void releaseItem(const TDataHandle& item);
  // With onlyIfPicked an item that was only chosen stays.
  bool dropItem(bool onlyIfPicked);
  void getUseMode(TUseMode& mode) const;

  void saveDestination();
  void executeDestination(TElement* element);
  void onPersonArrived(TPerson* person, const TDataHandle& object);

  // The destination and the saved element go into the Game root before a
  // save and come back from it after a load (the destination's kind is not
  // kept).
  void storeDestination();
  void restoreDestination();

  // The line beside the mouse: command, chosen item and conjunction, and
  // the saved or the hovered element ("Use key with door"); empty on a
  // menu screen.
  std::string getActionText() const;

 private:
  TInteraction mCurrent;
  TInteraction mDestination;
  TElement* mHovered = nullptr;
  TElement* mSaved = nullptr;
  TGameController* mGame = nullptr;
};
