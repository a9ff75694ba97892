/*
 * Keeps at most one menu panel lit: every move of the highlight goes through highlight(), and the
 * arrow keys stop at the ends instead of wrapping round.
 */
#include "launcher/menu_panels.h"

TMenuPanels::TMenuPanels() : mCaptions{"GIOCA", "TUTORIAL", "LICENZA", "ESCI"} { mLooks.fill(kNewPanelLook); }

void TMenuPanels::onEnter(int panel) {
  if (panel != mHighlighted) highlight(panel);
}

void TMenuPanels::onUp() {
  if (mHighlighted > 0) highlight(mHighlighted - 1);
}

void TMenuPanels::onDown() {
  if (mHighlighted == kNone) {
    highlight(1);
  } else if (mHighlighted + 1 < kCount) {
    highlight(mHighlighted + 1);
  }
}

void TMenuPanels::highlight(int panel) {
  if (panel < 0 || panel >= kCount) return;
  // Plain comes first, so lighting the panel that is already lit leaves it lit.
  if (mHighlighted != kNone) mLooks[static_cast<size_t>(mHighlighted)] = kPlainLook;
  mLooks[static_cast<size_t>(panel)] = kHighlightedLook;
  mHighlighted = panel;
}
