#pragma once
#include <string>

#include "player/data/data_handle.h"

class TGameEngine;

// What the conversation box asks of the fonts: select one, measure and
// draw with it.  The game's font list stands behind it; tests put a font of
// their own in its place.
class TDialogFont {
 public:
  virtual ~TDialogFont() = default;
  virtual void selectFont(const TDataHandle& font) = 0;
  virtual void measureText(const std::string& text, int& width, int& height) const = 0;
  virtual void drawText(const std::string& text, int x, int y, float alpha) = 0;
};

// The game's font list; nothing is measured or drawn without a game.
class TFontListDialogFont : public TDialogFont {
 public:
  void setGame(const TGameEngine* game) { mGame = game; }
  void selectFont(const TDataHandle& font) override;
  void measureText(const std::string& text, int& width, int& height) const override;
  void drawText(const std::string& text, int x, int y, float alpha) override;

 private:
  const TGameEngine* mGame = nullptr;
};
