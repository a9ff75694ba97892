#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/files/geometry.h"
#include "player/game/font.h"

// The game's bitmap fonts and three selections: the current font, which
// draws and measures, the current person's font and the bags' text font.
// Without a current font drawing does nothing and measuring gives (0, 0).
class TFontList {
 public:
  TFontList() = default;
  virtual ~TFontList() = default;

  // One font per Font object, in list order.
  void build(const TDataList& fonts);
  // An empty handle makes the person font current; a Font not in the list
  // leaves no font current.
  void selectFont(const TDataHandle& font);
  void setPersonFont(const TDataHandle& font);
  void setBagFont(const TDataHandle& font);
  // The bag font, or the person font when there is none.
  void selectInterfaceFont();

  void drawText(const std::string& text, int x, int y, float alpha);
  void drawLines(const std::vector<std::string>& lines, const std::vector<int>& offsets, const TPoint& origin,
                 float alpha);
  void measureText(const std::string& text, int& width, int& height) const;
  int charWidth(unsigned char c) const;

  const std::vector<TFont>& getFonts() const { return mFonts; }
  // Null for none.
  TFont* getCurrentFont() { return mCurrent < 0 ? nullptr : &mFonts[static_cast<size_t>(mCurrent)]; }
  const TFont* getCurrentFont() const { return fontAt(mCurrent); }
  const TFont* getPersonFont() const { return fontAt(mPersonFont); }
  const TFont* getBagFont() const { return fontAt(mBagFont); }

 private:
  // The index of the font built from the Font object; -1 for none.
  int find(const TDataHandle& font) const;
  const TFont* fontAt(int index) const { return index < 0 ? nullptr : &mFonts[static_cast<size_t>(index)]; }

  std::vector<TFont> mFonts;
  // Indices into mFonts (-1 for none), so that building more fonts keeps
  // the selections.
  int mCurrent = -1;
  int mPersonFont = -1;
  int mBagFont = -1;
};
