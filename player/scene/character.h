#pragma once
#include <string>

#include "player/scene/element.h"

class TDataList;
class TSprite;

// The clickable element of a figure on a screen: hit where its picture is
// opaque, walked to, named by its Person record.
class TCharacter : public TElement {
 public:
  explicit TCharacter(const TDataHandle& record);
  ~TCharacter() override;

  // Only when the active command may be used on persons and not on this one.
  bool hitTestForCommand(const TPoint& world, const TUseMode& useMode) override;
  bool containsPoint(const TPoint& world) const override;
  int getDepth() const override;
  std::string getName() const override;
  void getActions(TDataList& actions) override;

  // The unclipped world rectangle of the picture shown; all zero without one.
  virtual TRect getSpriteRect() const = 0;

 protected:
  // The running animation's current frame, else the shown sprite.
  const TSprite* shownPicture() const;
};
