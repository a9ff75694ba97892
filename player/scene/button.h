#pragma once
#include "player/graphics/sprite.h"
#include "player/scene/element.h"

// A Button of a bag as an element: hit by its border polygon, shown with
// its active picture while selected and its inactive one otherwise, and
// enabled while its condition holds.  A button is used where it is: no
// walk, and no default reaction after its actions.
//
// Its animation is never both its current and a further animation: the
// current one is only ever set through setCurrentAnimation, which takes it
// out of the further animations, and addAnimation refuses the current one.
class TButton : public TElement {
 public:
  explicit TButton(const TDataHandle& button);
  ~TButton() override;

  void setActive(bool active) override;
  void setSelected(bool selected) override;
  void releaseGraphics() override;
  void getActions(TDataList& actions) override;

  const TSprite& getActiveSprite() const { return mActiveSprite; }
  const TSprite& getInactiveSprite() const { return mInactiveSprite; }

 private:
  TSprite mActiveSprite;
  TSprite mInactiveSprite;
};
