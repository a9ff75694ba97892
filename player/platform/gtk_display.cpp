#include "player/platform/gtk_display.h"

#include <gtk/gtk.h>

#include "player/platform/x11_connection.h"

namespace platform {

bool openGtkDisplay() {
  // GTK must not switch the locale to the user's.
  static const bool localeKept = (gtk_disable_setlocale(), true);
  (void)localeKept;
  const bool opened = gtk_init_check(nullptr, nullptr);
  // GTK's display put its X handlers in place of the game window's.
  rewatchX11Connection();
  return opened;
}

}  // namespace platform
