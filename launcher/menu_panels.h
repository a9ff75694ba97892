#pragma once
#include <array>
#include <cstdint>
#include <string>

// A panel's bevel, as the form library draws it.
enum class TBevel { none, raised, lowered };

// How a menu panel looks.  Colours are 0x00BBGGRR.
struct TPanelLook {
  bool bold = false;
  uint32_t colour = 0;
  uint32_t fontColour = 0;
  TBevel outerBevel = TBevel::none;
  TBevel innerBevel = TBevel::none;
  bool operator==(const TPanelLook&) const = default;
};

// The form library's colours the menu panels use.
constexpr uint32_t kColourButtonFace = 0x00F0F0F0;
constexpr uint32_t kColourBlack = 0x00000000;
constexpr uint32_t kColourYellow = 0x0000FFFF;
constexpr uint32_t kColourHighlighted = 0x00FB97B3;
constexpr uint32_t kColourPlain = 0x00AB5773;

// A panel as it is made: the form library's default panel.
constexpr TPanelLook kNewPanelLook{false, kColourButtonFace, kColourBlack, TBevel::raised, TBevel::none};
constexpr TPanelLook kHighlightedLook{true, kColourHighlighted, kColourYellow, TBevel::raised, TBevel::lowered};
constexpr TPanelLook kPlainLook{false, kColourPlain, kColourBlack, TBevel::none, TBevel::none};

// The four menu panels of the launcher and the one highlighted among them,
// moved by the mouse entering a panel and by the arrow keys.
class TMenuPanels {
 public:
  static constexpr int kCount = 4;
  static constexpr int kNone = -1;

  TMenuPanels();

  const std::string& caption(int panel) const { return mCaptions[static_cast<size_t>(panel)]; }
  const TPanelLook& look(int panel) const { return mLooks[static_cast<size_t>(panel)]; }
  // The highlighted panel, kNone at start.
  int highlighted() const { return mHighlighted; }

  // The mouse entered the panel: it is highlighted unless it is already.
  void onEnter(int panel);
  // The previous panel; nothing changes from the first panel or none.
  void onUp();
  // The next panel; with none highlighted the second one.
  void onDown();
  // The panel lit, the one lit before plain again.
  void highlight(int panel);

 private:
  std::array<std::string, kCount> mCaptions;
  std::array<TPanelLook, kCount> mLooks;
  int mHighlighted = kNone;
};
