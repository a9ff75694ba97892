#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/platform/window.h"

namespace platform {

// The dialogs' ids and their controls' ids.
constexpr int kSetupDialogId = 130;
constexpr int kDescriptionDialogId = 147;
namespace setup_control {
constexpr int kCancel = 2;  // Escape, and closing the window
constexpr int kOpenGL = 1024;
constexpr int kDirect3D = 1038;
constexpr int kFullscreen = 1026;
constexpr int kWindowed = 1027;
constexpr int kPlayIntro = 1031;
constexpr int kWriteLogFile = 1039;
constexpr int kGames = 1032;
constexpr int kLanguages = 1035;
constexpr int kPlay = 1028;
constexpr int kInfo = 1029;
constexpr int kExit = 1030;
// The description dialog.
constexpr int kClose = 2;
constexpr int kDescriptionLines = 1033;
}  // namespace setup_control

// What a dialog's logic hears from its view, as a dialog procedure hears
// WM_COMMAND: the control's id and its notification code.
class DialogCommands {
 public:
  static constexpr int kClicked = 0;
  static constexpr int kSelectionChanged = 1;

  virtual ~DialogCommands() = default;
  virtual void onCommand(int id, int notification) = 0;
};

// The setup dialog's controls, addressed by their control ids, with the
// description dialog it opens.  Texts are Latin-1.  Setting a control from
// the logic sends no command; the user's changes do.  A list shows its rows
// in the order they were inserted: the logic keeps them sorted.
class SetupDialogView {
 public:
  virtual ~SetupDialogView() = default;

  // Shows the dialog and runs it modally until end(); returns end's code.
  virtual int run(DialogCommands& commands) = 0;
  virtual void end(int code) = 0;

  // Checks `id` and clears the other radio buttons from first to last.
  virtual void checkRadioButton(int first, int last, int id) = 0;
  virtual void setChecked(int id, bool checked) = 0;
  virtual bool isChecked(int id) const = 0;

  // List boxes and combo boxes alike.
  virtual void insertRow(int id, int index, const std::string& text) = 0;
  virtual void clearRows(int id) = 0;
  virtual int rowCount(int id) const = 0;
  virtual std::string rowText(int id, int index) const = 0;
  // -1 selects nothing.
  virtual void selectRow(int id, int index) = 0;
  virtual int selectedRow(int id) const = 0;

  // A modal box with the information icon and an OK button.
  virtual void showInformation(const std::string& title, const std::string& text) = 0;
  // The description dialog, modal until it is closed, its list holding
  // the lines.
  virtual void showDescription(const std::vector<std::string>& lines) = 0;

  // A button pressed, or a list's row chosen, as the user does it: the
  // command follows.  Scripts drive the dialog through these.
  virtual void press(int id) = 0;
  virtual void choose(int id, int index) = 0;
};


// The GTK 3 view; both dialogs show the picture (and take it as their
// window icon) when one is given.  GTK is set up on the first call; nullptr
// when it cannot be (no display).  Every window of it is gone from the
// display, and its events handled, once the view is destroyed.
std::unique_ptr<SetupDialogView> openGtkSetupDialog(const WindowIcon* picture = nullptr);

// Run once each time one of the dialogs has been shown, with its dialog id
// (tests drive the real dialog through it); nullptr removes it.
using DialogScript = std::function<void(SetupDialogView& view, int dialogId)>;
void setGtkDialogScript(DialogScript script);

}  // namespace platform
