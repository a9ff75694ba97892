#pragma once
#include "player/scene/object_element.h"

// An object a person holds: shown in an item slot of a bag or carried by
// the cursor while dragged.
class TItem : public TObjectElement {
 public:
  TItem(const TDataHandle& object, TGameController* game);
  ~TItem() override;

  void beforeInteraction(TInteraction& interaction, TGameController* game) override;
  void afterInteraction(TInteraction& interaction, TInteractionOutcome& outcome, TGameController* game) override;

  // Centres the picture in the rectangle, or on the point.
  void placeInRect(const TRect& rect);
  void placeAtPoint(const TPoint& point);

 private:
  bool showsPicture() const;
  void shownSize(int& width, int& height) const;
  void placePicture(const TPoint& topLeft);

  TGameController* mGame = nullptr;
};
