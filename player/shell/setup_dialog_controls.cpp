/*
 * Finds the selected text and the sorted place of a new row, asking the view each time since the
 * rows are kept there.
 */
#include "player/shell/setup_dialog_controls.h"

#include <algorithm>


namespace {

// Whether a sorts before b, ignoring ASCII case.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Compared as unsigned bytes, so Latin-1 letters sort after ASCII even where char is signed.
    const unsigned char x = static_cast<unsigned char>(lower(a[i]));
    const unsigned char y = static_cast<unsigned char>(lower(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

}  // namespace

bool TDialogList::getSelectedText(std::string& text) const {
  const int selected = getCurSel();
  if (selected < 0 || selected >= count()) return false;
  text = mView.rowText(mId, selected);
  return true;
}

int TDialogList::addString(const std::string& text) {
  // Searched from the end: "b" into a, B, c stops at index 2, behind its equal.
  int index = count();
  while (index > 0 && lessIgnoringCase(text, mView.rowText(mId, index - 1))) --index;
  mView.insertRow(mId, index, text);
  return index;
}
