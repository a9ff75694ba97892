/*
 * Draws the setup dialog and its description dialog with GTK 3 and lets the dialog logic reach the
 * widgets by control id. User actions arrive as GTK signals, pass through one gate that drops them
 * while the logic itself is changing a control, and go on as commands to the object given to
 * run(). Texts cross the interface as Latin-1 and are held in the widgets as UTF-8, so they are
 * converted on the way in and on the way out. A script, if one is set, runs from the main loop
 * after a dialog is mapped and drives the same widgets. The display has to be opened before a view
 * is constructed, because the constructor already creates widgets.
 */
#include "player/platform/gtk_dialog.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <map>

#include "player/platform/gtk_display.h"
#include "player/platform/message_box.h"
#include "player/platform/text_encoding.h"

namespace platform {
namespace {

namespace id = setup_control;

// Shared by both dialogs and read when the posted idle callback runs, so a script set or removed
// before then still takes effect.
DialogScript gScript;

constexpr const char* kControlIdKey = "quelp-control-id";

// Gives 0 for a widget that was never given an id, since missing object data reads as a null
// pointer.
int controlId(gpointer widget) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kControlIdKey)); }

// A one-column list of texts: the model of the list boxes and the combo box.
GtkListStore* newTextStore() { return gtk_list_store_new(1, G_TYPE_STRING); }

// Takes over the caller's reference to the store: the tree view holds its own, so after the unref
// the store lives as long as the view does. The caller must not unref it again.
GtkWidget* newTextList(GtkListStore* store, GtkSelectionMode mode) {
  GtkWidget* list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  g_object_unref(store);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(list), FALSE);
  // With search enabled, typing in the list would open GTK's search entry.
  gtk_tree_view_set_enable_search(GTK_TREE_VIEW(list), FALSE);
  gtk_tree_view_append_column(GTK_TREE_VIEW(list), gtk_tree_view_column_new_with_attributes(
                                                       "", gtk_cell_renderer_text_new(), "text", 0, nullptr));
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(list)), mode);
  return list;
}

GtkWidget* scrolled(GtkWidget* child, int width, int height) {
  GtkWidget* box = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(box), GTK_SHADOW_IN);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(box), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_widget_set_size_request(box, width, height);
  gtk_container_add(GTK_CONTAINER(box), child);
  return box;
}

int rowsOf(GtkTreeModel* model) { return gtk_tree_model_iter_n_children(model, nullptr); }

// Gives an empty text for an index outside the rows, so a caller can't tell that from an empty row
// without asking for the row count.
std::string rowOf(GtkTreeModel* model, int index) {
  GtkTreeIter iter;
  if (index < 0 || !gtk_tree_model_iter_nth_child(model, &iter, nullptr, index)) return "";
  gchar* text = nullptr;
  // Hands out a copy of the string, which is why it is freed below once it has been converted.
  gtk_tree_model_get(model, &iter, 0, &text, -1);
  const std::string result = text ? utf8ToLatin1(text) : "";
  g_free(text);
  return result;
}

// 0xAARRGGBB pixels as a pixbuf; nullptr for none.
GdkPixbuf* newPixbuf(const WindowIcon* picture) {
  // The pixel count must match the size exactly, or the loops below would read past the vector.
  // The product is taken in size_t so that large sides don't overflow int.
  if (!picture || picture->width <= 0 || picture->height <= 0 ||
      picture->pixels.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height)) {
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, picture->width, picture->height);
  // Rows may be padded, so the start of a row comes from the stride and not from width * 4.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      const uint32_t argb = picture->pixels[static_cast<size_t>(y) * static_cast<size_t>(picture->width) + x];
      guchar* pixel = rows + y * stride + x * 4;
      // A pixbuf stores the bytes as R, G, B, A whatever the machine's byte order. 0x80FF4020
      // becomes FF 40 20 80: the shift by 16 leaves 0x80FF and the cast keeps FF.
      pixel[0] = static_cast<guchar>(argb >> 16);
      pixel[1] = static_cast<guchar>(argb >> 8);
      pixel[2] = static_cast<guchar>(argb);
      pixel[3] = static_cast<guchar>(argb >> 24);
    }
  }
  return pixbuf;
}

// Runs a dialog's script once, after the dialog is on the screen.
struct PendingScript {
  // Borrowed: the view has to be alive when the idle callback runs.
  SetupDialogView* view;
  int dialogId;
};

