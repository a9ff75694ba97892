// The launcher's GTK windows in this process, on the test's display: the
// buttons reach the form's handlers, the licence window shows the
// formatted text and the missing licence a message box.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "launcher/gtk_start_window.h"
#include "tests/support/current_folder.h"
#include "tests/launcher/recording_launcher.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs GTK's loop until the condition holds; false when it did not within
// the time.
bool pumpUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (!condition()) {
    if (Clock::now() > end) return false;
    // FALSE keeps this from blocking: with no event due, a blocking call could sleep past the
    // deadline and the timeout would go unnoticed.
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

void pumpPending() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

// The message boxes shown now, by their texts.
std::vector<std::string> shownMessages() {
  // Each entry is the text, a bar and the window's title, so one comparison covers both. The list
  // and the text read with g_object_get are the caller's to free; the windows and their titles
  // still belong to GTK.
  std::vector<std::string> texts;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
      gchar* text = nullptr;
      g_object_get(w->data, "text", &text, nullptr);
      texts.emplace_back(text ? text : "");
      texts.back() += std::string("|") + gtk_window_get_title(GTK_WINDOW(w->data));
      g_free(text);
    }
  }
  g_list_free(windows);
  return texts;
}

std::string bufferText(GtkTextBuffer* buffer) {
  GtkTextIter start;
  GtkTextIter end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  // GTK hands over a newly allocated UTF-8 string, so it is copied before being freed.
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string copy = text;
  g_free(text);
  return copy;
}

// The weight, style, underline and size the tags give the character at
// offset.
std::string formatAt(GtkTextBuffer* buffer, int offset) {
  // Gives one entry per tag, with the size in tenths of a point: bold at 10 points is "700 100;".
  // A second tag on the character would add a second entry and fail the comparison. The offset
  // counts characters, not bytes.
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_offset(buffer, &at, offset);
  GSList* tags = gtk_text_iter_get_tags(&at);
  std::string format;
  for (GSList* t = tags; t; t = t->next) {
    int weight = 0;
    PangoStyle style = PANGO_STYLE_NORMAL;
    PangoUnderline underline = PANGO_UNDERLINE_NONE;
    double points = 0;
    g_object_get(t->data, "weight", &weight, "style", &style, "underline", &underline, "size-points", &points, nullptr);
    format += std::to_string(weight) + (style == PANGO_STYLE_ITALIC ? " italic" : "") +
              (underline == PANGO_UNDERLINE_SINGLE ? " underline" : "") + " " +
              std::to_string(static_cast<int>(points * 10)) + ";";
  }
  g_slist_free(tags);
  return format;
}

class GtkWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    // GTK is initialised once for the process. gtk_init_check reports a missing display, where
    // gtk_init would end the program.
    static const bool ready = gtk_init_check(nullptr, nullptr);
    if (!ready) {
      // The variable turns the skip into a failure, for runs where a display must be there.
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    window = std::make_unique<TGtkStartWindow>(starter, std::string(DEMO_GAME_DIR) + "start.jpg");
    window->onClosed([](void* closed) { *static_cast<bool*>(closed) = true; }, &closed);
    window->show();
    // Mapping takes some turns of the loop; the tests read sizes and click buttons after it.
    ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(window->window()); }));
  }
  void TearDown() override {
    // The window goes while the starter it was given still exists. What is left in the loop is
    // then run, so that it does not reach the next test.
    window.reset();
    pumpPending();
  }

  // The order of these members matters: inside uses folder's path, so it must be built after
  // folder and destroyed before it.
  TempFolder folder;
  CurrentFolder inside{folder.path()};
  RecordingStarter starter;
  std::unique_ptr<TGtkStartWindow> window;
  bool closed = false;
};

TEST_F(GtkWindowsTest, TheWindowIsABorderless300By450SplashTitledQuelpStart) {
  GtkWindow* main = GTK_WINDOW(window->window());
  EXPECT_STREQ(gtk_window_get_title(main), "Quelp Start");
  EXPECT_FALSE(gtk_window_get_decorated(main));
  EXPECT_FALSE(gtk_window_get_resizable(main));
  int width = 0;
  int height = 0;
  gtk_window_get_size(main, &width, &height);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 450);
  const char* captions[] = {"GIOCA", "TUTORIAL", "LICENZA", "ESCI"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(window->button(i))), captions[i]);
    GtkAllocation place;
    gtk_widget_get_allocation(window->button(i), &place);
    EXPECT_EQ(place.x, 40) << captions[i];
    EXPECT_EQ(place.y, 280 + 40 * i) << captions[i];
    EXPECT_EQ(place.width, 225) << captions[i];
    EXPECT_EQ(place.height, 33) << captions[i];
  }
}

TEST_F(GtkWindowsTest, PlayAndTutorialStartTheirProgramsAndTheLauncherStaysOpen) {
  gtk_button_clicked(GTK_BUTTON(window->button(0)));
  gtk_button_clicked(GTK_BUTTON(window->button(1)));
  pumpPending();
  EXPECT_EQ(starter.programs, (std::vector<std::string>{"quelp", "tutorial"}));
  EXPECT_FALSE(closed);
  EXPECT_TRUE(gtk_widget_get_visible(window->window()));
}

