// start: the launcher that comes with a game.  Its window starts the
// player or the tutorial program of the current folder, shows the licence
// text of the current folder, or closes.  The artwork is read from
// "start.jpg" beside the program.
#include <gtk/gtk.h>

#include <filesystem>

#include "launcher/gtk_start_window.h"
#include "launcher/jpeg_picture.h"
#include "launcher/program_starter.h"

namespace {

std::string artworkBeside(const char* argv0) {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) program = std::filesystem::absolute(argv0, error);
  return (program.parent_path() / kArtworkFile).string();
}

}  // namespace

int main(int argc, char** argv) {
  // The window places itself (at the screen's centre, where it is dragged)
  // and stays above the others, which Wayland leaves to the compositor:
  // on Wayland desktops it runs through XWayland where there is one.
  gdk_set_allowed_backends("x11,*");
  gtk_init(&argc, &argv);
  g_set_application_name("Quelp Start");
  ignoreChildExits();
  TSpawnStarter starter;
  TGtkStartWindow window(starter, artworkBeside(argv[0]));
  window.onClosed([](void*) { gtk_main_quit(); }, nullptr);
  window.show();
  gtk_main();
  return 0;
}