// Owns the pending record and frees it after the script returns. The script may press a button
// that opens the description dialog, whose own loop then runs inside this call; that dialog's
// script is a separate idle source and so still gets its turn.
gboolean runScript(gpointer data) {
  auto* pending = static_cast<PendingScript*>(data);
  if (gScript) gScript(*pending->view, pending->dialogId);
  delete pending;
  return G_SOURCE_REMOVE;
}

gboolean scheduleScript(GtkWidget* widget, GdkEvent*, gpointer view) {
  const int dialogId = controlId(widget);
  // Disconnecting here keeps it to one run per showing; a window that is mapped again, say after
  // being minimised, would otherwise start the script a second time.
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(scheduleScript), view);
  // Posted instead of called directly, so that the map event is finished with before the script
  // starts pressing buttons.
  g_idle_add(runScript, new PendingScript{static_cast<SetupDialogView*>(view), dialogId});
  return FALSE;
}

// Has to be called before the window is shown, or the map event could pass before the handler is
// connected.
void scriptWhenShown(GtkWidget* window, int dialogId, SetupDialogView* view) {
  g_object_set_data(G_OBJECT(window), kControlIdKey, GINT_TO_POINTER(dialogId));
  g_signal_connect(window, "map-event", G_CALLBACK(scheduleScript), view);
}

// The view owns its top-level window, and through it the widgets that mControls points to.
// Commands reach the logic only while run() is active, and the description dialog, while open,
// takes over press().
class GtkSetupView final : public SetupDialogView {
 public:
  // mPicture must be set before build(), which puts it into the window.
  explicit GtkSetupView(const WindowIcon* picture) : mPicture(newPixbuf(picture)) { build(); }

  ~GtkSetupView() override {
    gtk_widget_destroy(mWindow);
    if (mPicture) g_object_unref(mPicture);
    // No window of the dialog is left and no event of it waits once the
    // game opens its window.  The display connection stays: closing it
    // makes GTK 3 unref its settings twice.
    while (gtk_events_pending()) gtk_main_iteration();
    // Waits until the display server has handled the requests sent so far, the window's
    // destruction among them.
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  }

  int run(DialogCommands& commands) override {
    mCommands = &commands;
    scriptWhenShown(mWindow, kSetupDialogId, this);
    gtk_widget_show_all(mWindow);
    // end() may already have been called, for instance before run(); entering the loop then would
    // leave nobody to quit it.
    if (!mEnded) {
      mRunning = true;
      gtk_main();
      mRunning = false;
    }
    gtk_widget_hide(mWindow);
    mCommands = nullptr;
    return mEndCode;
  }

  void end(int code) override {
    mEndCode = code;
    mEnded = true;
    // gtk_main_quit() needs a running main loop, so without one only the code and the flag are
    // kept for run() to find.
    if (mRunning) gtk_main_quit();
  }

  void checkRadioButton(int first, int last, int checked) override {
    for (auto& [control, widget] : mControls) {
      if (control >= first && control <= last && GTK_IS_RADIO_BUTTON(widget)) {
        // GTK won't switch off the only active button of a radio group, so a range that spans two
        // groups leaves the other one alone. With first 1024, last 1038 and checked 1038,
        // Fullscreen (1026) and Windowed (1027) are also told to go off, yet the active one stays
        // on; switching on 1038 then turns off 1024.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), control == checked);
      }
    }
  }

