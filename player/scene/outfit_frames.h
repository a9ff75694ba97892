#pragma once
#include <memory>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "player/graphics/sprite.h"

class TMotiv;

// The foot point of a picture: where the person's position lies inside
// it.  A mirrored picture measures x from its other side.
TPoint footOffset(const TMotiv& picture, const TPoint& centre, bool mirrored);

// One walk direction of an outfit: its angle, the walk frames with their
// foot offsets and pause, and the standing frame.
struct TWalkDirection {
  int angle = 0;
  std::vector<std::unique_ptr<TSprite>> frames;
  std::vector<TPoint> footOffsets;
  std::unique_ptr<TSprite> standing;
  TPoint standingOffset{0, 0};
  int pause = 0;
};

// The walk directions of an outfit, built once when it is put on so that
// drawing only picks a prepared frame.
class TOutfitFrames {
 public:
  // One direction per walk animation of the Outfit record, in object order.
  void build(const TDataHandle& outfit);
  void clear();
  void loadImages(int index);
  void freeImages();

  int count() const { return static_cast<int>(mDirections.size()); }
  bool isValid(int index) const { return index >= 0 && index < count(); }
  const TWalkDirection& at(int index) const { return mDirections[static_cast<size_t>(index)]; }
  TWalkDirection& at(int index) { return mDirections[static_cast<size_t>(index)]; }
  const std::vector<int>& angles() const { return mAngles; }

 private:
  std::vector<TWalkDirection> mDirections;
  std::vector<int> mAngles;
};

// Animations of one kind (talk or standing) with the angles they face.
struct TAnimationChoices {
  std::vector<TDataHandle> animations;
  std::vector<int> angles;

  // Appends the outfit's animations of the list field, each set to move
  // with the person, loop endlessly and start from its position again.
  void build(const TDataHandle& outfit, int listField);
  void clear();
};