TEST_F(GtkWindowsTest, TheLicenceWindowShowsTheFormattedTextModallyAndOkClosesIt) {
  TForm3& licence = window->licence();
  // Before its first showing the buffer holds this placeholder, which the loaded file must
  // replace.
  EXPECT_EQ(bufferText(licence.buffer()), "RichEdit1");
  // \fs20 means 20 half points, so 10 points. Formats set inside braces end with them, so the last
  // letter is plain again. \'e8 is a single byte in the source and must come out as the two UTF-8
  // bytes of e with a grave accent.
  folder.write("licenza.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\fs20{\\b Licenza}\\par {\\i\\ul libera} \\'e8}");
  gtk_button_clicked(GTK_BUTTON(window->button(2)));
  GtkWindow* shown = GTK_WINDOW(licence.window());
  // The click returns although the window is modal, so the test itself has to run the loop until
  // it appears.
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(licence.window()); }));
  EXPECT_STREQ(gtk_window_get_title(shown), "Quelp Licenza");
  EXPECT_TRUE(gtk_window_get_modal(shown));
  EXPECT_EQ(gtk_window_get_transient_for(shown), GTK_WINDOW(window->window()));
  int width = 0;
  int height = 0;
  gtk_window_get_size(shown, &width, &height);
  EXPECT_EQ(width, 390);
  EXPECT_EQ(height, 339);
  EXPECT_EQ(bufferText(licence.buffer()), "Licenza\nlibera \xC3\xA8");
  EXPECT_EQ(formatAt(licence.buffer(), 0), "700 100;");
  // Offset 8 is the first letter after the seven of "Licenza" and the line break; 15 is the
  // accented letter.
  EXPECT_EQ(formatAt(licence.buffer(), 8), "400 italic underline 100;");
  EXPECT_EQ(formatAt(licence.buffer(), 15), "400 100;");
  EXPECT_TRUE(shownMessages().empty());

  gtk_button_clicked(GTK_BUTTON(licence.okButton()));
  EXPECT_TRUE(pumpUntil([&] { return !gtk_widget_get_visible(licence.window()); }));
  EXPECT_FALSE(closed);

  // Shown again, it shows the file as it is now.
  folder.write("licenza.rtf", "{\\rtf1 Nuova}");
  gtk_button_clicked(GTK_BUTTON(window->button(2)));
  EXPECT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(licence.window()); }));
  EXPECT_EQ(bufferText(licence.buffer()), "Nuova");
  // The new file gives no size, so RTF's default of 24 half points applies, 12 points.
  EXPECT_EQ(formatAt(licence.buffer(), 0), "400 120;");
}

TEST_F(GtkWindowsTest, TheLicenceWindowShowsTheTypographicSymbolsAWordProcessorWrites) {
  // The space after a control word ends it and is not text, so nothing separates \rquote from
  // "utente", while the two spaces before \emdash leave one. Line ends in the source count for
  // nothing; the breaks come from \par. The optional hyphen \- disappears, and \_ becomes the
  // non-breaking hyphen.
  folder.write("licenza.rtf",
               "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 L\\rquote utente accetta l\\rquote uso "
               "\\ldblquote cos\\'ec com\\rquote \\'e8\\rdblquote  \\emdash  vedi punti 1\\endash 3.\\par\r\n"
               "\\bullet\\tab Copia\\~libera, e\\_mail, ri\\-uso\\par\r\n}");
  gtk_button_clicked(GTK_BUTTON(window->button(2)));
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(window->licence().window()); }));
  EXPECT_EQ(bufferText(window->licence().buffer()),
            "L\xE2\x80\x99utente accetta l\xE2\x80\x99uso \xE2\x80\x9C"
            "cos\xC3\xAC com\xE2\x80\x99\xC3\xA8\xE2\x80\x9D \xE2\x80\x94 vedi punti 1\xE2\x80\x93"
            "3.\n"
            "\xE2\x80\xA2\tCopia\xC2\xA0libera, e\xE2\x80\x91mail, riuso\n");
}

TEST_F(GtkWindowsTest, WithoutTheLicenceFileAMessageBoxAndNoLicenceWindow) {
  gtk_button_clicked(GTK_BUTTON(window->button(2)));
  ASSERT_TRUE(pumpUntil([&] { return !shownMessages().empty(); }));
  EXPECT_EQ(shownMessages(), (std::vector<std::string>{"File \"licenza.rtf\" non trovato!|Quelp Start"}));
  EXPECT_FALSE(gtk_widget_get_visible(window->licence().window()));
}

TEST_F(GtkWindowsTest, ExitClosesTheLauncherOnceTheClickIsOver) {
  gtk_button_clicked(GTK_BUTTON(window->button(3)));
  // Still open right after the click: the close waits for the loop, so the window does not go away
  // inside its own button's signal.
  EXPECT_FALSE(closed);
  EXPECT_TRUE(pumpUntil([&] { return closed; }));
}

}  // namespace
