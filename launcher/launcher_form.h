#pragma once
#include <string>
#include <vector>

#include "launcher/menu_panels.h"
#include "launcher/rtf_reader.h"

class TProgramStarter;

// The programs and the licence text the launcher finds in the current
// folder.
constexpr const char* kPlayerProgram = "quelp";
constexpr const char* kTutorialProgram = "tutorial";
constexpr const char* kLicenceFile = "licenza.rtf";
constexpr const char* kLicenceMissingMessage = "File \"licenza.rtf\" non trovato!";

// What the launcher's handlers do to its windows.
class TForm1View {
 public:
  virtual ~TForm1View() = default;
  virtual void showMessage(const std::string& text) = 0;
  // The licence window, with the text, over the launcher until it is
  // closed.
  virtual void showLicence(const std::vector<TRtfRun>& text) = 0;
  // Ends the launcher.
  virtual void closeLauncher() = 0;
  // The window's top-left corner to the screen point.
  virtual void moveWindow(int left, int top) = 0;
};

enum class TLauncherKey { escape, up, down, other };

// The launcher's main form without its windows: the menu panels, dragging
// the window by its picture and the four buttons.
class TForm1 {
 public:
  static constexpr int kLeftButton = 1;

  TForm1(TForm1View& view, TProgramStarter& starter) : mView(view), mStarter(starter) {}

  TMenuPanels& panels() { return mPanels; }
  bool dragging() const { return mDragging; }

  // True when the key is swallowed; the arrow keys go on to the controls.
  bool FormKeyDown(TLauncherKey key);
  // Client coordinates; 1 is the left button.
  void FormMouseDown(int button, int x, int y);
  // Screen coordinates.
  void FormMouseMove(int screenX, int screenY);
  void FormMouseUp();

  // "GIOCA", "TUTORIAL", "LICENZA", "ESCI".
  void Button4Click();
  void Button3Click();
  void Button2Click();
  void Button1Click();

 private:
  TForm1View& mView;
  TProgramStarter& mStarter;
  TMenuPanels mPanels;
  bool mDragging = false;
  int mAnchorX = 0;
  int mAnchorY = 0;
};
