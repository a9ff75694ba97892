#pragma once
#include <memory>
#include <string>

#include "player/platform/gtk_dialog.h"
#include "player/shell/setup_dialog_controls.h"

struct TStartOptions;

// The setup dialog "Dorvimatic": renderer, window mode, intro, log file, a
// game from those found beside the player and one of its languages; Info
// shows the game's description.  The logic runs on a view of the controls,
// so it runs without a display as well.
class TSetupDialog : private platform::DialogCommands {
 public:
  TSetupDialog(void* instance, int rendererKind, bool fullscreen, bool playIntro);
  virtual ~TSetupDialog();
  TSetupDialog(const TSetupDialog&) = delete;
  TSetupDialog& operator=(const TSetupDialog&) = delete;

  // Runs the dialog modally on the view; the accepted flag.
  bool run(platform::SetupDialogView& view);

  bool isAccepted() const { return mAccepted; }
  bool isWindowed() const { return mWindowed; }
  bool playIntro() const { return mPlayIntro; }
  int getRendererKind() const { return mRendererKind; }
  // The language; true only when the chosen game has a language list.
  bool getLanguage(std::string& language) const;
  void getGameFile(std::string& gameFile) const { gameFile = mGameFile; }

  // The dialog's steps, each as the dialog runs it.
  void initDialog(platform::SetupDialogView& view);
  void findGameFiles(const std::string& folder, int depth);
  void fillLanguages();
  bool onPlay();
  void showDescription();
  // The dialog procedure's commands.
  void onCommand(int id, int notification) override;

 private:
  platform::SetupDialogView* mView = nullptr;
  std::unique_ptr<TListBox> mGameList;
  std::unique_ptr<TComboBox> mLanguageCombo;
  [[maybe_unused]] void* mInstance;
  bool mAccepted = false;
  bool mWindowed;
  int mRendererKind;
  bool mPlayIntro;
  bool mHasLanguages = false;
  std::string mGameFile;
  std::string mLanguage;
  // The archive mounted only to list its languages.
  std::string mListedArchive;
};

// The dialog while it runs.
extern TSetupDialog* gSetupDialog;

// Shows the setup dialog on the GTK view and puts its choice into the
// options (and gRendererKind, gWindowState's window mode).  False when it
// was cancelled or not accepted; with no display the options stay as
// given, with a log line, and the result is true.
bool askSetupDialog(TStartOptions& options);
