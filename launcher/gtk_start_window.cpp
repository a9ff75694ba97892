/*
 * Builds the borderless start window in GTK and links it to the form, which decides what input
 * means. GTK signals go through static handlers into the form, and the form answers through the
 * view methods, such as moveWindow or closeLauncher. Panel looks are kept by the form and turned
 * into CSS after a key press or a panel entry. Closing is deferred to the main loop; the destroy
 * signal then clears the window pointer and reports to the callback set by onClosed.
 */
#include "launcher/gtk_start_window.h"

#include <algorithm>
#include <cstdio>

#include "launcher/gtk_fixed_size.h"
#include "launcher/jpeg_picture.h"

namespace {

constexpr const char* kTitle = "Quelp Start";

// The buttons top to bottom with their handlers.
struct TButtonPlace {
  const char* caption;
  int y;
  void (TForm1::*click)();
};
// The rows are 40 apart and 33 high, which leaves gaps of 7; the last ends at 433 of 450. mButtons
// has room for just these four, so a new row needs a larger array too.
constexpr TButtonPlace kButtons[] = {{"GIOCA", 280, &TForm1::Button4Click},
                                     {"TUTORIAL", 320, &TForm1::Button3Click},
                                     {"LICENZA", 360, &TForm1::Button2Click},
                                     {"ESCI", 400, &TForm1::Button1Click}};
constexpr int kButtonX = 40;
constexpr int kButtonWidth = 225;
constexpr int kButtonHeight = 33;

// The hidden panel that holds the menu panels.
constexpr int kPanelX = 8;
constexpr int kPanelY = 19;
constexpr int kPanelWidth = 57;
constexpr int kPanelHeight = 78;

// Red is in the lowest byte, the reverse of CSS order: 0x0000FF gives "#FF0000". The buffer fits
// the hash, six digits and the closing null exactly.
std::string cssColour(uint32_t bgr) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return text;
}

const char* cssBevel(TBevel bevel) {
  switch (bevel) {
    case TBevel::raised:
      return "outset";
    case TBevel::lowered:
      return "inset";
    case TBevel::none:
      break;
  }
  return "none";
}

// Pairs with the g_malloc in addArtwork; the pixbuf calls it when its last reference goes.
void freePixels(guchar* pixels, gpointer) { g_free(pixels); }

TLauncherKey launcherKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Escape:
      return TLauncherKey::escape;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return TLauncherKey::up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return TLauncherKey::down;
    default:
      return TLauncherKey::other;
  }
}

// What one button calls, allocated per button and owned by its signal connection. GTK runs
// freeButtonClick when the connection ends, so nothing else may delete it.
struct TButtonClick {
  TForm1* form;
  void (TForm1::*click)();
};

void onButtonClicked(GtkButton*, gpointer data) {
  const auto* click = static_cast<TButtonClick*>(data);
  (click->form->*click->click)();
}

void freeButtonClick(gpointer data, GClosure*) { delete static_cast<TButtonClick*>(data); }

}  // namespace

// The form is constructed before mWindow is initialised, so its constructor must not call back
// into the view. The panels and buttons made below rely on the form being ready.
TGtkStartWindow::TGtkStartWindow(TProgramStarter& starter, const std::string& artwork) : mForm(*this, starter) {
  mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(mWindow);
  gtk_window_set_title(window, kTitle);
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_widget_add_events(mWindow,
                        GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK);
  g_signal_connect(mWindow, "key-press-event", G_CALLBACK(onKeyPress), this);
  g_signal_connect(mWindow, "button-press-event", G_CALLBACK(onButtonPress), this);
  g_signal_connect(mWindow, "motion-notify-event", G_CALLBACK(onMotion), this);
  g_signal_connect(mWindow, "button-release-event", G_CALLBACK(onButtonRelease), this);
  g_signal_connect(mWindow, "destroy", G_CALLBACK(onDestroy), this);

  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, kWidth, kHeight);
  // Added before the panels and buttons, so it is drawn beneath them.
  addArtwork(fixed, artwork);
  addMenuPanels(fixed);
  addButtons(fixed);
  gtk_container_add(GTK_CONTAINER(mWindow), fixed);
  gtk_widget_show_all(fixed);
  mLicence = std::make_unique<TForm3>(window);
}

