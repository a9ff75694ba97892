#include "player/platform/gtk_message_box.h"

#include <gtk/gtk.h>

#include "player/platform/gtk_display.h"
#include "player/platform/text_encoding.h"

namespace platform {
namespace {

GtkMessageType messageType(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Error: return GTK_MESSAGE_ERROR;
    case MessageBoxIcon::Warning: return GTK_MESSAGE_WARNING;
    case MessageBoxIcon::Information: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

// Runs the box modally and returns its response; the box is gone from the
// display, and its events handled, before the caller goes on.
int runBox(const std::string& title, const std::string& text, GtkMessageType type, GtkButtonsType buttons,
           int defaultResponse) {
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, buttons, "%s", latin1ToUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(box), latin1ToUtf8(title).c_str());
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  // Over a fullscreen game window.
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  // Return presses the default button: it takes the focus.
  gtk_dialog_set_default_response(GTK_DIALOG(box), defaultResponse);
  const int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  while (gtk_events_pending()) gtk_main_iteration();
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  return response;
}

}  // namespace

bool showGtkMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon) {
  if (!openGtkDisplay()) return false;
  runBox(title, text, messageType(icon), GTK_BUTTONS_OK, GTK_RESPONSE_OK);
  return true;
}

QuestionAnswer askGtkQuestion(const std::string& title, const std::string& text) {
  if (!openGtkDisplay()) return QuestionAnswer::NotShown;
  const int response = runBox(title, text, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, GTK_RESPONSE_YES);
  return response == GTK_RESPONSE_YES ? QuestionAnswer::Yes : QuestionAnswer::No;
}

}  // namespace platform
