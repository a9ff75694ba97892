/*
 * Builds a small modal dialog once and reuses it: OK and the window manager's close only hide it,
 * and showText fills and presents it again. Each showText turns the runs into tagged text in a new
 * buffer and swaps that into the view. The widgets live as long as the form, whose destructor
 * destroys the window.
 */
#include "launcher/gtk_licence_window.h"

#include "launcher/gtk_fixed_size.h"

namespace {

constexpr int kWidth = 390;
constexpr int kHeight = 339;
// Leaves 34 pixels below the text for the OK button, which stands at y 312 and ends at 337 of 339.
constexpr int kTextHeight = 305;

// A tag of the buffer for the run's format.
GtkTextTag* tagFor(GtkTextBuffer* buffer, const TRtfFormat& format) {
  // The tag has no name, so runs of equal format can each add one without a clash. The division
  // must give a double, as the size is passed through variadic arguments: 25 half-points become
  // 12.5.
  return gtk_text_buffer_create_tag(buffer, nullptr, "weight", format.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL,
                                    "style", format.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL, "underline",
                                    format.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE, "size-points",
                                    format.halfPoints / 2.0, nullptr);
}

}  // namespace

TForm3::TForm3(GtkWindow* owner) {
  mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The owner keeps the window until the launcher ends.
  g_object_ref_sink(mWindow);
  GtkWindow* window = GTK_WINDOW(mWindow);
  gtk_window_set_title(window, "Quelp Licenza");
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_transient_for(window, owner);
  gtk_window_set_modal(window, TRUE);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
  // Closed by the window manager, it is only hidden.
  g_signal_connect(mWindow, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);

  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, kWidth, kHeight);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
  // A scroll bar that is always there, not one that shows while scrolling.
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
  gtk_widget_set_size_request(scrolled, kWidth, kTextHeight);
  mTextView = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(mTextView), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(mTextView), GTK_WRAP_WORD);
  // Stands in the view until the first showText replaces the buffer.
  gtk_text_buffer_set_text(buffer(), "RichEdit1", -1);
  gtk_container_add(GTK_CONTAINER(scrolled), mTextView);
  gtk_fixed_put(GTK_FIXED(fixed), scrolled, 0, 0);
  mOkButton = gtk_button_new_with_label("OK");
  setFixedSize(mOkButton, 75, 25);
  gtk_fixed_put(GTK_FIXED(fixed), mOkButton, 312, 312);
  g_signal_connect(mOkButton, "clicked", G_CALLBACK(Button1Click), this);
  gtk_container_add(GTK_CONTAINER(mWindow), fixed);
  gtk_widget_show_all(fixed);
}

TForm3::~TForm3() {
  // Destroying drops GTK's own reference to the toplevel; the unref then gives back the one taken
  // in the constructor, so the order matters.
  gtk_widget_destroy(mWindow);
  g_object_unref(mWindow);
}

void TForm3::showText(const std::vector<TRtfRun>& text) {
  // A fresh buffer, so that the tags of an earlier text go with it.
  GtkTextBuffer* fresh = gtk_text_buffer_new(nullptr);
  GtkTextIter end;
  for (const TRtfRun& run : text) {
    gtk_text_buffer_get_end_iter(fresh, &end);
    // The length is given in bytes, and the text must be UTF-8 for GTK to accept it.
    gtk_text_buffer_insert_with_tags(fresh, &end, run.text.data(), static_cast<gint>(run.text.size()),
                                     tagFor(fresh, run.format), nullptr);
  }
  gtk_text_view_set_buffer(GTK_TEXT_VIEW(mTextView), fresh);
  // The view holds its own reference by now, so this leaves it the only owner.
  g_object_unref(fresh);
  gtk_window_present(GTK_WINDOW(mWindow));
}

void TForm3::Button1Click(GtkButton*, gpointer form) { gtk_widget_hide(static_cast<TForm3*>(form)->mWindow); }
