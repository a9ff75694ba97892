#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "player/game/dialog_font.h"
#include "player/graphics/sprite.h"

class TGameController;

// The conversation box: the choices of one Dialog that are offered, as
// lines of text in the current person's dialog area, with two buttons that
// scroll them.  The line under the mouse is highlighted; a click on it
// starts the chosen part's script and closes the box.
class TDialogBox {
 public:
  // A Dialog offering more choices than this shows only the first ones.
  static constexpr int kMaxChoices = 256;

  TDialogBox() = default;
  virtual ~TDialogBox() = default;
  TDialogBox(const TDialogBox&) = delete;
  TDialogBox& operator=(const TDialogBox&) = delete;

  void setGame(TGameController* game);
  // The fonts the box measures and draws with; null for the game's own.
  void setFont(TDialogFont* font) { mFont = font ? font : &mGameFont; }

  // An empty handle leaves the box closed.
  void open(const TDataHandle& dialog);
  void close();
  bool isOpen() const { return !mDialog.isEmpty(); }
  const TDataHandle& getDialog() const { return mDialog; }

  void hover(const TPoint& point);
  // Scrolls when a scroll button is hovered, else chooses the highlighted
  // line.
  void click();
  void draw();
  void updateScrollState();
  bool hasHighlight() const { return mHighlighted != -1; }

  const std::vector<std::string>& getChoiceTexts() const { return mChoiceTexts; }
  const std::vector<TRect>& getLineRects() const { return mLineRects; }
  const std::vector<TDataHandle>& getShownParts() const { return mShownParts; }
  int getHighlighted() const { return mHighlighted; }
  bool canScrollUp() const { return mCanScrollUp; }
  bool canScrollDown() const { return mCanScrollDown; }
  bool isScrollUpHovered() const { return mScrollUpHovered; }
  bool isScrollDownHovered() const { return mScrollDownHovered; }
  const TRect& getArea() const { return mArea; }
  int getFirstShownLine() const { return mFirstShownLine; }
  const TDataHandle& getSpeaker() const { return mSpeaker; }

 private:
  enum TSpriteIndex { kScrollUpActive, kScrollUpInactive, kScrollDownActive, kScrollDownInactive, kBackground };

  void readPerson();
  void addChoices();
  void layout();
  bool isLineInArea(const TRect& rect) const;
  void moveLines(int dy);
  void choose(const TDataHandle& part);
  // Screen coordinates: the box is drawn over the whole window.
  void useWindowView() const;
  void drawSprite(int index);
  int charWidth(unsigned char c) const;

  TDataHandle mDialog;
  std::vector<std::string> mChoiceTexts;
  std::vector<TRect> mLineRects;
  std::vector<TDataHandle> mShownParts;
  int mHighlighted = -1;
  bool mCanScrollUp = false;
  bool mCanScrollDown = false;
  bool mScrollUpHovered = false;
  bool mScrollDownHovered = false;
  TDataHandle mActiveFont;
  TDataHandle mInactiveFont;
  TDataHandle mSpeaker;
  TRect mArea;
  TSprite mSprites[5];
  int mFirstShownLine = 0;
  int mVerticalSpace = 0;
  TGameController* mGame = nullptr;
  TFontListDialogFont mGameFont;
  TDialogFont* mFont = &mGameFont;
};