  // Needs no Silence, because build() connects no signal to the check and radio buttons. For the
  // same reason the logic hears nothing when the user toggles one and has to ask isChecked().
  void setChecked(int control, bool checked) override {
    if (GtkWidget* widget = find(control); widget && GTK_IS_TOGGLE_BUTTON(widget)) {
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), checked);
    }
  }

  bool isChecked(int control) const override {
    GtkWidget* widget = find(control);
    return widget && GTK_IS_TOGGLE_BUTTON(widget) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget));
  }

  void insertRow(int control, int index, const std::string& text) override {
    GtkListStore* store = storeOf(control);
    if (!store) return;
    const std::string utf8 = latin1ToUtf8(text);
    const Silence silence(*this);
    // An index of -1, or one past the last row, appends.
    gtk_list_store_insert_with_values(store, nullptr, index, 0, utf8.c_str(), -1);
  }

  void clearRows(int control) override {
    // Removing the selected row changes the selection, which would otherwise reach the logic as a
    // command in the middle of its own refill.
    const Silence silence(*this);
    if (GtkListStore* store = storeOf(control)) gtk_list_store_clear(store);
  }

  int rowCount(int control) const override {
    GtkListStore* store = storeOf(control);
    return store ? rowsOf(GTK_TREE_MODEL(store)) : 0;
  }

  std::string rowText(int control, int index) const override {
    GtkListStore* store = storeOf(control);
    return store ? rowOf(GTK_TREE_MODEL(store), index) : "";
  }

  void selectRow(int control, int index) override {
    const Silence silence(*this);
    setSelection(control, index);
  }

  // Gives -1 for no selection, an unknown id or a control that isn't a list.
  int selectedRow(int control) const override {
    GtkWidget* widget = find(control);
    if (!widget) return -1;
    if (GTK_IS_COMBO_BOX(widget)) return gtk_combo_box_get_active(GTK_COMBO_BOX(widget));
    if (!GTK_IS_TREE_VIEW(widget)) return -1;
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(widget)), &model, &iter)) return -1;
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    // The lists are flat, so the path has a single index, which is the row number. The array
    // belongs to the path and has to be read before the path is freed.
    const int index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return index;
  }

  void showInformation(const std::string& title, const std::string& text) override {
    // Tests that run the player read the boxes from a file.
    if (std::getenv("QUELP_MESSAGE_BOX_LOG")) {
      showMessageBox(title, text, MessageBoxIcon::Information);
      return;
    }
    // The text goes in through "%s" so that a percent sign in it isn't taken as a format.
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(mWindow), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                            "%s", latin1ToUtf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), latin1ToUtf8(title).c_str());
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
  }

  // Runs a nested loop and returns once the dialog is closed. How it was closed makes no
  // difference, so the response is ignored.
  void showDescription(const std::vector<std::string>& lines) override {
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), "Quillarden Game Description");
    gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(mWindow));
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "Close", id::kClose);
    GtkListStore* store = newTextStore();
    for (const std::string& line : lines) {
      gtk_list_store_insert_with_values(store, nullptr, -1, 0, latin1ToUtf8(line).c_str(), -1);
    }
    GtkWidget* list = newTextList(store, GTK_SELECTION_NONE);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 8);
    if (mPicture) gtk_box_pack_start(GTK_BOX(content), gtk_image_new_from_pixbuf(mPicture), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), scrolled(list, 420, 260), TRUE, TRUE, 0);
    // Set before the dialog is shown, because its script reaches the dialog through press() and
    // find(), which go by these two members.
    mDescription = dialog;
    mDescriptionList = list;
    scriptWhenShown(dialog, kDescriptionDialogId, this);
    gtk_widget_show_all(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    // Cleared before the widgets are destroyed, so that find() and press() go back to the setup
    // dialog and keep no dangling pointers.
    mDescription = nullptr;
    mDescriptionList = nullptr;
    gtk_widget_destroy(dialog);
  }

  void press(int control) override {
    // Has to come first: kClose and kCancel are both 2, and only the open description dialog tells
    // them apart. While it is open, 2 closes it and other ids are ignored, as its modality would
    // do to the user's clicks; otherwise 2 cancels the setup dialog.
    if (mDescription) {
      if (control == id::kClose) gtk_dialog_response(GTK_DIALOG(mDescription), id::kClose);
      return;
    }
    // Cancel has no widget in the window, so its command is sent directly.
    if (control == id::kCancel) {
      command(id::kCancel, DialogCommands::kClicked);
      return;
    }
    if (GtkWidget* widget = find(control); widget && GTK_IS_BUTTON(widget)) gtk_button_clicked(GTK_BUTTON(widget));
  }

  // Differs from selectRow() only in not being silenced, so the games list's "changed" handler
  // sends its command.
  void choose(int control, int index) override { setSelection(control, index); }

 private:
  // Changes made by the logic send no command.
  struct Silence {
    // Counts instead of setting a flag, so that nested scopes stay silent until the outermost one
    // ends.
    explicit Silence(GtkSetupView& view) : view(view) { ++view.mSilent; }
    ~Silence() { --view.mSilent; }
    GtkSetupView& view;
  };

  // The description's list isn't kept in mControls, since it exists only while that dialog is
  // open.
  GtkWidget* find(int control) const {
    if (mDescription && control == id::kDescriptionLines) return mDescriptionList;
    const auto found = mControls.find(control);
    return found == mControls.end() ? nullptr : found->second;
  }

  // The store is borrowed from its widget; callers don't unref it.
  GtkListStore* storeOf(int control) const {
    GtkWidget* widget = find(control);
    if (!widget) return nullptr;
    if (GTK_IS_COMBO_BOX(widget)) return GTK_LIST_STORE(gtk_combo_box_get_model(GTK_COMBO_BOX(widget)));
    if (GTK_IS_TREE_VIEW(widget)) return GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(widget)));
    return nullptr;
  }

  void setSelection(int control, int index) {
    GtkWidget* widget = find(control);
    if (!widget) return;
    if (GTK_IS_COMBO_BOX(widget)) {
      gtk_combo_box_set_active(GTK_COMBO_BOX(widget), index);
      return;
    }
    if (!GTK_IS_TREE_VIEW(widget)) return;
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(widget));
    GtkTreeIter iter;
    // A negative index or one past the end clears the selection: with three rows, -1 and 3 both
    // do. The iterator is filled in only when this test fails.
    if (index < 0 || !gtk_tree_model_iter_nth_child(gtk_tree_view_get_model(GTK_TREE_VIEW(widget)), &iter, nullptr,
                                                    index)) {
      gtk_tree_selection_unselect_all(selection);
      return;
    }
    gtk_tree_selection_select_iter(selection, &iter);
    GtkTreePath* path = gtk_tree_model_get_path(gtk_tree_view_get_model(GTK_TREE_VIEW(widget)), &iter);
    // Without alignment GTK scrolls only as far as it needs to bring the row into sight.
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(widget), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
  }

  // The single way from a widget to the logic. mCommands is null outside run(), so signals raised
  // while the dialog is being built or torn down are dropped.
  void command(int control, int notification) {
    if (mSilent == 0 && mCommands) mCommands->onCommand(control, notification);
  }

  // Records the link both ways: the map leads from id to widget, the object data from widget to id
  // for the signal handlers.
  GtkWidget* add(int control, GtkWidget* widget) {
    mControls[control] = widget;
    g_object_set_data(G_OBJECT(widget), kControlIdKey, GINT_TO_POINTER(control));
    return widget;
  }

  GtkWidget* button(int control, const char* text) {
    GtkWidget* widget = add(control, gtk_button_new_with_label(text));
    // The handler must be a plain function for GTK, so it can't capture the id and reads it back
    // from the button. The unary plus turns the lambda into that function pointer.
    g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer view) {
                       static_cast<GtkSetupView*>(view)->command(controlId(b), DialogCommands::kClicked);
                     }),
                     this);
    return widget;
  }

  // A null groupMember starts a new group, and GTK makes the first button of a group active.
  // OpenGL and Fullscreen are therefore on until the logic chooses otherwise.
  GtkWidget* radio(int control, GtkWidget* groupMember, const char* text) {
    GtkWidget* widget = groupMember ? gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(groupMember), text)
                                    : gtk_radio_button_new_with_label(nullptr, text);
    return add(control, widget);
  }

  static GtkWidget* frame(const char* title, GtkWidget* child) {
    GtkWidget* box = gtk_frame_new(title);
    gtk_container_set_border_width(GTK_CONTAINER(child), 6);
    gtk_container_add(GTK_CONTAINER(box), child);
    return box;
  }

  static GtkWidget* column(std::initializer_list<GtkWidget*> children) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    for (GtkWidget* child : children) gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, 0);
    return box;
  }

  static GtkWidget* label(const char* text) {
    GtkWidget* widget = gtk_label_new(text);
    gtk_widget_set_halign(widget, GTK_ALIGN_START);
    return widget;
  }

  // Creates the widgets without showing them; run() shows the window once the command receiver and
  // the script are in place.
  void build() {
    mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(mWindow), "Dorvimatic");
    gtk_window_set_resizable(GTK_WINDOW(mWindow), FALSE);
    gtk_window_set_position(GTK_WINDOW(mWindow), GTK_WIN_POS_CENTER);
    gtk_container_set_border_width(GTK_CONTAINER(mWindow), 10);

    GtkWidget* openGL = radio(id::kOpenGL, nullptr, "OpenGL");
    GtkWidget* direct3D = radio(id::kDirect3D, openGL, "Direct3D");
    GtkWidget* fullscreen = radio(id::kFullscreen, nullptr, "Fullscreen");
    GtkWidget* windowed = radio(id::kWindowed, fullscreen, "Windowed");
    GtkWidget* modes = frame("Graphic Mode", column({openGL, direct3D, gtk_separator_new(GTK_ORIENTATION_HORIZONTAL),
                                                      fullscreen, windowed}));
    GtkWidget* extras = frame(nullptr, column({add(id::kPlayIntro, gtk_check_button_new_with_label("Play Intro")),
                                               add(id::kWriteLogFile, gtk_check_button_new_with_label("write LogFile"))}));

    GtkWidget* games = add(id::kGames, newTextList(newTextStore(), GTK_SELECTION_SINGLE));
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(games)), "changed",
                     G_CALLBACK(+[](GtkTreeSelection*, gpointer view) {
                       static_cast<GtkSetupView*>(view)->command(id::kGames, DialogCommands::kSelectionChanged);
                     }),
                     this);
    GtkListStore* languageStore = newTextStore();
    GtkWidget* languages = add(id::kLanguages, gtk_combo_box_new_with_model(GTK_TREE_MODEL(languageStore)));
    // The combo box holds its own reference to the store, so the one from its creation is given up
    // here.
    g_object_unref(languageStore);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    // A combo box made from a model draws nothing by itself; it needs a renderer bound to column
    // 0.
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(languages), text, TRUE);
    gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(languages), text, "text", 0, nullptr);

    GtkWidget* play = button(id::kPlay, "Play");
    // GTK accepts a widget as the window's default only if this is set, so it comes before
    // gtk_window_set_default() below.
    gtk_widget_set_can_default(play, TRUE);
    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 6);
    for (GtkWidget* b : {play, button(id::kInfo, "Info"), button(id::kExit, "Exit")}) {
      gtk_container_add(GTK_CONTAINER(buttons), b);
    }

    GtkWidget* left = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    if (mPicture) {
      gtk_window_set_icon(GTK_WINDOW(mWindow), mPicture);
      gtk_box_pack_start(GTK_BOX(left), gtk_image_new_from_pixbuf(mPicture), FALSE, FALSE, 0);
    }
    gtk_box_pack_start(GTK_BOX(left), modes, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(left), extras, FALSE, FALSE, 0);
    GtkWidget* right = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_box_pack_start(GTK_BOX(right), label("Quillarden Games"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(right), scrolled(games, 260, 160), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(right), label("Available Languages"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(right), languages, FALSE, FALSE, 0);
    GtkWidget* top = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
    gtk_box_pack_start(GTK_BOX(top), left, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(top), right, TRUE, TRUE, 0);
    GtkWidget* all = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
    gtk_box_pack_start(GTK_BOX(all), top, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(all), buttons, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(mWindow), all);
    gtk_window_set_default(GTK_WINDOW(mWindow), play);

    // Closing the window is the Escape key's cancel, as in a dialog box.
    g_signal_connect(mWindow, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer view) -> gboolean {
                       static_cast<GtkSetupView*>(view)->command(id::kCancel, DialogCommands::kClicked);
                       // Stops GTK from destroying the window, which run() still hides and the
                       // destructor destroys. Whether the dialog ends is left to the logic.
                       return TRUE;
                     }),
                     this);
    g_signal_connect(mWindow, "key-press-event",
                     G_CALLBACK(+[](GtkWidget* window, GdkEventKey* key, gpointer data) -> gboolean {
                       auto* view = static_cast<GtkSetupView*>(data);
                       if (key->keyval == GDK_KEY_Escape) {
                         view->command(id::kCancel, DialogCommands::kClicked);
                         return TRUE;
                       }
                       // Return presses the default button unless a button
                       // has the focus and takes it itself.
                       const bool enter = key->keyval == GDK_KEY_Return || key->keyval == GDK_KEY_KP_Enter;
                       // Check and radio buttons count as buttons too and keep the key. With the
                       // focus in the games list, or nowhere, Return presses Play.
                       if (enter && !GTK_IS_BUTTON(gtk_window_get_focus(GTK_WINDOW(window)))) {
                         view->press(id::kPlay);
                         return TRUE;
                       }
                       // Lets GTK handle the other keys, such as Tab and the arrows.
                       return FALSE;
                     }),
                     this);
  }

  // Null when no usable picture was given; otherwise a reference that the destructor releases. The
  // image widgets and the window icon hold their own.
  GdkPixbuf* mPicture;
  GtkWidget* mWindow = nullptr;
  // Pointers are borrowed from the widget tree under mWindow and are valid until that window is
  // destroyed.
  std::map<int, GtkWidget*> mControls;
  GtkWidget* mDescription = nullptr;
  GtkWidget* mDescriptionList = nullptr;
  DialogCommands* mCommands = nullptr;
  int mSilent = 0;
  int mEndCode = 0;
  // Never reset, so once end() has been called a further run() returns mEndCode without entering
  // the loop.
  bool mEnded = false;
  bool mRunning = false;
};

}  // namespace

std::unique_ptr<SetupDialogView> openGtkSetupDialog(const WindowIcon* picture) {
  if (!openGtkDisplay()) return nullptr;
  return std::make_unique<GtkSetupView>(picture);
}

void setGtkDialogScript(DialogScript script) { gScript = std::move(script); }

}  // namespace platform
