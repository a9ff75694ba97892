#include "tools/gamebuilder/demo_colonnade.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/demo_scenery.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/keyed_picture.h"
#include "tools/gamebuilder/way_points.h"

namespace {

// The posts stand between the door (80, 400) and the way to the forge
// (570, 400), 35 pixels apart.  Row points on y = 400 lie between the
// posts, and one point above and one below each post, all ways round as
// long as each other.
constexpr int kPosts = 14;
constexpr int kFirstRowX = 80;
constexpr int kPostSpacing = 35;
constexpr int kRowY = 400;
constexpr int kAroundPostY = 30;
constexpr int kPostFootHalfWidth = 6;
constexpr int kPostFootHalfHeight = 12;
int postX(int post) { return kFirstRowX + kPostSpacing * post + kPostSpacing / 2; }

// A post's picture: a capital with bevelled top corners over a shaft as
// wide as the foot, down to the foot's front edge: warm stone against the
// hall's green, and dark enough for white speech drawn over it to read.
constexpr TKeyedPicture kPost = {"pictures/post.png", 2 * kPostFootHalfWidth + 5, 117};
constexpr int kCapitalHeight = 6;
constexpr TRgb kCapital = 0x906E52;
constexpr TRgb kShaft = 0x7A5C44;
int postLeft(int post) { return postX(post) - kPost.width / 2; }
constexpr int kPostTop = kRowY + kPostFootHalfHeight - kPost.height + 1;

void paintPost(TPictureCanvas& post) {
  const int right = post.width() - 1;
  post.fillRect(1, 0, right - 1, 0, kCapital);
  post.fillRect(0, 1, right, kCapitalHeight - 1, kCapital);
  post.fillRect(2, kCapitalHeight, right - 2, post.height() - 1, kShaft);
}

const std::vector<TPoint> kHallFloorBorder = {{40, 330}, {620, 330}, {620, 470}, {40, 470}};

}  // namespace

bool writeColonnadePictures(const std::string& folder, std::vector<std::string>& written) {
  TPictureCanvas post(kPost.width, kPost.height, kPictureKey);
  paintPost(post);
  return savePictureListed(post, folder + kPost.file, written);
}

// Each way point is linked both ways: a row point to the points above and
// below the next post, and those to the next row point.
void layOutHallFloor(TGameBuilder& demo, const TDataHandle& hall) {
  TWayPointBuilder floor(demo, hall);
  std::vector<std::vector<TPoint>> borders{kHallFloorBorder};
  for (int post = 0; post < kPosts; ++post) {
    const int x = postX(post);
    borders.push_back({{x - kPostFootHalfWidth, kRowY - kPostFootHalfHeight},
                       {x + kPostFootHalfWidth, kRowY - kPostFootHalfHeight},
                       {x + kPostFootHalfWidth, kRowY + kPostFootHalfHeight},
                       {x - kPostFootHalfWidth, kRowY + kPostFootHalfHeight}});
  }
  floor.setBorders(borders);
  const auto add = [&](const std::string& name, int index, const TPoint& position) {
    const TDataHandle point = floor.add(position);
    demo.document().setName(point, name + std::to_string(index));
    return point;
  };
  TDataHandle row = add("ColonnadeRow", 0, TPoint(kFirstRowX, kRowY));
  for (int post = 0; post < kPosts; ++post) {
    const TDataHandle above = add("ColonnadeAbove", post, TPoint(postX(post), kRowY - kAroundPostY));
    const TDataHandle below = add("ColonnadeBelow", post, TPoint(postX(post), kRowY + kAroundPostY));
    const TDataHandle next = add("ColonnadeRow", post + 1, TPoint(kFirstRowX + kPostSpacing * (post + 1), kRowY));
    floor.connect(row, above);
    floor.connect(row, below);
    floor.connect(above, next);
    floor.connect(below, next);
    row = next;
  }
}

// A post is scenery, drawn by its foot line; its picture's bottom row is
// the front edge of its foot's walk border.
void addColonnade(TGameBuilder& demo, const std::string& folder, const TDataHandle& hall) {
  for (int post = 0; post < kPosts; ++post) {
    addScenery(demo, folder, hall, "Post" + std::to_string(post), kPost, TPoint(postLeft(post), kPostTop));
  }
  orderFrontFirst(hall);
}
