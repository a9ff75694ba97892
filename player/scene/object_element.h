#pragma once
#include "player/graphics/sprite.h"
#include "player/scene/element.h"

// An Object of the game data as an element: its picture and its animation.
// Starts inactive.
class TObjectElement : public TElement {
 public:
  explicit TObjectElement(const TDataHandle& object);
  ~TObjectElement() override;

  void setActive(bool active) override;
  std::string getName() const override;
  void getActions(TDataList& actions) override;

  const TSprite& getPicture() const { return mPicture; }

 protected:
  TSprite mPicture;
};
