#pragma once
#include <gtk/gtk.h>

#include <array>
#include <memory>
#include <string>

#include "launcher/gtk_licence_window.h"
#include "launcher/launcher_form.h"

class TProgramStarter;

// The launcher's window: borderless, above the other windows, 300 x 450 at
// the screen's centre, the artwork under four buttons; dragged by the
// artwork, closed by Escape.  The menu panels lie in a hidden panel.
class TGtkStartWindow : public TForm1View {
 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 450;

  // The artwork is read from the JPEG file; without it the window shows
  // its plain face.
  TGtkStartWindow(TProgramStarter& starter, const std::string& artwork);
  ~TGtkStartWindow() override;
  TGtkStartWindow(const TGtkStartWindow&) = delete;
  TGtkStartWindow& operator=(const TGtkStartWindow&) = delete;

  void show();
  // Called once the launcher's window is gone.
  void onClosed(void (*closed)(void*), void* data);

  GtkWidget* window() const { return mWindow; }
  // "GIOCA", "TUTORIAL", "LICENZA", "ESCI", top to bottom.
  GtkWidget* button(int index) const { return mButtons[static_cast<size_t>(index)]; }
  TForm1& form() { return mForm; }
  TForm3& licence() { return *mLicence; }

  void showMessage(const std::string& text) override;
  void showLicence(const std::vector<TRtfRun>& text) override;
  void closeLauncher() override;
  void moveWindow(int left, int top) override;

 private:
  void addArtwork(GtkWidget* fixed, const std::string& artwork);
  void addMenuPanels(GtkWidget* fixed);
  void addButtons(GtkWidget* fixed);
  void showPanelLooks();

  static gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer window);
  static gboolean onButtonPress(GtkWidget*, GdkEventButton* event, gpointer window);
  static gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer window);
  static gboolean onButtonRelease(GtkWidget*, GdkEventButton* event, gpointer window);
  static gboolean onPanelEnter(GtkWidget* panel, GdkEventCrossing*, gpointer window);
  static gboolean onPanelClick(GtkWidget* panel, GdkEventButton*, gpointer window);
  static void onDestroy(GtkWidget*, gpointer window);

  TForm1 mForm;
  GtkWidget* mWindow = nullptr;
  std::array<GtkWidget*, 4> mButtons{};
  std::array<GtkWidget*, TMenuPanels::kCount> mPanels{};
  std::array<GtkCssProvider*, TMenuPanels::kCount> mPanelStyles{};
  std::unique_ptr<TForm3> mLicence;
  guint mPendingClose = 0;
  void (*mClosed)(void*) = nullptr;
  void* mClosedData = nullptr;
};
