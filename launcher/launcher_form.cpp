/*
 * Turns the launcher's key, mouse and button events into calls on the view, the menu panels and
 * the program starter. A drag runs from a left press through moves to the release, sharing the
 * anchor kept at the press. The licence is read afresh at each click, and a failed read shows a
 * message instead.
 */
#include "launcher/launcher_form.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "launcher/program_starter.h"

namespace {

// The whole file, or nothing when it is no regular file or cannot be read.
bool readLicence(std::string& bytes) {
  std::error_code error;
  // The error_code overload reports a failure as false instead of throwing.
  if (!std::filesystem::is_regular_file(kLicenceFile, error)) return false;
  std::ifstream in(kLicenceFile, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

bool TForm1::FormKeyDown(TLauncherKey key) {
  switch (key) {
    case TLauncherKey::escape:
      mView.closeLauncher();
      return true;
    case TLauncherKey::up:
      mPanels.onUp();
      return false;
    case TLauncherKey::down:
      mPanels.onDown();
      return false;
    case TLauncherKey::other:
      return false;
  }
  return false;
}

void TForm1::FormMouseDown(int button, int x, int y) {
  if (button != kLeftButton) return;
  mDragging = true;
  mAnchorX = x;
  mAnchorY = y;
}

void TForm1::FormMouseMove(int screenX, int screenY) {
  // The anchor is the grabbed point inside the window, so subtracting it gives the window's
  // corner: grabbed at (30, 20) with the pointer at (500, 400), it goes to (470, 380).
  if (mDragging) mView.moveWindow(screenX - mAnchorX, screenY - mAnchorY);
}

void TForm1::FormMouseUp() { mDragging = false; }

void TForm1::Button4Click() { mStarter.start(kPlayerProgram); }

void TForm1::Button3Click() { mStarter.start(kTutorialProgram); }

void TForm1::Button2Click() {
  std::string bytes;
  if (!readLicence(bytes)) {
    mView.showMessage(kLicenceMissingMessage);
    return;
  }
  mView.showLicence(readRtf(bytes));
}

void TForm1::Button1Click() { mView.closeLauncher(); }
