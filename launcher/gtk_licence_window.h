#pragma once
#include <gtk/gtk.h>

#include <vector>

#include "launcher/rtf_reader.h"

// The licence window: the licence text, read-only, with an OK button that
// closes the window; modal over the launcher.
class TForm3 {
 public:
  explicit TForm3(GtkWindow* owner);
  ~TForm3();
  TForm3(const TForm3&) = delete;
  TForm3& operator=(const TForm3&) = delete;

  // The text in the window and the window shown.
  void showText(const std::vector<TRtfRun>& text);

  GtkWidget* window() const { return mWindow; }
  GtkTextBuffer* buffer() const { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(mTextView)); }
  GtkWidget* okButton() const { return mOkButton; }

 private:
  static void Button1Click(GtkButton* button, gpointer form);

  GtkWidget* mWindow = nullptr;
  GtkWidget* mTextView = nullptr;
  GtkWidget* mOkButton = nullptr;
};
