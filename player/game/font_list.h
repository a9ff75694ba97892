#pragma once
#include <string>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/files/geometry.h"

// The game's bitmap fonts and the three selections (current, person, bag).
// Until fonts are built no font is ever current: drawing does nothing and
// measuring gives (0, 0), as with a game without fonts.
class TFontList {
 public:
  TFontList() = default;
  virtual ~TFontList() = default;

  void build(const TDataList&) {}
  void selectFont(const TDataHandle&) {}
  void setPersonFont(const TDataHandle&) {}
  void setBagFont(const TDataHandle&) {}
  void selectInterfaceFont() {}
  void drawText(const std::string&, int, int, float) {}
  void measureText(const std::string&, int& width, int& height) const {
    width = 0;
    height = 0;
  }
};