TGtkStartWindow::~TGtkStartWindow() {
  // A close still waiting in the main loop would otherwise run on a deleted object.
  if (mPendingClose) g_source_remove(mPendingClose);
  mLicence.reset();
  if (mWindow) {
    // Disconnected first, so that destroying the window here does not reach onDestroy and the
    // closed callback. After a normal close mWindow is already null and this part is skipped.
    g_signal_handlers_disconnect_by_data(mWindow, this);
    gtk_widget_destroy(mWindow);
  }
  for (GtkCssProvider* style : mPanelStyles) {
    if (style) g_object_unref(style);
  }
}

void TGtkStartWindow::addArtwork(GtkWidget* fixed, const std::string& artwork) {
  TRgbPicture picture;
  if (!readJpegPicture(artwork, picture)) return;
  // The picture control is as large as its picture; the window shows its
  // top-left 300 x 450.
  const int width = std::min(picture.width, kWidth);
  const int height = std::min(picture.height, kHeight);
  const int stride = width * 3;
  auto* pixels = static_cast<guchar*>(g_malloc(static_cast<gsize>(stride) * static_cast<gsize>(height)));
  for (int y = 0; y < height; ++y) {
    // Source rows are stepped by the full picture width, target rows by the clipped one. A 400 x
    // 500 picture gives rows of 900 bytes, read from offsets 1200 apart.
    std::copy_n(picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width) * 3, stride,
                pixels + static_cast<size_t>(y) * static_cast<size_t>(stride));
  }
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_data(pixels, GDK_COLORSPACE_RGB, FALSE, 8, width, height, stride, freePixels, nullptr);
  // The image takes no input: presses on it go to the window, which is
  // dragged by them.
  GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
  // The image keeps its own reference to the pixbuf, and with it the pixels.
  g_object_unref(pixbuf);
  gtk_fixed_put(GTK_FIXED(fixed), image, 0, 0);
}

void TGtkStartWindow::addMenuPanels(GtkWidget* fixed) {
  GtkWidget* holder = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_size_request(holder, kPanelWidth, kPanelHeight);
  for (int n = 0; n < TMenuPanels::kCount; ++n) {
    GtkWidget* panel = gtk_event_box_new();
    gtk_widget_set_size_request(panel, -1, kPanelHeight / TMenuPanels::kCount);
    gtk_container_add(GTK_CONTAINER(panel), gtk_label_new(mForm.panels().caption(n).c_str()));
    gtk_widget_add_events(panel, GDK_ENTER_NOTIFY_MASK);
    // The index travels with the widget so that one onPanelEnter can serve the whole set.
    g_object_set_data(G_OBJECT(panel), "panel", GINT_TO_POINTER(n));
    g_signal_connect(panel, "enter-notify-event", G_CALLBACK(onPanelEnter), this);
    // Only the last panel reacts to a press.
    if (n == TMenuPanels::kCount - 1) g_signal_connect(panel, "button-press-event", G_CALLBACK(onPanelClick), this);
    mPanelStyles[static_cast<size_t>(n)] = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(panel),
                                   GTK_STYLE_PROVIDER(mPanelStyles[static_cast<size_t>(n)]),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_box_pack_start(GTK_BOX(holder), panel, FALSE, FALSE, 0);
    mPanels[static_cast<size_t>(n)] = panel;
  }
  // Needs the style providers of the whole set, so it comes after the loop.
  showPanelLooks();
  // The children are marked visible, then the holder is hidden and shut out of show_all. Without
  // that, the constructor's later gtk_widget_show_all would reveal the panels.
  gtk_widget_show_all(holder);
  gtk_widget_set_no_show_all(holder, TRUE);
  gtk_widget_hide(holder);
  gtk_fixed_put(GTK_FIXED(fixed), holder, kPanelX, kPanelY);
}

void TGtkStartWindow::addButtons(GtkWidget* fixed) {
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    GtkWidget* button = gtk_button_new_with_label(kButtons[i].caption);
    setFixedSize(button, kButtonWidth, kButtonHeight);
    g_signal_connect_data(button, "clicked", G_CALLBACK(onButtonClicked), new TButtonClick{&mForm, kButtons[i].click},
                          freeButtonClick, GConnectFlags(0));
    gtk_fixed_put(GTK_FIXED(fixed), button, kButtonX, kButtons[i].y);
    mButtons[i] = button;
  }
}

// Loading replaces what a provider held before, so the CSS is written in full each time and no
// earlier look lingers.
void TGtkStartWindow::showPanelLooks() {
  for (int n = 0; n < TMenuPanels::kCount; ++n) {
    const TPanelLook& look = mForm.panels().look(n);
    const std::string css = std::string("* { background-color: ") + cssColour(look.colour) +
                            "; color: " + cssColour(look.fontColour) +
                            "; font-weight: " + (look.bold ? "bold" : "normal") + "; border: 1px " +
                            cssBevel(look.outerBevel) + "; outline: 1px " + cssBevel(look.innerBevel) + "; }";
    gtk_css_provider_load_from_data(mPanelStyles[static_cast<size_t>(n)], css.c_str(), -1, nullptr);
  }
}

