#pragma once
#include <string>

#include "player/platform/gtk_dialog.h"

// A sorted list control of the setup dialog, addressed through its view by
// control id.  Rows are kept in the order a sorted list box keeps them:
// ignoring case, a new row after its equals.  Texts are whole strings of
// any length.
class TDialogList {
 public:
  TDialogList(platform::SetupDialogView& view, int controlId) : mView(view), mId(controlId) {}
  virtual ~TDialogList() = default;

  void setCurSel(int index) { mView.selectRow(mId, index); }
  int getCurSel() const { return mView.selectedRow(mId); }
  // False, with `text` untouched, when nothing is selected.
  bool getSelectedText(std::string& text) const;
  // The row's index.
  int addString(const std::string& text);
  int count() const { return mView.rowCount(mId); }

 protected:
  platform::SetupDialogView& mView;
  int mId;
};

class TListBox : public TDialogList {
 public:
  using TDialogList::TDialogList;
};

class TComboBox : public TDialogList {
 public:
  using TDialogList::TDialogList;
  void resetContent() { mView.clearRows(mId); }
};