void TGtkStartWindow::show() { gtk_widget_show(mWindow); }

// Keeps one callback; a second call replaces the first.
void TGtkStartWindow::onClosed(void (*closed)(void*), void* data) {
  mClosed = closed;
  mClosedData = data;
}

void TGtkStartWindow::showMessage(const std::string& text) {
  // Returns without waiting for the answer; the box destroys itself on its response. The text goes
  // in through "%s", so percent signs in it are shown as they are.
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(mWindow), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK,
                                          "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), kTitle);
  // The start window is itself kept above others and could cover a plain box.
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

void TGtkStartWindow::showLicence(const std::vector<TRtfRun>& text) { mLicence->showText(text); }

// As a posted close message: the window goes once the handler that asked
// for it has returned.
void TGtkStartWindow::closeLauncher() {
  // The source id doubles as a flag: further requests before the idle call runs are dropped.
  if (mPendingClose) return;
  mPendingClose = g_idle_add(
      [](gpointer data) -> gboolean {
        auto* self = static_cast<TGtkStartWindow*>(data);
        // Cleared before the destroy, since the source ends with this call and the destructor must
        // not remove it again. The destroy runs onDestroy and the closed callback, and self is not
        // used after it.
        self->mPendingClose = 0;
        gtk_widget_destroy(self->mWindow);
        return G_SOURCE_REMOVE;
      },
      this);
}

void TGtkStartWindow::moveWindow(int left, int top) { gtk_window_move(GTK_WINDOW(mWindow), left, top); }

gboolean TGtkStartWindow::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer window) {
  auto* self = static_cast<TGtkStartWindow*>(window);
  const bool swallowed = self->mForm.FormKeyDown(launcherKey(event->keyval));
  // The key may have changed the selected panel, so the looks are loaded again.
  self->showPanelLooks();
  return swallowed;
}

// Only presses on the window itself, where the artwork is: the buttons
// take their own.
gboolean TGtkStartWindow::onButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer window) {
  // GTK also sends double and triple clicks as events of their own type; these are passed over.
  if (event->type != GDK_BUTTON_PRESS || event->window != gtk_widget_get_window(widget)) return FALSE;
  static_cast<TGtkStartWindow*>(window)->mForm.FormMouseDown(static_cast<int>(event->button),
                                                             static_cast<int>(event->x), static_cast<int>(event->y));
  return TRUE;
}

gboolean TGtkStartWindow::onMotion(GtkWidget*, GdkEventMotion* event, gpointer window) {
  // Screen coordinates, while the press gave window ones: the window moves under the pointer, so
  // window coordinates would shift with it. Gripped at (20, 30) with the pointer at (520, 430),
  // the window belongs at (500, 400).
  static_cast<TGtkStartWindow*>(window)->mForm.FormMouseMove(static_cast<int>(event->x_root),
                                                             static_cast<int>(event->y_root));
  return FALSE;
}

gboolean TGtkStartWindow::onButtonRelease(GtkWidget*, GdkEventButton*, gpointer window) {
  static_cast<TGtkStartWindow*>(window)->mForm.FormMouseUp();
  return FALSE;
}

gboolean TGtkStartWindow::onPanelEnter(GtkWidget* panel, GdkEventCrossing*, gpointer window) {
  auto* self = static_cast<TGtkStartWindow*>(window);
  self->mForm.panels().onEnter(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(panel), "panel")));
  self->showPanelLooks();
  return FALSE;
}

gboolean TGtkStartWindow::onPanelClick(GtkWidget*, GdkEventButton*, gpointer window) {
  // The same handler as the "ESCI" button. Returning TRUE keeps the press from going on to the
  // window's handler.
  static_cast<TGtkStartWindow*>(window)->mForm.Button1Click();
  return TRUE;
}

void TGtkStartWindow::onDestroy(GtkWidget*, gpointer window) {
  auto* self = static_cast<TGtkStartWindow*>(window);
  // GTK is already taking the window down; null tells the destructor not to destroy it again. The
  // callback comes last, with the state settled.
  self->mWindow = nullptr;
  if (self->mClosed) self->mClosed(self->mClosedData);
}
